#pragma once
// What the UI system's layout and pointer tests read besides transforms
// (whose changes show in their tree versions): rectangles, which UI parts
// are on, the flags of groups, graphics and rows, tints. Every writer of
// those counts its change on the canvases above the changed object, and the
// UI system lays a canvas out again, or tests a resting finger again, only
// when its count or a transform under it moved.
namespace engine {

class SceneObject;

// Changes made where no canvas is above (a group over a canvas, an element
// not yet in one): they count for every canvas of every world.
inline unsigned long long ui_change_count = 0;

// Counts a change at `at` on every canvas at or above it, or on the count
// above when there is none.
void UiChanged(const SceneObject& at);

// Assigns and counts a change when the value differs.
template <typename T>
void SetUiValue(const SceneObject& at, T& field, const T& value) {
  if (field == value) return;
  field = value;
  UiChanged(at);
}

}  // namespace engine
