#pragma once
// The game draws into a 9:16 portrait area centred in the window, with bars
// on the sides of a wide window or above and below a tall one.
#include <glm/glm.hpp>

namespace engine {

inline constexpr float kGameAspect = 9.0f / 16.0f;  // width / height

// Whole pixels: x, y from the window's top left, width, height (the
// convention of Input::SetWindow). A degenerate window gives a 1 x 1 area.
glm::ivec4 LetterboxViewport(glm::ivec2 window, float aspect = kGameAspect);

// The same area in GL's convention (y from the bottom) for a framebuffer
// `scale` times the window's size (high-DPI drawables).
glm::ivec4 ToFramebufferViewport(const glm::ivec4& window_viewport, glm::ivec2 window, glm::ivec2 framebuffer);

}  // namespace engine
