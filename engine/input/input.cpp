/*
 * Turns the pointer and key events queued since the last frame into held state plus down and up
 * flags that last one frame, and converts the pointer from window pixels to viewport and canvas
 * coordinates. Events pushed after OnInput has run wait for the next frame.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

Input& Input::Of(World& world) {
  if (auto* in = world.GetSystem<Input>()) return *in;
  auto& in = world.AddSystem(std::make_unique<Input>());
  in.pending_pointer_.reserve(16);
  in.frame_pointer_.reserve(16);
  in.pending_keys_.reserve(8);
  return in;
}

void Input::SetWindow(glm::ivec2 window_size, glm::vec4 viewport_px) {
  window_size_ = window_size;
  viewport_ = viewport_px;
}

glm::vec2 Input::PointerScreenPos() const {
  const float x = pointer_window_.x - viewport_.x;
  const float y_from_top = pointer_window_.y - viewport_.y;
  // Flips y: with the default 960 pixel high viewport, a pointer 240 pixels below its top gives
  // 720.
  return {x, viewport_.w - y_from_top};
}

glm::vec2 Input::PointerCanvasPos() const {
  const glm::vec2 s = PointerScreenPos();
  // Keeps the division finite for a viewport of zero size.
  const float w = std::max(1.0f, viewport_.z);
  const float h = std::max(1.0f, viewport_.w);
  return {s.x / w * kReferenceWidth, s.y / h * kReferenceHeight};
}

void Input::OnInput() {
  down_this_frame_ = false;
  up_this_frame_ = false;
  std::fill(std::begin(key_down_), std::end(key_down_), false);
  frame_pointer_.clear();
  for (const PointerEvent& e : pending_pointer_) {
    pointer_window_ = e.window_pos;
    switch (e.type) {
      case PointerEvent::Type::Down:
        // A press and release within one frame set both flags and leave held_ false; a repeated
        // Down sets no flag.
        if (!held_) down_this_frame_ = true;
        held_ = true;
        break;
      case PointerEvent::Type::Up:
        if (held_) up_this_frame_ = true;
        held_ = false;
        break;
      case PointerEvent::Type::Move: break;
    }
    frame_pointer_.push_back(e);
  }
  pending_pointer_.clear();
  for (const KeyEvent& k : pending_keys_) {
    const int i = static_cast<int>(k.key);
    if (k.down && !key_held_[i]) key_down_[i] = true;
    key_held_[i] = k.down;
  }
  pending_keys_.clear();
}

}  // namespace engine
