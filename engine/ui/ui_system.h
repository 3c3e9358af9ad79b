#pragma once
// The UI service: keeps the canvases, lays them out, finds what is under the
// pointer and routes this frame's pointer events to the handler components
// (see pointer.h for the rules). Its input phase runs right after Input's,
// before any game code, so game code can ask whether the UI took the
// pointer (a tap on a button must not steer the runner).
#include <glm/glm.hpp>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Canvas;

class UiSystem final : public System {
 public:
  // Adds Input first (its input phase must run before ours), then the UI
  // system, on first use. Canvases enabled before this call are picked up.
  static UiSystem& Of(World& world);

  explicit UiSystem(World& world);

  // ---- Read by game code.
  // The pointer was over a UI element that catches the pointer at its last
  // event (refreshed every frame while the finger is held).
  bool PointerOverUi() const { return over_ui_; }
  // The current press (or the last one, until the next press) began on the
  // UI.
  bool PressStartedOnUi() const { return press_on_ui_; }
  SceneObject* PressTarget() const { return data_.press_target.Get(); }
  SceneObject* DragTarget() const { return drag_target_.Get(); }
  // The graphic under the finger while it is held.
  SceneObject* HoverTarget() const { return hover_.empty() ? nullptr : hover_.front().Get(); }

  // The top-most graphic that catches the pointer at a window pixel, through
  // the current viewport; null when none.
  SceneObject* Raycast(glm::vec2 window_px);

  // Ends a press without a click (the window lost focus): up to the press
  // target, end of drag, exit of everything under the finger.
  void CancelPress();

  // Movement (in default canvas units) before a press turns into a drag.
  float DragThreshold() const { return drag_threshold_; }
  void SetDragThreshold(float t) { drag_threshold_ = t; }

  // ---- Layout and drawing.
  // Applies rows, brings rectangles into step and refreshes control tints,
  // then orders the canvases. Runs before routing and before drawing.
  void Layout();
  // Canvases that draw as their own layer (root canvases and nested ones
  // that override sorting), bottom first; valid after Layout.
  const std::vector<Canvas*>& Layers() const { return layers_; }

  void RegisterCanvas(Canvas& canvas);
  void UnregisterCanvas(Canvas& canvas);

  // System: routes this frame's pointer events.
  void OnInput() override;

 private:
  // The end of a press, released or cancelled: drag end, hover cleared.
  void FinishPress();
  struct Entry {
    Ref<Canvas> canvas;
    std::uint64_t serial;
    // What a root canvas was last laid out at; it is laid out again once
    // any of it moved. Settled: that layout itself changed nothing.
    bool settled = false;
    unsigned tree_version = 0;
    unsigned long long changes = 0;         // ui_change_count
    unsigned long long canvas_changes = 0;  // the canvas's own count
    UiRect root_rect;
  };
  // What the test of a resting finger read: when none of it moved, the
  // answer stands.
  struct RestingKey {
    bool valid = false;
    unsigned long long changes = 0;
    glm::vec4 viewport{0.0f};
    glm::vec2 window{0.0f};
    struct Layer {
      const Canvas* canvas;
      unsigned tree_version;
      unsigned long long changes;
      bool operator==(const Layer&) const = default;
    };
    std::vector<Layer> layers;
  };
  // Fills key with the current state; true when it equals the last one.
  bool RestingUnchanged();
  // The key of what lies under a finger; without the trees' versions
  // (every move counts there) for the kept hit lists.
  void FillKey(RestingKey& key, glm::vec2 window, bool trees = true) const;
  static bool SameKey(const RestingKey& a, const RestingKey& b);
  struct HitState {
    bool blocks = true;
    bool clipped = false;
    UiRect clip;
  };

  void HandleDown();
  void HandleMove();
  void HandleUp();
  void SetData(glm::vec2 window_px);
  void UpdateHover(SceneObject* hit);
  void BeginDragIfMoved();
  SceneObject* RaycastAt(glm::vec2 window_px);
  // What can catch the pointer, gathered from the layers' trees once and
  // kept while nothing the gathering read has changed: the flags and rects
  // (the canvases' change counts), the viewport and the trees' shapes.
  // Positions are read live, but only along the paths to the elements that
  // can catch the pointer: a raycast does not walk every tree.
  struct HitNode {
    const Transform* transform = nullptr;
    const RectTransform* rect_transform = nullptr;
    int parent = -1;  // index in hit_nodes_, -1 for a layer's root
    bool masks = false;
    bool catches = false;  // a graphic that is a raycast target, not blocked by a group
  };
  struct HitLayer {
    Canvas* canvas = nullptr;
    std::size_t begin = 0, end = 0;  // its nodes, in tree order
  };
  void GatherHits();
  // Adds t's node and those below it that lead to an element that catches
  // the pointer; false (and nothing added) when none does.
  bool GatherNode(const Transform& t, HitState state, int parent, bool layer_root);
  // The transforms of every layer's tree in order: a tree that gained,
  // lost or reordered a child shows in it.
  void ReadShapes(std::vector<const Transform*>& out) const;
  void LayoutNode(Transform& t, const UiRect& parent, bool root);
  void PruneCanvases();

  World& world_;
  std::vector<Entry> canvases_;
  std::vector<Canvas*> layers_;
  std::uint64_t next_serial_ = 1;

  PointerEventData data_;
  Ref<SceneObject> drag_target_;
  std::vector<Ref<SceneObject>> hover_;  // the object under the finger, then its ancestors
  std::vector<Ref<SceneObject>> next_hover_;
  bool held_ = false;
  bool eligible_for_click_ = false;
  bool over_ui_ = false;
  bool press_on_ui_ = false;
  float drag_threshold_ = 20.0f;
  glm::vec2 last_window_{0.0f};
  RestingKey resting_;
  RestingKey resting_now_;
  RestingKey hits_key_;
  RestingKey hits_now_;
  std::vector<const Transform*> hits_shape_, hits_shape_now_;
  std::vector<HitNode> hit_nodes_;
  std::vector<HitLayer> hit_layers_;
  // Per node, while a raycast runs: its matrix, rectangle and clip.
  std::vector<glm::mat4> hit_matrix_;
  std::vector<UiRect> hit_rect_;
  std::vector<HitState> hit_clip_;
  std::vector<char> hit_live_;
};

}  // namespace engine
