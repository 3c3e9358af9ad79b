// The object pool: the start-up fill, lending, returning and the sweep
// before scene loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/world.h"
#include "game/core/object_pool.h"
#include "game/core/ui_splash_screen.h"
#include "support/world_fixture.h"

namespace {

using kesto_test::WorldTest;

// Counts its resets as well as clearing the value, so a test can tell one reset from two.
class Resettable final : public engine::Component, public game::IResetToDefaults {
 public:
  int resets = 0;
  int value = 0;
  void ResetToDefaults() override {
    ++resets;
    value = 0;
  }
};

// A screen animator whose exit ends when the test says so.
class FakeScreen final : public engine::Component, public game::IPoolScreenAnimator {
 public:
  // Kept instead of run, which leaves the return half done until the test calls it.
  game::PoolExitCallback pending;
  int returned_back = 0;
  void ExecuteExitAnim(game::PoolExitCallback cb, float, float) override { pending = std::move(cb); }
  void UIElementReturnedBack() override { ++returned_back; }
};

// SetUp makes the pool and its lists but does not call Init, so a test can still add paths or
// change the copies per frame before it starts the fill.
class PoolTest : public WorldTest {
 protected:
  void SetUp() override {
    world.RegisterTemplate("Prefabs/Block", [](engine::SceneObject& r) {
      r.SetTag("EnvBlock");
      r.AddComponent<Resettable>();
      // The child carries a Resettable of its own, to show that a return resets more than the
      // root.
      r.GetWorld().CreateObject("part", &r.GetTransform()).AddComponent<Resettable>();
    });
    world.RegisterTemplate("Prefabs/Once", [](engine::SceneObject& r) { r.SetTag("FX"); });
    world.RegisterTemplate("Prefabs/Parked", [](engine::SceneObject& r) { r.SetTag("Misc"); });
    world.RegisterTemplate("Prefabs/Sticky", [](engine::SceneObject& r) { r.SetTag("Misc"); });
    world.RegisterTemplate("Prefabs/_UI/UI_Screen", [](engine::SceneObject& r) {
      r.SetTag("UI");
      r.AddComponent<FakeScreen>();
    });
    auto& o = world.CreateObject("pool");
    pool = o.AddComponent<game::ObjectPool>();
    // The first number is how many copies the fill makes, here 3 + 1 + 1 + 1 + 1 = 7 in all. The
    // flags set on the next three lines are, in order, destroy on return, park far away while
    // active, and leave alone in the sweep.
    Add("Prefabs/Block", "Block", "EnvBlock", {3, false, false, false});
    Add("Prefabs/Once", "Once", "FX", {1, true, false, false});
    Add("Prefabs/Parked", "Parked", "Misc", {1, false, true, false});
    Add("Prefabs/Sticky", "Sticky", "Misc", {1, false, false, true});
    Add("Prefabs/_UI/UI_Screen", "UI_Screen", "UI", {1, false, false, false});
  }
  // The two lists are matched by index, so a path and its details must be pushed together.
  void Add(const std::string& path, const std::string& name, const std::string& tag, game::PoolItemSettings s) {
    pool->assetPaths.push_back(path);
    pool->assetDetails.push_back({s, name, tag});
  }
  // Ten frames are ample for the seven copies of SetUp. A failed ASSERT here leaves only this
  // helper, and the calling test runs on.
  void Fill() {
    pool->Init([this] { called_back = world.GetTime().frame_count; });
    Step(10);
    ASSERT_TRUE(pool->FillFinished());
  }
  game::ObjectPool* pool = nullptr;
  // Stays at -1 until the fill calls back, a value no frame count takes.
  long long called_back = -1;
};

TEST_F(PoolTest, FillMakesOneCopyPerFrameAsInactiveChildren) {
  // No time to spare in a frame: each copy takes a frame of its own.
  pool->fillCopiesPerFrame = 1;
  pool->Init([this] { called_back = world.GetTime().frame_count; });
  EXPECT_EQ(pool->CopyCount(), 1u);  // the first copy is made inside Init
  Step();
  EXPECT_EQ(pool->CopyCount(), 2u);
  Step();
  EXPECT_EQ(pool->CopyCount(), 3u);  // three frames for the three blocks
  Step(10);
  // Three blocks plus one copy of each of the four other items.
  EXPECT_EQ(pool->CopyCount(), 7u);
  EXPECT_EQ(pool->IdleCount("EnvBlock", "Block"), 3u);
  // This includes the Parked copy: the far position is given on return, not by the fill.
  for (engine::Transform* c : pool->GetTransform().Children()) {
    EXPECT_FALSE(c->Object().ActiveSelf());
    EXPECT_EQ(c->LocalPosition(), glm::vec3(0));
  }
  EXPECT_GT(called_back, 0);
}

// Copies per frame follow the pool's share: once a frame's share is made
// the next copy waits for the next frame; with a share larger than the fill
// the whole fill (every set) happens inside Init, and so does the callback.
struct FillShare {
  int copiesPerFrame;
  std::size_t afterInit;  // copies made inside Init, of 10
};
class PoolFillShareTest : public PoolTest, public ::testing::WithParamInterface<FillShare> {};

TEST_P(PoolFillShareTest, FillMakesAsManyCopiesAFrameAsItsShareOfTheFrameAllows) {
  world.RegisterTemplate("Prefabs/Slow", [](engine::SceneObject& r) { r.SetTag("EnvBlock"); });
  // Three more copies bring the fill to 7 + 3 = 10, the total the shares are measured against.
  Add("Prefabs/Slow", "Slow", "EnvBlock", {3, false, false, false});
  // Must be set before Init, which already makes the first frame's share.
  pool->fillCopiesPerFrame = GetParam().copiesPerFrame;
  const long long start = Frame();
  pool->Init([this] { called_back = Frame(); });
  EXPECT_EQ(pool->CopyCount(), GetParam().afterInit);
  // With a share of 8, two of the 10 copies are still to come, so the fill must not report itself
  // finished yet.
  EXPECT_EQ(pool->FillFinished(), GetParam().afterInit == 10u);
  Step(3);
  EXPECT_EQ(pool->CopyCount(), 10u);
  EXPECT_EQ(pool->IdleCount("EnvBlock", "Block"), 3u);
  EXPECT_EQ(pool->IdleCount("EnvBlock", "Slow"), 3u);
  ASSERT_TRUE(pool->FillFinished());
  if (GetParam().afterInit == 10u) {
    // The callback ran before any frame was stepped. The short share ends in a later frame, so it
    // is not held to this.
    EXPECT_EQ(called_back, start);
  }
}
// The short share: eight copies inside Init, the other two on the next frame.
INSTANTIATE_TEST_SUITE_P(Shares, PoolFillShareTest, ::testing::Values(FillShare{8, 8u}, FillShare{1000, 10u}),
                         [](const ::testing::TestParamInfo<FillShare>& i) {
                           // The names are plain letters because gtest accepts no spaces or
                           // punctuation in them.
                           return i.param.afterInit == 10u ? std::string("TimeToSpare") : std::string("ShortShare");
                         });

TEST_F(PoolTest, LendingBeyondTheIdleCopiesMakesMoreThatReturnToTheSameSet) {
  Fill();
  std::vector<engine::SceneObject*> lent;
  // Three blocks are idle, so the fourth request has to make a copy, taking the total from 7 to 8.
  for (int i = 0; i < 4; ++i) lent.push_back(pool->GetItemFromPool(game::Tags::GameTags::EnvBlock, "Block"));
  for (auto* o : lent) {
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->ActiveInHierarchy());
    // The name matters beyond looks: a return finds the set by it, and a renamed copy finds none.
    EXPECT_EQ(o->Name(), "Block");
  }
  EXPECT_EQ(pool->CopyCount(), 8u);
  for (auto* o : lent) pool->ReturnItemToPool(o);
  // The extra copy stays in the set, which is not cut back to its first three.
  EXPECT_EQ(pool->IdleCount("EnvBlock", "Block"), 4u);
}

TEST_F(PoolTest, ReturningResetsTheItemAndItsActiveChildren) {
  Fill();
  auto* o = pool->GetItemFromPool("EnvBlock", "Block");
  o->GetComponent<Resettable>()->value = 5;
  int callbacks = 0;
  pool->ReturnItemToPool(o, [&] { ++callbacks; });
  EXPECT_EQ(o->GetComponent<Resettable>()->value, 0);
  EXPECT_EQ(o->GetComponentInChildren<Resettable>(true)->resets, 1);
  // Looks at the child directly, so the root's own reset cannot stand in for it.
  EXPECT_EQ(o->GetTransform().GetChild(0)->Object().GetComponent<Resettable>()->resets, 1);
  EXPECT_FALSE(o->ActiveSelf());
  // Returned twice: pooled once, no second callback, no second reset.
  pool->ReturnItemToPool(o, [&] { ++callbacks; });
  // The second return finds the copy already idle and does nothing, so the count stays at 1 and
  // the set does not gain a second entry for one object.
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(o->GetComponent<Resettable>()->resets, 1);
  EXPECT_EQ(pool->IdleCount("EnvBlock", "Block"), 3u);
}

TEST_F(PoolTest, ActionOnReturnRunsWhenNoCallbackIsGiven) {
  Fill();
  int actions = 0;
  auto* o = pool->GetItemFromPool("EnvBlock", "Block", [&] { ++actions; });
  pool->ReturnItemToPool(o);
  EXPECT_EQ(actions, 1);
  o = pool->GetItemFromPool("EnvBlock", "Block", [&] { ++actions; });
  // Even an empty lambda counts as a callback, so the action given when lending is not run.
  pool->ReturnItemToPool(o, [] {});
  EXPECT_EQ(actions, 1);  // a callback takes precedence
}

TEST_F(PoolTest, SingleUseCopiesAreDestroyed) {
  Fill();
  auto* o = pool->GetItemFromPool("FX", "Once");
  // Taken after the lend, so the difference of one below comes from the return alone.
  const auto before = pool->CopyCount();
  pool->ReturnItemToPool(o);
  // No frame is stepped in between: the copy must be dead by the time ReturnItemToPool is back.
  EXPECT_FALSE(o->IsAlive());
  EXPECT_EQ(pool->CopyCount(), before - 1);
}

TEST_F(PoolTest, ParkedCopiesStayActiveFarAway) {
  Fill();
  auto* o = pool->GetItemFromPool("Misc", "Parked");
  pool->ReturnItemToPool(o);
  EXPECT_TRUE(o->ActiveSelf());
  EXPECT_EQ(o->GetTransform().LocalPosition(), glm::vec3(10000, 10000, -10000));
  // Only one copy was filled, so getting the same pointer again shows that a parked copy counts as
  // idle though it is active.
  EXPECT_EQ(pool->GetItemFromPool("Misc", "Parked"), o);
}

TEST_F(PoolTest, SweepTakesBackActiveCopiesButNotForcedOrInactiveOnes) {
  Fill();
  auto* block = pool->GetItemFromPool("EnvBlock", "Block");
  auto* sticky = pool->GetItemFromPool("Misc", "Sticky");
  auto* asleep = pool->GetItemFromPool("EnvBlock", "Block");
  // Switched off by hand and never returned, so it is inactive but still lent.
  asleep->SetActive(false);
  auto& elsewhere = world.CreateObject("level");
  // Moved out from under the pool, so the sweep can find it only by the pool's own record, and
  // must also put it back under the pool.
  block->GetTransform().SetParent(&elsewhere.GetTransform());
  pool->DisablePoolItems();
  EXPECT_FALSE(block->ActiveSelf());
  EXPECT_EQ(block->GetTransform().Parent(), &pool->GetTransform());
  EXPECT_TRUE(sticky->ActiveSelf());
  // The sweep passes over inactive copies without marking them idle; this one remains on loan.
  EXPECT_FALSE(pool->IsIdle(*asleep));
}

TEST_F(PoolTest, SweepDropsCopiesDestroyedBehindItsBack) {
  Fill();
  auto* o = pool->GetItemFromPool("EnvBlock", "Block");
  world.Destroy(*o);
  // The frame lets the destroy finish before the sweep meets the entry.
  Step();
  // The destroyed copy is still counted here. Its entry goes only when the sweep runs, hence one
  // less afterwards.
  const auto before = pool->CopyCount();
  pool->DisablePoolItems();
  EXPECT_EQ(pool->CopyCount(), before - 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Reference null!! @ index: "));
}

TEST_F(PoolTest, ScreensGoBackOnlyAfterTheirExitAnimation) {
  Fill();
  auto* screen = pool->GetItemFromPool("UI", "UI_Screen");
  int callbacks = 0;
  pool->ReturnItemToPool(screen, [&] { ++callbacks; });
  auto* anim = screen->GetComponent<FakeScreen>();
  // While the exit animation is pending the screen is neither idle nor switched off, so it cannot
  // be lent again in the middle of it.
  EXPECT_EQ(pool->IdleCount("UI", "UI_Screen"), 0u);
  EXPECT_TRUE(screen->ActiveSelf());
  // Stops the test here if the pool handed over no callback, as the next line calls it.
  ASSERT_TRUE(anim->pending);
  // Ends the animation, which completes the return at once: the set gets the screen back, the
  // caller's callback runs and the animator is told.
  anim->pending();
  EXPECT_EQ(pool->IdleCount("UI", "UI_Screen"), 1u);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(anim->returned_back, 1);
}

TEST_F(PoolTest, UnknownRequestsAndForeignReturnsAreHandled) {
  Fill();
  EXPECT_EQ(pool->GetItemFromPool("Nope", "Block"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Tag Name does not exist"));
  EXPECT_EQ(pool->GetItemFromPool("EnvBlock", "Nope"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Item Name does not exist: Nope"));
  auto& stranger = world.CreateObject("stranger");
  pool->ReturnItemToPool(&stranger);
  // An object the pool did not make is destroyed, not adopted into a set.
  EXPECT_FALSE(stranger.IsAlive());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "did not come from it"));
  // Null must simply be tolerated; nothing is checked after it.
  pool->ReturnItemToPool(nullptr);
  // A lent copy renamed so that no set matches.
  auto* o = pool->GetItemFromPool("EnvBlock", "Block");
  // The pool still knows this copy as its own, so it takes a different path from the stranger: the
  // lookup by name fails, and the copy is destroyed with another warning.
  o->SetName("Renamed");
  pool->ReturnItemToPool(o);
  EXPECT_FALSE(o->IsAlive());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "has no pool set"));
}

TEST_F(PoolTest, PathWithoutItemSettingsIsSkipped) {
  pool->assetPaths.push_back("Prefabs/Missing");
  // The entry keeps its place in the list so that the indexes still match, but it has no settings.
  // Fill() then also shows that skipping it does not hold up the end of the fill.
  pool->assetDetails.push_back({std::nullopt, "Missing", "Misc"});
  Fill();
  EXPECT_EQ(pool->GetItemFromPool("Misc", "Missing"), nullptr);
}

}  // namespace

namespace {

// Copies past a set's start-up count are made once the main scene is up, a
// few a frame, and lent only after the start-up ones.
class PoolIdleFillTest : public kesto_test::WorldTest {
 protected:
  void SetUp() override {
    world.RegisterTemplate("Prefabs/Tile", [](engine::SceneObject& r) { r.SetTag("EnvBlock"); });
    world.RegisterScene("MainLevel", [](engine::World&) {});
  }
  // Kept apart from SetUp so that the test decides when the pool starts, before the main scene is
  // loaded.
  void StartPool() {
    engine::SceneObject& o = world.CreateObject("pool");
    o.SetPersistent();  // as the game's managers: it outlives scene loads
    pool = o.AddComponent<game::ObjectPool>();
    pool->idleFillCopiesPerFrame = 2;
    game::PoolItemSettings s;
    s.minCount = 3;
    // A total, not an extra: 3 copies at start-up and 5 later make 8.
    s.idleCount = 8;
    pool->assetPaths.push_back("Prefabs/Tile");
    pool->assetDetails.push_back({s, "Tile", "EnvBlock"});
    pool->Init(nullptr);
    Step();
    ASSERT_TRUE(pool->FillFinished());
  }
  std::size_t Copies() const { return pool->CopyCount("EnvBlock", "Tile"); }
  game::ObjectPool* pool = nullptr;
};

TEST_F(PoolIdleFillTest, TheRestComesAFewAFrameOnceTheMainSceneIsUpAndIsLentLast) {
  StartPool();
  // Before the main scene: the start-up count only.
  Step(5);
  EXPECT_EQ(Copies(), 3u);
  std::vector<engine::SceneObject*> startUp;
  // Remembers which copies are the start-up ones while no others exist.
  for (engine::Transform* c : pool->GetTransform().Children()) startUp.push_back(&c->Object());
  ASSERT_EQ(startUp.size(), 3u);

  world.LoadSceneNow("MainLevel");
  // Read after the load, so the limit of two is measured from frame to frame only.
  std::size_t last = Copies();
  for (int i = 0; i < 10; ++i) {
    Step();
    // Five copies at two a frame need at least three frames, and the loop gives ten. The counts
    // are unsigned, so a falling count would wrap to a huge number and fail as well.
    EXPECT_LE(Copies() - last, 2u) << "frame " << i;
    last = Copies();
  }
  EXPECT_EQ(Copies(), 8u);
  EXPECT_EQ(pool->IdleCount("EnvBlock", "Tile"), 8u);
  // The start-up copies go out first, as they did before the rest existed.
  std::vector<engine::SceneObject*> lent;
  for (int i = 0; i < 3; ++i) lent.push_back(pool->GetItemFromPool("EnvBlock", "Tile"));
  // Sorted by address on both sides, as the test fixes which copies are lent first but not their
  // order among themselves.
  std::sort(lent.begin(), lent.end());
  std::sort(startUp.begin(), startUp.end());
  EXPECT_EQ(lent, startUp);
  engine::SceneObject* fourth = pool->GetItemFromPool("EnvBlock", "Tile");
  ASSERT_NE(fourth, nullptr);
  // With the three start-up copies out, the next one lent must come from the later five.
  EXPECT_EQ(std::find(startUp.begin(), startUp.end(), fourth), startUp.end());
  EXPECT_EQ(Copies(), 8u);  // nothing new made to lend them
}

}  // namespace
