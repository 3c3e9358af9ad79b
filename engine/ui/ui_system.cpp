#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/selectable.h"

namespace engine {

namespace {

template <typename I>
bool HasHandler(const SceneObject& o) {
  for (const auto& c : o.Components())
    if (c->IsActiveAndEnabled() && SceneObject::ComponentAs<I>(c.get())) return true;
  return false;
}

// The first object at or above `from` with an enabled handler of I.
template <typename I>
SceneObject* FindHandler(SceneObject* from) {
  for (Transform* t = from ? &from->GetTransform() : nullptr; t; t = t->Parent()) {
    SceneObject& o = t->Object();
    if (o.IsAlive() && HasHandler<I>(o)) return &o;
  }
  return nullptr;
}

// Calls every enabled handler of I on the object. Handlers may close the
// screen they sit on; each is checked just before its call.
template <typename I, typename Fn>
void Execute(SceneObject* o, Fn fn) {
  if (!o || !o->IsAlive()) return;
  const auto& comps = o->Components();
  for (std::size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* h = SceneObject::ComponentAs<I>(c)) fn(*h);
  }
}

bool IsLayerCanvas(const Canvas& c) { return c.IsRootCanvas() || c.OverrideSorting(); }

UiRect Intersect(const UiRect& a, const UiRect& b) {
  UiRect r{glm::max(a.min, b.min), glm::min(a.max, b.max)};
  r.max = glm::max(r.max, r.min);
  return r;
}

}  // namespace

UiSystem& UiSystem::Of(World& world) {
  if (auto* ui = world.GetSystem<UiSystem>()) return *ui;
  Input::Of(world);
  UiSystem& ui = world.AddSystem(std::make_unique<UiSystem>(world));
  for (Canvas* c : world.FindObjectsOfType<Canvas>()) ui.RegisterCanvas(*c);
  return ui;
}

UiSystem::UiSystem(World& world) : world_(world) {
  canvases_.reserve(32);
  layers_.reserve(32);
  hover_.reserve(16);
  next_hover_.reserve(16);
  resting_.layers.reserve(32);
  resting_now_.layers.reserve(32);
  hits_key_.layers.reserve(32);
  hits_now_.layers.reserve(32);
  hits_shape_.reserve(256);
  hits_shape_now_.reserve(256);
  hit_nodes_.reserve(64);
  hit_layers_.reserve(32);
}

void UiSystem::RegisterCanvas(Canvas& canvas) {
  for (const Entry& e : canvases_)
    if (e.canvas.Get() == &canvas) return;
  canvases_.push_back({Ref<Canvas>(&canvas), next_serial_++});
}

void UiSystem::UnregisterCanvas(Canvas& canvas) {
  std::erase_if(canvases_, [&](const Entry& e) { return e.canvas.Get() == &canvas || !e.canvas; });
}

void UiSystem::PruneCanvases() {
  std::erase_if(canvases_, [](const Entry& e) { return !e.canvas || !e.canvas->IsActiveAndEnabled(); });
}

// ---- Layout

void UiSystem::LayoutNode(Transform& t, const UiRect& parent, bool root) {
  SceneObject& o = t.Object();
  if (!o.IsAlive() || !o.ActiveInHierarchy()) return;
  const auto* rt = o.GetComponent<RectTransform>();
  if (rt && !root) rt->SyncIn(parent);
  if (auto* row = o.GetComponent<HorizontalLayout>(); row && row->Enabled()) row->Apply();
  // After the row: a row that fits its children may have changed width.
  UiRect rect;
  if (root) {
    if (const auto* c = o.GetComponent<Canvas>()) rect = CanvasRootRect(*c);
  } else if (rt) {
    rect = rt->RectIn(parent);
  }
  for (const auto& c : o.Components())
    if (auto* s = SceneObject::ComponentAs<Selectable>(c.get()); s && s->IsAlive()) s->RefreshTint();
  for (Transform* child : t.Children()) LayoutNode(*child, rect, false);
}

void UiSystem::Layout() {
  PruneCanvases();
  layers_.clear();
  for (Entry& e : canvases_) {
    Canvas* c = e.canvas.Get();
    if (c->IsRootCanvas()) {
      // Laid out again only when something it reads moved: a transform in
      // it (positions and sizes tweened, children added, removed or
      // reordered), a count of the other inputs, or the root's rectangle.
      const Transform& t = c->GetTransform();
      const UiRect root = CanvasRootRect(*c);
      const bool same_root = root.min == e.root_rect.min && root.max == e.root_rect.max;
      if (!e.settled || t.TreeVersion() != e.tree_version || ui_change_count != e.changes ||
          c->Changes() != e.canvas_changes || !same_root) {
        const unsigned version = t.TreeVersion();
        const unsigned long long changes = ui_change_count, canvas_changes = c->Changes();
        LayoutNode(c->GetTransform(), UiRect{}, true);
        // A layout that moved something is run once more next time, as
        // a layout every frame would, until it leaves the canvas as it was.
        e.settled = t.TreeVersion() == version && ui_change_count == changes && c->Changes() == canvas_changes;
        e.tree_version = t.TreeVersion();
        e.changes = ui_change_count;
        e.canvas_changes = c->Changes();
        e.root_rect = root;
      }
    }
    if (IsLayerCanvas(*c)) layers_.push_back(c);
  }
  // Bottom first: by sort order, ties by the order the canvases were
  // enabled (a screen opened later lies on top of an equal one).
  auto serial_of = [this](const Canvas* c) {
    for (const Entry& e : canvases_)
      if (e.canvas.Get() == c) return e.serial;
    return std::uint64_t{0};
  };
  std::sort(layers_.begin(), layers_.end(), [&](const Canvas* a, const Canvas* b) {
    if (a->SortOrder() != b->SortOrder()) return a->SortOrder() < b->SortOrder();
    return serial_of(a) < serial_of(b);
  });
}

// ---- Raycast

bool UiSystem::GatherNode(const Transform& t, HitState state, int parent, bool layer_root) {
  const SceneObject& o = t.Object();
  if (!o.IsAlive() || !o.ActiveInHierarchy()) return false;
  const RectTransform* rt = nullptr;
  const Graphic* graphic = nullptr;
  bool masks = false;
  for (const auto& c : o.Components()) {
    Component* comp = c.get();
    if (!comp->IsAlive()) continue;
    if (auto* g = SceneObject::ComponentAs<CanvasGroup>(comp); g && g->Enabled()) {
      state.blocks = (g->IgnoreParentGroups() ? true : state.blocks) && g->BlocksRaycasts();
    } else if (auto* r = SceneObject::ComponentAs<RectTransform>(comp)) {
      rt = r;
    } else if (auto* gr = SceneObject::ComponentAs<Graphic>(comp); gr && gr->Enabled() && !graphic) {
      graphic = gr;
    } else if (SceneObject::ComponentAs<RectMask>(comp) && comp->Enabled()) {
      masks = true;
    }
  }
  const std::size_t at = hit_nodes_.size();
  HitNode node;
  node.transform = &t;
  node.rect_transform = rt;
  node.parent = layer_root ? -1 : parent;
  node.masks = rt && masks;
  node.catches = graphic && rt && state.blocks && graphic->RaycastTarget();
  hit_nodes_.push_back(node);
  bool below = false;
  for (const Transform* child : t.Children()) {
    // A nested canvas that sorts on its own is tested as its own layer.
    if (const auto* c = child->Object().GetComponent<Canvas>(); c && c->OverrideSorting()) continue;
    below = GatherNode(*child, state, static_cast<int>(at), false) || below;
  }
  // Kept on the way to what catches the pointer, or catching it itself.
  if (below || node.catches) return true;
  hit_nodes_.resize(at);
  return false;
}

void UiSystem::GatherHits() {
  hit_nodes_.clear();
  hit_layers_.clear();
  for (Canvas* canvas : layers_) {
    HitLayer layer;
    layer.canvas = canvas;
    layer.begin = hit_nodes_.size();
    if (canvas->IsActiveAndEnabled()) {
      HitState state;
      if (const Transform* parent = canvas->GetTransform().Parent())
        state.blocks = ResolveGroups(parent->Object()).blocks_raycasts;
      GatherNode(canvas->GetTransform(), state, -1, true);
    }
    layer.end = hit_nodes_.size();
    // A layer with nothing to catch the pointer is not looked at.
    if (layer.end > layer.begin) hit_layers_.push_back(layer);
  }
  hit_matrix_.resize(hit_nodes_.size());
  hit_rect_.resize(hit_nodes_.size());
  hit_clip_.resize(hit_nodes_.size());
  hit_live_.resize(hit_nodes_.size());
}

void UiSystem::ReadShapes(std::vector<const Transform*>& out) const {
  out.clear();
  for (const Canvas* canvas : layers_) {
    // Depth first without recursion: the order of a walk, children in order.
    const std::size_t start = out.size();
    out.push_back(&canvas->GetTransform());
    for (std::size_t i = start; i < out.size(); ++i) {
      const auto& children = out[i]->Children();
      out.insert(out.end(), children.begin(), children.end());
    }
    out.push_back(nullptr);  // the end of a tree
  }
}

SceneObject* UiSystem::RaycastAt(glm::vec2 window_px) {
  const glm::vec4 viewport = Input::Of(world_).Viewport();
  FillKey(hits_now_, glm::vec2(0.0f), false);
  ReadShapes(hits_shape_now_);
  if (!SameKey(hits_now_, hits_key_) || hits_shape_now_ != hits_shape_) {
    GatherHits();
    std::swap(hits_key_, hits_now_);
    std::swap(hits_shape_, hits_shape_now_);
  }
  // Top layer first; in a layer the last element in tree order lies on top.
  for (auto it = hit_layers_.rbegin(); it != hit_layers_.rend(); ++it) {
    Canvas* canvas = it->canvas;
    if (!canvas->IsActiveAndEnabled()) continue;
    const glm::vec2 p = canvas->RootCanvas().WindowToCanvas(window_px, viewport);
    SceneObject* hit = nullptr;
    for (std::size_t i = it->begin; i < it->end; ++i) {
      const HitNode& n = hit_nodes_[i];
      const Transform& t = *n.transform;
      const RectTransform* rt = n.rect_transform;
      const bool root = n.parent < 0;
      const auto up = static_cast<std::size_t>(n.parent);
      // Destroyed this frame (still in the tree until the frame's end): it
      // and what lies below it catch nothing.
      hit_live_[i] = (root || hit_live_[up]) && t.Object().IsAlive() && t.Object().ActiveInHierarchy();
      if (!hit_live_[i]) continue;
      const glm::mat4 m = root ? CanvasMatrixOf(t) : hit_matrix_[up] * LocalUiMatrix(t);
      UiRect rect;
      if (rt) rect = root ? rt->Rect() : rt->RectIn(hit_rect_[up]);
      HitState state = root ? HitState{} : hit_clip_[up];
      if (n.masks) {
        UiRect b{glm::vec2(m * glm::vec4(rect.min, 0, 1)), glm::vec2(m * glm::vec4(rect.min, 0, 1))};
        for (const glm::vec2 k :
             {rect.min, rect.max, glm::vec2(rect.min.x, rect.max.y), glm::vec2(rect.max.x, rect.min.y)}) {
          const glm::vec2 q(m * glm::vec4(k, 0.0f, 1.0f));
          b.min = glm::min(b.min, q);
          b.max = glm::max(b.max, q);
        }
        state.clip = state.clipped ? Intersect(state.clip, b) : b;
        state.clipped = true;
      }
      hit_matrix_[i] = m;
      hit_rect_[i] = rect;
      hit_clip_[i] = state;
      if (n.catches && (!state.clipped || state.clip.Contains(p))) {
        glm::vec2 local;
        if (CanvasToLocalOf(m, p, local) && rect.Contains(local)) hit = &const_cast<SceneObject&>(t.Object());
      }
    }
    if (hit) return hit;
  }
  return nullptr;
}

SceneObject* UiSystem::Raycast(glm::vec2 window_px) {
  Layout();
  return RaycastAt(window_px);
}

// ---- Routing

void UiSystem::SetData(glm::vec2 window_px) {
  const Input& in = Input::Of(world_);
  data_.viewport = in.Viewport();
  data_.window_position = window_px;
  const glm::vec2 pos = WindowToCanvasSpace(window_px, data_.viewport, Canvas::kDefaultReferenceResolution);
  data_.delta = pos - data_.position;
  data_.position = pos;
  last_window_ = window_px;
}

void UiSystem::UpdateHover(SceneObject* hit) {
  next_hover_.clear();
  for (Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent()) next_hover_.emplace_back(&t->Object());
  auto contains = [](const std::vector<Ref<SceneObject>>& v, const SceneObject* o) {
    return std::any_of(v.begin(), v.end(), [o](const Ref<SceneObject>& r) { return r.Get() == o; });
  };
  for (const auto& old : hover_) {
    SceneObject* o = old.Get();
    if (o && !contains(next_hover_, o))
      Execute<IPointerExitHandler>(o, [this](IPointerExitHandler& h) { h.OnPointerExit(data_); });
  }
  for (auto it = next_hover_.rbegin(); it != next_hover_.rend(); ++it) {
    SceneObject* o = it->Get();
    if (o && !contains(hover_, o))
      Execute<IPointerEnterHandler>(o, [this](IPointerEnterHandler& h) { h.OnPointerEnter(data_); });
  }
  std::swap(hover_, next_hover_);
}

void UiSystem::HandleDown() {
  held_ = true;
  data_.press_window_position = data_.window_position;
  data_.press_position = data_.position;
  data_.delta = glm::vec2(0.0f);
  data_.dragging = false;
  data_.use_drag_threshold = true;
  SceneObject* hit = RaycastAt(data_.window_position);
  data_.current_target = hit;
  over_ui_ = press_on_ui_ = hit != nullptr;
  UpdateHover(hit);

  SceneObject* press = FindHandler<IPointerDownHandler>(hit);
  if (!press) press = FindHandler<IPointerClickHandler>(hit);
  data_.press_target = press;
  eligible_for_click_ = press != nullptr;
  Execute<IPointerDownHandler>(press, [this](IPointerDownHandler& h) { h.OnPointerDown(data_); });

  SceneObject* drag = FindHandler<IDragHandler>(hit);
  drag_target_ = drag;
  Execute<IInitializePotentialDragHandler>(
      drag, [this](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data_); });
}

void UiSystem::BeginDragIfMoved() {
  SceneObject* drag = drag_target_.Get();
  if (!drag || data_.dragging) return;
  const float moved = glm::length(data_.position - data_.press_position);
  if (data_.use_drag_threshold && moved < drag_threshold_) return;
  data_.dragging = true;
  Execute<IBeginDragHandler>(drag, [this](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
  // A drag taken by something else than the pressed element (a scroll view
  // behind a button) releases the press: no click will follow.
  if (SceneObject* press = data_.press_target.Get(); press != drag) {
    Execute<IPointerUpHandler>(press, [this](IPointerUpHandler& h) { h.OnPointerUp(data_); });
    data_.press_target.Reset();
    eligible_for_click_ = false;
  }
}

void UiSystem::HandleMove() {
  if (!held_) {
    // A hovering mouse is not a finger: nothing enters or exits.
    over_ui_ = RaycastAt(data_.window_position) != nullptr;
    return;
  }
  SceneObject* hit = RaycastAt(data_.window_position);
  data_.current_target = hit;
  over_ui_ = hit != nullptr;
  UpdateHover(hit);
  BeginDragIfMoved();
  if (data_.dragging) Execute<IDragHandler>(drag_target_.Get(), [this](IDragHandler& h) { h.OnDrag(data_); });
}

void UiSystem::HandleUp() {
  SceneObject* hit = RaycastAt(data_.window_position);
  data_.current_target = hit;
  over_ui_ = hit != nullptr;
  SceneObject* press = data_.press_target.Get();
  Execute<IPointerUpHandler>(press, [this](IPointerUpHandler& h) { h.OnPointerUp(data_); });
  if (press && eligible_for_click_ && FindHandler<IPointerClickHandler>(hit) == press)
    Execute<IPointerClickHandler>(press, [this](IPointerClickHandler& h) { h.OnPointerClick(data_); });
  FinishPress();
}

void UiSystem::CancelPress() {
  if (!held_) return;
  Execute<IPointerUpHandler>(data_.press_target.Get(), [this](IPointerUpHandler& h) { h.OnPointerUp(data_); });
  FinishPress();
}

void UiSystem::FinishPress() {
  if (data_.dragging) Execute<IEndDragHandler>(drag_target_.Get(), [this](IEndDragHandler& h) { h.OnEndDrag(data_); });
  // The finger leaves the screen: it is over nothing any more.
  UpdateHover(nullptr);
  held_ = false;
  data_.dragging = false;
  data_.press_target.Reset();
  drag_target_.Reset();
  eligible_for_click_ = false;
}

void UiSystem::FillKey(RestingKey& key, glm::vec2 window, bool trees) const {
  key.valid = true;
  key.changes = ui_change_count;
  key.viewport = Input::Of(world_).Viewport();
  key.window = window;
  key.layers.clear();
  for (const Canvas* c : layers_) key.layers.push_back({c, trees ? c->GetTransform().TreeVersion() : 0u, c->Changes()});
}

bool UiSystem::SameKey(const RestingKey& a, const RestingKey& b) {
  return a.valid && b.valid && a.changes == b.changes && a.viewport == b.viewport && a.window == b.window &&
         a.layers == b.layers;
}

bool UiSystem::RestingUnchanged() {
  FillKey(resting_now_, last_window_);
  return SameKey(resting_now_, resting_);
}

void UiSystem::OnInput() {
  Layout();
  const auto& events = Input::Of(world_).FramePointerEvents();
  if (events.empty()) {
    // Screens open and close under a resting finger; while nothing in the
    // UI moved, what lies under it stays.
    if (held_ && !RestingUnchanged()) {
      over_ui_ = RaycastAt(last_window_) != nullptr;
      std::swap(resting_, resting_now_);
    }
    return;
  }
  // Handlers may change anything: the next resting test looks again.
  resting_.valid = false;
  for (const PointerEvent& e : events) {
    SetData(e.window_pos);
    switch (e.type) {
      case PointerEvent::Type::Down:
        if (held_) {
          HandleMove();
        } else {
          HandleDown();
        }
        break;
      case PointerEvent::Type::Move: HandleMove(); break;
      case PointerEvent::Type::Up:
        if (held_) HandleUp();
        break;
    }
  }
}

}  // namespace engine
