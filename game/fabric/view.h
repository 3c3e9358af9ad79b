#pragma once
// Views of the view framework: screen components that bind to the registry
// once the data store is ready, wait for their view models and fade in and
// out on the framework's timer.
#include <memory>
#include <typeinfo>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/fabric/timer.h"
#include "game/fabric/view_model_awaiter.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class FabricRetailer;
class IViewModel;

enum class Visibility { Hidden = 0, FadingIn = 1, Visible = 2, FadingOut = 3 };

struct FadeInfo {
  float source = 0.0f;
  float target = 0.0f;  // 1 for a fade-in, 0 for a fade-out
  bool isFadeIn = false;
};

class IView {
 public:
  virtual ~IView() = default;
  virtual game::Visibility Visibility() const = 0;
  virtual void Initialize(FabricRetailer& retailer) = 0;
  virtual void SetVisibility(bool show) = 0;
  virtual void Dispose() = 0;
};

class View : public engine::Component, public IView {
 public:
  using ViewEvent = engine::Event<View&>;

  // Editor values.
  float fadingDuration = 1.0f;
  // The start value; the state of the view from then on.
  game::Visibility visibility = game::Visibility::Visible;

  // Raised when a fade begins.
  ViewEvent visibilityChanged;

  game::Visibility Visibility() const override { return visibility; }
  void Initialize(FabricRetailer& retailer) override;
  void Dispose() override;
  virtual float Alpha() const { return alpha_; }
  virtual void SetAlpha(float alpha) { alpha_ = alpha; }
  // Fades in or out over fadingDuration. During a fade the same direction
  // changes nothing and the other direction first snaps to the running
  // fade's end. Before the view is bound the state is set at once.
  void SetVisibility(bool show) override;

  bool IsInitialized() const { return timer != nullptr; }
  bool IsDisposed() const { return disposed; }
  int AwaitedViewModelCount() const { return awaiter_.Count(); }
  const FadeInfo& GetFadeInfo() const { return fadeInfo; }

  void OnStart() override;
  void OnDestroy() override;

 protected:
  // Where the view asks for its view models (WaitViewModel).
  virtual void OnInitialization(FabricRetailer& retailer) = 0;
  // A view model this view waits for was registered.
  virtual void OnViewModelAdded(IViewModel& /*vm*/) {}
  virtual void OnViewModelsReady() = 0;
  virtual void DisposeManaged() = 0;
  virtual void DisposeUnmanaged();

  template <typename T>
  T* WaitViewModel(FabricRetailer& retailer) {
    return static_cast<T*>(awaiter_.Wait(retailer, typeid(T)));
  }

  std::unique_ptr<Timer> timer;
  FadeInfo fadeInfo;
  bool disposed = false;

 private:
  void OnTimerTicked(Timer& t);
  void OnTimerStopped(Timer& t);
  void ApplyAtOnce(bool show);

  ViewModelAwaiter awaiter_;
  float alpha_ = 1.0f;
};

// A view whose alpha is its object's canvas group (added when missing).
class CanvasView : public View {
 public:
  float Alpha() const override;
  void SetAlpha(float alpha) override;
  // Raycasts are blocked only while shown.
  void SetVisibility(bool show) override;

 protected:
  void OnInitialization(FabricRetailer&) override {}
  void OnViewModelsReady() override {}

 private:
  engine::CanvasGroup& Group() const;
};

}  // namespace game
