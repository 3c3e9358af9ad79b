#pragma once
// The look the screens share: colours, and small builders for the parts
// every screen has (a dimmed backdrop, a rounded panel, a pressable button).
#include <glm/glm.hpp>

#include <string>

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game::ui {

namespace colors {
inline constexpr glm::vec4 kBackdrop{0.05f, 0.06f, 0.12f, 0.62f};
inline constexpr glm::vec4 kPanel{0.99f, 0.97f, 0.93f, 1.0f};
inline constexpr glm::vec4 kPanelEdge{0.93f, 0.55f, 0.16f, 1.0f};
inline constexpr glm::vec4 kInk{0.22f, 0.20f, 0.26f, 1.0f};
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kGold{1.0f, 0.80f, 0.18f, 1.0f};
inline constexpr glm::vec4 kGreen{0.24f, 0.76f, 0.30f, 1.0f};
inline constexpr glm::vec4 kRed{0.92f, 0.30f, 0.28f, 1.0f};
inline constexpr glm::vec4 kGrey{0.62f, 0.62f, 0.66f, 1.0f};
inline constexpr glm::vec4 kToast{0.13f, 0.14f, 0.22f, 0.92f};
inline constexpr glm::vec4 kTextShadow{0.10f, 0.08f, 0.16f, 0.85f};
}  // namespace colors

// A full-screen dark backdrop that takes the taps meant for what is behind.
engine::SceneObject& Backdrop(engine::SceneObject& root);
// The dialogs' entry: the panel scales up from small with a slight
// overshoot over root's dimmed backdrop.
void PopUpAnimator(engine::SceneObject& root, engine::SceneObject& panel, engine::SceneObject& backdrop);
// A rounded panel of the given size centred at position.
engine::SceneObject& Panel(engine::SceneObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                           const glm::vec4& color = colors::kPanel);
// A rounded button with a caption that shrinks while pressed and clicks.
engine::Button& PressableButton(engine::SceneObject& parent, const std::string& name, glm::vec2 position,
                                glm::vec2 size, const std::string& caption, const glm::vec4& color,
                                float fontSize = 56.0f);
// A question pop-up over a dimmed backdrop: a panel with a coloured header
// and its title, a message and two buttons, scaling in and out with its
// panel animator.
struct DialogParts {
  engine::Text& title;
  engine::Text& message;
  engine::Button& left;
  engine::Button& right;
};
DialogParts BuildDialog(engine::SceneObject& root, int sortOrder, const std::string& title, const std::string& message,
                        const std::string& leftCaption, const glm::vec4& leftColor, const std::string& rightCaption,
                        const glm::vec4& rightColor);

// A text with a soft dark outline, readable over the 3D scene.
engine::Text& OutlinedText(engine::SceneObject& object, const std::string& text, float size, const glm::vec4& color,
                           engine::TextAnchor align = engine::TextAnchor::MiddleCenter);

}  // namespace game::ui
