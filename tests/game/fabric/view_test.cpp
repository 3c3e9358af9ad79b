// Views of the view framework: binding once the data store is ready,
// waiting for view models, fading on the framework's timer.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "game/fabric/database.h"
#include "game/fabric/fabric.h"
#include "game/fabric/time_manager.h"
#include "support/world_fixture.h"

namespace {

using game::FabricFacade;
using game::FabricRetailer;
using game::Visibility;

// A view model that turns ready only when a test calls MakeReady, because its own initialisation
// does nothing. That lets a test look at a view between the registration of its model and the
// model's readiness.
class LevelModel final : public game::ViewModel {
 public:
  void MakeReady() { OnInitializationComplete(); }

 protected:
  void InitializeViewModel() override {}
  void DisposeUnmanaged() override {}
};

class PanelView final : public game::CanvasView {
 public:
  bool wantsLevel = false;
  LevelModel* level = nullptr;
  int readyCalls = 0;
  // Static, so the count outlives destroyed views and sums over several of them. It also carries
  // over from test to test, which is why SetUp sets it back to zero.
  static inline int managedDisposals = 0;

 protected:
  void OnInitialization(FabricRetailer& r) override {
    // Read while the view is being initialised, so the flag has to be set before the view binds.
    if (wantsLevel) level = WaitViewModel<LevelModel>(r);
  }
  // The cast is unchecked: it holds as long as LevelModel is the only kind of model registered in
  // these tests.
  void OnViewModelAdded(game::IViewModel& vm) override { level = static_cast<LevelModel*>(&vm); }
  void OnViewModelsReady() override { ++readyCalls; }
  void DisposeManaged() override { ++managedDisposals; }
};

class ViewTest : public kesto_test::WorldTest {
 protected:
  void SetUp() override { PanelView::managedDisposals = 0; }
  // The fields are set after AddComponent but before the next Step, so a view that binds in that
  // step already sees its start visibility and its wish for a model.
  PanelView& MakeView(Visibility start = Visibility::Visible, bool wantsLevel = false) {
    auto& o = world.CreateObject("Panel");
    auto* v = o.AddComponent<PanelView>();
    v->visibility = start;
    v->wantsLevel = wantsLevel;
    return *v;
  }
  // The store ready and the view bound (views bind before their first frame).
  PanelView& BoundView(Visibility start = Visibility::Visible) {
    game::Database::Initialize(nullptr);
    PanelView& v = MakeView(start);
    Step(1);
    EXPECT_TRUE(FabricFacade::IsBound(v));
    return v;
  }
  float Alpha(const PanelView& v) { return v.Object().GetComponent<engine::CanvasGroup>()->Alpha(); }
};

TEST_F(ViewTest, ViewBindsOnlyOnceTheDataStoreIsReady) {
  PanelView& v = MakeView();
  int announced = 0;
  FabricFacade::viewAdded().Add(this, [&](game::IView& added) {
    EXPECT_EQ(&added, &v);
    // Announced before it is initialised.
    EXPECT_FALSE(v.IsInitialized());
    ++announced;
  });
  Step(2);
  EXPECT_FALSE(FabricFacade::IsBound(v));
  EXPECT_EQ(v.readyCalls, 0);
  // No Step follows: the view made earlier is bound, announced and ready by the time Initialize
  // returns.
  game::Database::Initialize(nullptr);
  EXPECT_TRUE(FabricFacade::IsBound(v));
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(v.readyCalls, 1);
  EXPECT_EQ(FabricFacade::GetViews<PanelView>(), (std::vector<PanelView*>{&v}));
}

TEST_F(ViewTest, ViewIsReadyOnlyOnceItsViewModelIsRegisteredAndReady) {
  game::Database::Initialize(nullptr);
  PanelView& v = MakeView(Visibility::Visible, true);
  Step(1);
  ASSERT_TRUE(v.IsInitialized());
  EXPECT_EQ(v.readyCalls, 0);
  EXPECT_EQ(v.AwaitedViewModelCount(), 1);
  LevelModel level;
  // Registering hands the model to the view at once, through OnViewModelAdded, but does not make
  // the view ready. That takes MakeReady, which also brings the awaited count from 1 to 0.
  FabricFacade::Retailer().AddViewModel(level);
  EXPECT_EQ(v.level, &level);
  EXPECT_EQ(v.readyCalls, 0);
  level.MakeReady();
  EXPECT_EQ(v.readyCalls, 1);
  EXPECT_EQ(v.AwaitedViewModelCount(), 0);
}

TEST_F(ViewTest, HiddenStartValueStartsTransparentAndInactive) {
  PanelView& v = BoundView(Visibility::Hidden);
  EXPECT_FLOAT_EQ(Alpha(v), 0.0f);
  EXPECT_FALSE(v.Object().ActiveSelf());
  EXPECT_EQ(v.Visibility(), Visibility::Hidden);
}

TEST_F(ViewTest, FadeInRunsLinearlyOverTheFadingDurationOnPhysicsSteps) {
  PanelView& v = BoundView(Visibility::Hidden);
  int changes = 0;
  v.visibilityChanged.Add(this, [&](game::View&) { ++changes; });
  v.SetVisibility(true);
  // The object is active from the start of the fade, while the visibility is still FadingIn, and
  // the change is raised during the call.
  EXPECT_TRUE(v.Object().ActiveSelf());
  EXPECT_EQ(v.Visibility(), Visibility::FadingIn);
  EXPECT_EQ(changes, 1);
  // Half a second: 25 physics steps of 0.02 s, half way.
  StepSeconds(0.5);
  EXPECT_NEAR(Alpha(v), 0.5f, 0.03f);
  EXPECT_EQ(v.Visibility(), Visibility::FadingIn);
  // 1.1 s in all, past the end of a fade that was half way at 0.5 s, so alpha must stop at exactly
  // 1.
  StepSeconds(0.6);
  EXPECT_FLOAT_EQ(Alpha(v), 1.0f);
  EXPECT_EQ(v.Visibility(), Visibility::Visible);
  EXPECT_TRUE(v.Object().ActiveSelf());
}

TEST_F(ViewTest, ShowingTwiceDuringAFadeInChangesNothing) {
  PanelView& v = BoundView(Visibility::Hidden);
  int changes = 0;
  v.visibilityChanged.Add(this, [&](game::View&) { ++changes; });
  v.SetVisibility(true);
  StepSeconds(0.3);
  const float before = Alpha(v);
  // About 0.3 by now, far enough from zero that a fade restarted by the second call would show as
  // a drop in alpha.
  EXPECT_GT(before, 0.2f);
  v.SetVisibility(true);
  EXPECT_FLOAT_EQ(Alpha(v), before);
  EXPECT_EQ(v.Visibility(), Visibility::FadingIn);
  EXPECT_EQ(changes, 1);
  StepSeconds(0.2);
  EXPECT_GT(Alpha(v), before);  // the same fade goes on
}

TEST_F(ViewTest, HidingDuringAFadeInSnapsToItsEndThenFadesOut) {
  PanelView& v = BoundView(Visibility::Hidden);
  v.SetVisibility(true);
  StepSeconds(0.3);
  // Alpha must still be well short of 1 here, or the snap to 1 checked below would prove nothing.
  ASSERT_LT(Alpha(v), 0.9f);
  int changes = 0;
  // Subscribed after the fade-in began, so the one change counted is the switch to FadingOut.
  v.visibilityChanged.Add(this, [&](game::View&) { ++changes; });
  v.SetVisibility(false);
  EXPECT_EQ(changes, 1);
  EXPECT_FLOAT_EQ(v.GetFadeInfo().source, 1.0f);
  EXPECT_FLOAT_EQ(v.GetFadeInfo().target, 0.0f);
  EXPECT_FALSE(v.GetFadeInfo().isFadeIn);
  EXPECT_FLOAT_EQ(Alpha(v), 1.0f);
  EXPECT_EQ(v.Visibility(), Visibility::FadingOut);
  EXPECT_TRUE(v.Object().ActiveSelf());
  // The fade-out starts from 1 after the snap, not from 0.3, so it needs its whole duration. Only
  // at its end is the object deactivated.
  StepSeconds(1.1);
  EXPECT_FLOAT_EQ(Alpha(v), 0.0f);
  EXPECT_EQ(v.Visibility(), Visibility::Hidden);
  EXPECT_FALSE(v.Object().ActiveSelf());
}

TEST_F(ViewTest, ShowingAVisibleIdleViewChangesNothing) {
  PanelView& v = BoundView(Visibility::Visible);
  int changes = 0;
  v.visibilityChanged.Add(this, [&](game::View&) { ++changes; });
  v.SetVisibility(true);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(v.Visibility(), Visibility::Visible);
}

TEST_F(ViewTest, FadeStandsStillWhileTheTimeScaleIsZero) {
  PanelView& v = BoundView(Visibility::Visible);
  v.SetVisibility(false);
  StepSeconds(0.2);
  const float before = Alpha(v);
  ASSERT_LT(before, 1.0f);
  engine::Time::SetTimeScale(0.0f);
  // Long enough to finish the fade twice over if it ran on unscaled time.
  StepSeconds(2.0);
  EXPECT_FLOAT_EQ(Alpha(v), before);
  EXPECT_EQ(v.Visibility(), Visibility::FadingOut);
  engine::Time::SetTimeScale(1.0f);
  // With the 0.2 s before the pause this makes 1.2 s of scaled time, enough to end the fade.
  StepSeconds(1.0);
  EXPECT_EQ(v.Visibility(), Visibility::Hidden);
}

TEST_F(ViewTest, CanvasViewBlocksRaycastsOnlyWhileShown) {
  PanelView& v = BoundView(Visibility::Visible);
  auto* group = v.Object().GetComponent<engine::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  // Raycasts are switched within the call, not at the end of the fade: no Step runs between either
  // call and its check.
  v.SetVisibility(false);
  EXPECT_FALSE(group->BlocksRaycasts());
  v.SetVisibility(true);
  EXPECT_TRUE(group->BlocksRaycasts());
}

TEST_F(ViewTest, ZeroFadingDurationAppliesTheEndAtOnce) {
  PanelView& v = BoundView(Visibility::Visible);
  v.fadingDuration = 0.0f;
  // Everything below holds without a Step, so a zero duration does not wait for the timer.
  v.SetVisibility(false);
  EXPECT_EQ(v.Visibility(), Visibility::Hidden);
  EXPECT_FALSE(v.Object().ActiveSelf());
  EXPECT_FLOAT_EQ(Alpha(v), 0.0f);
}

TEST_F(ViewTest, DestroyedViewIsUnboundAndItsTimerLeavesTheManager) {
  PanelView& v = BoundView(Visibility::Visible);
  v.SetVisibility(false);
  // Two frames leave the fade unfinished, so its timer is still registered when the view is
  // destroyed.
  Step(2);
  ASSERT_NE(game::TimeManager::Existing(), nullptr);
  EXPECT_EQ(game::TimeManager::Existing()->TimerCount(), 1u);
  world.Destroy(v.Object());
  Step(1);
  EXPECT_TRUE(FabricFacade::GetViews<PanelView>().empty());
  EXPECT_EQ(game::TimeManager::Existing()->TimerCount(), 0u);
}

TEST_F(ViewTest, DisposingTheFabricDisposesEveryBoundViewOnce) {
  PanelView& a = BoundView();
  PanelView& b = MakeView();
  Step(1);
  FabricFacade::Dispose();
  EXPECT_TRUE(a.IsDisposed());
  EXPECT_TRUE(b.IsDisposed());
  EXPECT_EQ(PanelView::managedDisposals, 2);
  EXPECT_TRUE(FabricFacade::GetViews<PanelView>().empty());
  // The views' objects outlive the fabric's disposal. Destroying one afterwards must not dispose
  // its view again, so the count stays at 2.
  world.Destroy(a.Object());
  Step(1);
  EXPECT_EQ(PanelView::managedDisposals, 2);
}

}  // namespace
