#include "engine/ui/rect_transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"

namespace engine {

namespace {

// A root canvas covers its reference resolution whatever its Transform says
// (it may hang under a pool object somewhere in the 3D world).
const Canvas* RootCanvasOn(const SceneObject& o) {
  const Canvas* c = o.GetComponent<Canvas>();
  return c && c->IsRootCanvas() ? c : nullptr;
}

}  // namespace

glm::mat4 LocalUiMatrix(const Transform& t) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), t.LocalPosition());
  m *= glm::mat4_cast(t.LocalRotation());
  return glm::scale(m, t.LocalScale());
}

UiRect CanvasRootRect(const Canvas& canvas) {
  const auto* rt = canvas.GetComponent<RectTransform>();
  const glm::vec2 pivot = rt ? rt->Pivot() : glm::vec2(0.5f);
  const glm::vec2 size = canvas.ReferenceResolution();
  return {-pivot * size, (glm::vec2(1.0f) - pivot) * size};
}

RectTransform& RectTransform::Of(SceneObject& object) {
  if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
  return *object.AddComponent<RectTransform>();
}

// Setters count a change only when the value differs: a row writes its
// children's anchors and sizes in every layout, and writing back what is
// there must leave the canvas settled.
void RectTransform::SetAnchorMin(glm::vec2 v) {
  Sync();
  SetUiValue(Object(), anchor_min_, v);
  Sync();
}

void RectTransform::SetAnchorMax(glm::vec2 v) {
  Sync();
  SetUiValue(Object(), anchor_max_, v);
  Sync();
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  Sync();
  SetUiValue(Object(), anchor_min_, min);
  SetUiValue(Object(), anchor_max_, max);
  Sync();
}

void RectTransform::SetPivot(glm::vec2 v) {
  Sync();
  SetUiValue(Object(), pivot_, v);
  Sync();
}

void RectTransform::SetSizeDelta(glm::vec2 v) {
  Sync();
  SetUiValue(Object(), size_delta_, v);
  Sync();
}

glm::vec2 RectTransform::AnchoredPosition() const {
  Sync();
  return anchored_;
}

void RectTransform::SetAnchoredPosition(glm::vec2 p) {
  Sync();
  anchored_ = p;
  Transform& t = GetTransform();
  const glm::vec2 local = anchored_ + seen_reference_;
  // The same place again is no move (a row places its children in every
  // layout).
  if (local != glm::vec2(t.LocalPosition())) t.SetLocalPosition({local, t.LocalPosition().z});
  seen_local_ = local;
}

glm::vec3 RectTransform::AnchoredPosition3D() const { return {AnchoredPosition(), GetTransform().LocalPosition().z}; }

void RectTransform::SetAnchoredPosition3D(const glm::vec3& p) {
  SetAnchoredPosition({p.x, p.y});
  Transform& t = GetTransform();
  glm::vec3 local = t.LocalPosition();
  local.z = p.z;
  t.SetLocalPosition(local);
}

void RectTransform::SetStretchFull() {
  Sync();
  SetUiValue(Object(), anchor_min_, glm::vec2(0.0f, 0.0f));
  SetUiValue(Object(), anchor_max_, glm::vec2(1.0f, 1.0f));
  SetUiValue(Object(), size_delta_, glm::vec2(0.0f, 0.0f));
  Sync();
  SetAnchoredPosition({0.0f, 0.0f});
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = axis == Axis::Horizontal ? 0 : 1;
  const UiRect parent = ParentRect();
  glm::vec2 sd = size_delta_;
  sd[i] = size - parent.Size()[i] * (anchor_max_[i] - anchor_min_[i]);
  SetSizeDelta(sd);
}

UiRect RectTransform::ParentRect() const {
  const Transform* parent = GetTransform().Parent();
  if (!parent) return {};
  if (const auto* prt = parent->Object().GetComponent<RectTransform>()) return prt->Rect();
  if (const Canvas* c = RootCanvasOn(parent->Object())) return CanvasRootRect(*c);
  return {};
}

UiRect RectTransform::Rect() const {
  if (const Canvas* c = RootCanvasOn(Object())) return CanvasRootRect(*c);
  return RectIn(ParentRect());
}

UiRect RectTransform::RectIn(const UiRect& parent) const {
  const glm::vec2 size = parent.Size() * (anchor_max_ - anchor_min_) + size_delta_;
  UiRect r;
  r.min = -pivot_ * size;
  r.max = r.min + size;
  return r;
}

void RectTransform::Sync() const {
  if (RootCanvasOn(Object())) return;  // the canvas places itself
  SyncIn(ParentRect());
}

void RectTransform::SyncIn(const UiRect& parent) const {
  Transform& t = GetTransform();
  // The anchor reference point: the point of the anchors' box the pivot
  // picks, in the parent's space.
  const glm::vec2 reference = parent.PointAt(anchor_min_ + (anchor_max_ - anchor_min_) * pivot_);
  glm::vec2 local(t.LocalPosition());
  if (!synced_ || local != seen_local_) {
    // First look, or the Transform was moved directly (a local-position
    // write, a re-parent): the local position wins.
    anchored_ = local - reference;
    synced_ = true;
  } else if (reference != seen_reference_) {
    // The parent's rectangle or our anchors changed: keep the anchored
    // position and move the element with its anchors.
    local = anchored_ + reference;
    t.SetLocalPosition({local, t.LocalPosition().z});
  }
  seen_local_ = local;
  seen_reference_ = reference;
}

glm::mat4 CanvasMatrixOf(const Transform& t) {
  const SceneObject& o = t.Object();
  if (const Canvas* c = RootCanvasOn(o)) {
    const auto* rt = o.GetComponent<RectTransform>();
    const glm::vec2 pivot = rt ? rt->Pivot() : glm::vec2(0.5f);
    return glm::translate(glm::mat4(1.0f), glm::vec3(pivot * c->ReferenceResolution(), 0.0f));
  }
  if (const auto* rt = o.GetComponent<RectTransform>()) rt->Sync();
  const glm::mat4 local = LocalUiMatrix(t);
  return t.Parent() ? CanvasMatrixOf(*t.Parent()) * local : local;
}

glm::mat4 RectTransform::CanvasMatrix() const { return CanvasMatrixOf(GetTransform()); }

std::array<glm::vec2, 4> RectTransform::CanvasCorners() const {
  const glm::mat4 m = CanvasMatrix();
  const UiRect r = Rect();
  auto at = [&m](float x, float y) { return glm::vec2(m * glm::vec4(x, y, 0.0f, 1.0f)); };
  return {at(r.min.x, r.min.y), at(r.min.x, r.max.y), at(r.max.x, r.max.y), at(r.max.x, r.min.y)};
}

UiRect RectTransform::CanvasBounds() const {
  const auto c = CanvasCorners();
  UiRect b{c[0], c[0]};
  for (const auto& p : c) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

bool CanvasToLocalOf(const glm::mat4& m, glm::vec2 p, glm::vec2& local) {
  // The UI is flat: only the xy part of the matrix matters, and it stays
  // invertible even when a z scale of 0 makes the 4x4 singular.
  const glm::mat2 a{glm::vec2(m[0]), glm::vec2(m[1])};
  const float det = glm::determinant(a);
  if (!(std::abs(det) > 1e-12f)) return false;  // collapsed (scale 0)
  local = glm::inverse(a) * (p - glm::vec2(m[3]));
  return true;
}

glm::vec2 RectTransform::CanvasToLocal(glm::vec2 p) const {
  glm::vec2 local{0.0f};
  CanvasToLocalOf(CanvasMatrix(), p, local);
  return local;
}

bool RectTransform::ContainsCanvasPoint(glm::vec2 p) const {
  glm::vec2 local;
  return CanvasToLocalOf(CanvasMatrix(), p, local) && Rect().Contains(local);
}

}  // namespace engine
