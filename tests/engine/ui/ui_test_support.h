#pragma once
// A headless UI world: a UI system, canvases built in code, and a finger
// driven in canvas units through the default 540 x 960 window.
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_object.h"
#include "engine/ui/ui_system.h"
#include "support/world_fixture.h"

namespace kesto_test {

// Records every pointer callback it gets as "name:kind".
class PointerRecorder final : public engine::Component,
                              public engine::IPointerDownHandler,
                              public engine::IPointerUpHandler,
                              public engine::IPointerClickHandler,
                              public engine::IPointerEnterHandler,
                              public engine::IPointerExitHandler {
 public:
  PointerRecorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  void OnPointerDown(const engine::PointerEventData&) override { log_.push_back(name_ + ":down"); }
  void OnPointerUp(const engine::PointerEventData&) override { log_.push_back(name_ + ":up"); }
  void OnPointerClick(const engine::PointerEventData&) override { log_.push_back(name_ + ":click"); }
  void OnPointerEnter(const engine::PointerEventData&) override { log_.push_back(name_ + ":enter"); }
  void OnPointerExit(const engine::PointerEventData&) override { log_.push_back(name_ + ":exit"); }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

class UiTest : public WorldTest {
 protected:
  engine::UiSystem& ui = engine::UiSystem::Of(world);
  engine::Input& input = engine::Input::Of(world);
  std::vector<std::string> calls;

  engine::Canvas& MakeCanvas(const char* name, int sort_order) { return engine::CreateCanvas(world, name, sort_order); }

  // A white image of the given size centred at a canvas point.
  engine::RectTransform& Box(const char* name, engine::Transform& parent, glm::vec2 centre, glm::vec2 size) {
    engine::RectTransform& rt = engine::CreateUiObject(world, name, &parent);
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetSizeDelta(size);
    // Positions given on the canvas; parents here are canvas-sized.
    rt.SetAnchoredPosition(centre);
    rt.Object().AddComponent<engine::Image>();
    return rt;
  }
  engine::RectTransform& Box(const char* name, engine::Canvas& parent, glm::vec2 centre, glm::vec2 size) {
    return Box(name, parent.GetTransform(), centre, size);
  }

  // Canvas units (origin lower-left, 1080 x 1920) to window pixels.
  static glm::vec2 Window(glm::vec2 canvas) { return {canvas.x * 0.5f, (1920.0f - canvas.y) * 0.5f}; }
  void Down(glm::vec2 at) { input.PushPointer({engine::PointerEvent::Type::Down, Window(at)}); }
  void Move(glm::vec2 at) { input.PushPointer({engine::PointerEvent::Type::Move, Window(at)}); }
  void Up(glm::vec2 at) { input.PushPointer({engine::PointerEvent::Type::Up, Window(at)}); }
  void Tap(glm::vec2 at) {
    Down(at);
    Step();
    Up(at);
    Step();
  }
};

}  // namespace kesto_test
