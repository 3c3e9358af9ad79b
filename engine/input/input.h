#pragma once
// Pointer and key state for one frame. The host pushes raw events (window
// pixels); the frame loop's input phase turns them into this frame's state.
// One finger: the mouse on the desktop, the first touch on a phone.
#include <glm/glm.hpp>

#include <vector>

#include "engine/core/world.h"

namespace engine {

enum class Key { Back, Space, Enter, Left, Right, Up, Down, Count };

struct PointerEvent {
  enum class Type { Down, Move, Up } type;
  glm::vec2 window_pos;  // pixels, origin top-left
};

class Input final : public System {
 public:
  // Adds the system to the world on first use.
  static Input& Of(World& world);
  static Input& Current() { return Of(World::Current()); }

  // ---- Fed by the host (or a test script) before Tick.
  void PushPointer(const PointerEvent& e) { pending_pointer_.push_back(e); }
  void PushKey(Key key, bool down) { pending_keys_.push_back({key, down}); }
  // Window size in pixels and the viewport (letterbox) the game draws into.
  void SetWindow(glm::ivec2 window_size, glm::vec4 viewport_px);

  // ---- Read by game code during the frame.
  bool PointerDown() const { return down_this_frame_; }  // went down this frame
  bool PointerHeld() const { return held_; }
  bool PointerUp() const { return up_this_frame_; }  // went up this frame
  glm::vec2 PointerWindowPos() const { return pointer_window_; }
  // Pointer in screen space of the viewport: pixels, origin bottom-left
  // (the convention of camera screen/world conversions).
  glm::vec2 PointerScreenPos() const;
  // Pointer in the 1080 x 1920 reference canvas, origin bottom-left.
  glm::vec2 PointerCanvasPos() const;
  bool KeyDown(Key key) const { return key_down_[static_cast<int>(key)]; }
  bool KeyHeld(Key key) const { return key_held_[static_cast<int>(key)]; }
  glm::ivec2 WindowSize() const { return window_size_; }
  glm::vec4 Viewport() const { return viewport_; }  // x, y (from top-left), w, h

  // Raw pointer events of this frame, for the UI canvas's routing.
  const std::vector<PointerEvent>& FramePointerEvents() const { return frame_pointer_; }

  // System: turns pending events into this frame's state.
  void OnInput() override;

  static constexpr float kReferenceWidth = 1080.0f;
  static constexpr float kReferenceHeight = 1920.0f;

 private:
  struct KeyEvent {
    Key key;
    bool down;
  };
  std::vector<PointerEvent> pending_pointer_;
  std::vector<PointerEvent> frame_pointer_;
  std::vector<KeyEvent> pending_keys_;
  bool down_this_frame_ = false;
  bool up_this_frame_ = false;
  bool held_ = false;
  glm::vec2 pointer_window_{0.0f};
  bool key_down_[static_cast<int>(Key::Count)] = {};
  bool key_held_[static_cast<int>(Key::Count)] = {};
  glm::ivec2 window_size_{540, 960};
  glm::vec4 viewport_{0.0f, 0.0f, 540.0f, 960.0f};
};

}  // namespace engine
