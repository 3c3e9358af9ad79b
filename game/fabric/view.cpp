/*
 * Binds a view once the data store is ready, waits for its view models and drives its fades.
 * SetVisibility records the fade and starts the timer; ticks blend the alpha, and the Stopped
 * event applies the end state, whether the fade ran out or was cut short. Without a timer, before
 * Initialize or after disposal, the state is set directly.
 */
#include "game/fabric/view.h"

#include <glm/glm.hpp>

#include "engine/ui/canvas_group.h"
#include "game/fabric/database.h"
#include "game/fabric/fabric.h"

namespace game {

void View::OnStart() {
  // A weak handle, because the store may become ready after the view is gone.
  engine::Ref<View> self(this);
  Database::Subscribe([self] {
    if (View* v = self.Get(); v && !v->disposed) FabricFacade::BindView(*v);
  });
}

void View::OnDestroy() { Dispose(); }

void View::Initialize(FabricRetailer& retailer) {
  timer = std::make_unique<Timer>();
  timer->Ticked.Add(this, &View::OnTimerTicked);
  timer->Stopped.Add(this, &View::OnTimerStopped);
  // Must come before OnInitialization: Begin clears the count that the waits made there build up.
  awaiter_.Begin([this](IViewModel& vm) { OnViewModelAdded(vm); });
  OnInitialization(retailer);
  // A start value mid-fade has no fade to finish: it counts as its end.
  if (visibility == game::Visibility::FadingIn || visibility == game::Visibility::Visible) {
    visibility = game::Visibility::Visible;
    SetAlpha(1.0f);
  } else {
    visibility = game::Visibility::Hidden;
    SetAlpha(0.0f);
    Object().SetActive(false);
  }
  // True means nothing is awaited, so the ready call is made here; otherwise the awaiter makes it
  // later.
  if (awaiter_.End([this] { OnViewModelsReady(); })) OnViewModelsReady();
}

void View::Dispose() {
  if (disposed) return;
  FabricFacade::UnbindView(*this);
  awaiter_.Reset();
  DisposeManaged();
  DisposeUnmanaged();
  disposed = true;
}

void View::DisposeUnmanaged() {
  if (!timer) return;
  timer->Dispose();
  timer.reset();
}

void View::SetVisibility(bool show) {
  if (!timer) {
    ApplyAtOnce(show);
    return;
  }
  if (timer->isRunning) {
    if (fadeInfo.isFadeIn == show) return;
    // Stop raises Stopped at once, so OnTimerStopped still reads the old fadeInfo; it must run
    // before the new one is written below.
    timer->Stop();  // the running fade's end state applies
  } else if (show == Object().ActiveSelf()) {
    return;
  }
  visibilityChanged(*this);
  // The object stays active through a fade-out too; OnTimerStopped deactivates it at the end.
  Object().SetActive(true);
  fadeInfo = FadeInfo{Alpha(), show ? 1.0f : 0.0f, show};
  visibility = show ? game::Visibility::FadingIn : game::Visibility::FadingOut;
  // Started last, since a fresh timer with a duration of 0 raises Stopped inside this call and
  // needs fadeInfo in place.
  timer->Start(fadingDuration);
}

void View::ApplyAtOnce(bool show) {
  visibility = show ? game::Visibility::Visible : game::Visibility::Hidden;
  SetAlpha(show ? 1.0f : 0.0f);
  Object().SetActive(show);
}

void View::OnTimerTicked(Timer& t) {
  // Fading from 1 to 0, a quarter of the way gives alpha 0.75.
  SetAlpha(glm::mix(fadeInfo.source, fadeInfo.target, t.PastNormalized()));
}

void View::OnTimerStopped(Timer&) {
  SetAlpha(fadeInfo.target);
  visibility = fadeInfo.isFadeIn ? game::Visibility::Visible : game::Visibility::Hidden;
  Object().SetActive(visibility == game::Visibility::Visible);
}

engine::CanvasGroup& CanvasView::Group() const {
  auto* group = Object().GetComponent<engine::CanvasGroup>();
  if (!group) group = Object().AddComponent<engine::CanvasGroup>();
  return *group;
}

float CanvasView::Alpha() const { return Group().Alpha(); }

void CanvasView::SetAlpha(float alpha) { Group().SetAlpha(alpha); }

void CanvasView::SetVisibility(bool show) {
  // Set before the fade, so a view fading out stops blocking input at once.
  Group().SetBlocksRaycasts(show);
  View::SetVisibility(show);
}

}  // namespace game
