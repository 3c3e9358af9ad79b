// The coin and currency widgets: the coin panel's texts, callback and
// payout of 30 flying coins, the video offer, the balance widget's count-up,
// the gem burst and the gem reward pop-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "game/core/object_pool.h"
#include "game/data/virtual_storage.h"
#include "game/fabric/database.h"
#include "game/fabric/fabric.h"
#include "game/ui/ui_animator.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_coin_dynamic.h"
#include "game/ui/ui_coins_panel.h"
#include "game/ui/ui_currency_reader.h"
#include "game/ui/ui_gem_fragments.h"
#include "game/ui/ui_virtual_currency_reward.h"
#include "tests/game/data/save_test_support.h"

namespace {

using game::KESTOVirtualStorage::VirtualAssets;
using game::KESTOVirtualStorage::VirtualStorage;

// Stops the build, not just a test, if the panel is no longer a View. The binding and visibility
// checks below rely on that base.
static_assert(std::is_base_of_v<game::View, game::UICoinsPanel>);

// Replaces the panel's offer hook with a counter, so a test can tell how often an offer was
// reported without needing a real screen.
class TestCoinsPanel final : public game::UICoinsPanel {
 public:
  int offersReported = 0;
  void OnRVButtonShowed() override { ++offersReported; }
};

class CoinWidgetsTest : public kesto_test::SaveDataTest {
 protected:
  // The order matters: the templates are registered first, the pool is then given their paths and
  // filled, and only after that are the storage and the database initialised. The panels used by
  // the tests come from this pool.
  void SetUp() override {
    SaveDataTest::SetUp();
    game::RegisterCoinDynamicTemplate(world);
    game::RegisterVirtualCurrencyRewardTemplate(world);
    world.RegisterTemplate("Prefabs/_UI/UI_TestCoins", [](engine::SceneObject& root) {
      root.SetTag("UI");
      game::ui::MakeCanvas(root, 20);
      auto* panel = root.AddComponent<TestCoinsPanel>();
      // The layout is built for the counting subclass added just above, so the texts and objects
      // the tests look at belong to the same instance that counts the offers.
      game::UICoinsPanel::BuildLayout(root, *panel);
    });
    auto& o = world.CreateObject("pool");
    pool = o.AddComponent<game::ObjectPool>();
    // Adds one entry to each of two parallel lists. Entry i of the paths belongs to entry i of the
    // details, so both pushes have to stay together. The path carries the folder prefix, while the
    // details carry the bare name that the tests later use to ask for the item.
    auto add = [&](const char* name, int count) {
      pool->assetPaths.push_back(std::string("Prefabs/_UI/") + name);
      pool->assetDetails.push_back({game::PoolItemSettings{count, false, false, false}, name, "UI"});
    };
    // Thirty copies match the thirty coins of one payout, so an idle count of 30 means that no
    // coin is out. Several tests compare against this number.
    add("UI_CoinDynamic", 30);
    add("UI_TestCoins", 1);
    add("UI_VirtualCurrencyReward", 1);
    pool->Init(nullptr);
    // The pool fills over several steps. The loop ends as soon as it reports that it is done and
    // gives up after ten, so a pool that never finishes fails the assertion below instead of
    // hanging.
    for (int i = 0; i < 10 && !pool->FillFinished(); ++i) Step();
    ASSERT_TRUE(pool->FillFinished());
    VirtualAssets assets;
    VirtualStorage::Initialize(assets);
    game::Database::Initialize(nullptr);
  }

  TestCoinsPanel& OpenPanel() {
    engine::SceneObject* s = pool->GetItemFromPool("UI", "UI_TestCoins");
    EXPECT_NE(s, nullptr);
    return *s->GetComponent<TestCoinsPanel>();
  }
  // Builds the texts and the amount from the same number: 120 gives the text "+120" and a gain of
  // 120. Fields not set here keep their defaults, and tests that need an offer or a callback add
  // them before Init.
  static std::shared_ptr<game::ScoreCoinsDetails> Details(int coins) {
    auto cd = std::make_shared<game::ScoreCoinsDetails>();
    cd->ScoreText = "你的成绩\n" + std::to_string(coins);
    cd->CoinsText = "+" + std::to_string(coins);
    cd->totalCoinsGained = coins;
    return cd;
  }
  std::size_t IdleCoins() const { return pool->IdleCount("UI", "UI_CoinDynamic"); }
  // Coins lent and hanging under the panel.
  static std::vector<engine::SceneObject*> CoinsUnder(engine::SceneObject& panel) {
    std::vector<engine::SceneObject*> out;
    for (auto* t : panel.GetTransform().Children())
      if (t->Object().GetComponent<game::UICoinDynamic>()) out.push_back(&t->Object());
    return out;
  }

  game::ObjectPool* pool = nullptr;
};

TEST_F(CoinWidgetsTest, PanelIsAViewBoundOnceTheStoreIsReadyAndShownAtOnce) {
  TestCoinsPanel& panel = OpenPanel();
  // The binding is checked one frame after the panel was lent, not in the same call.
  Step(1);
  EXPECT_TRUE(game::FabricFacade::IsBound(panel));
  EXPECT_EQ(panel.Visibility(), game::Visibility::Visible);
  EXPECT_TRUE(panel.Object().ActiveSelf());
}

// Init shows the texts, hides the offer and calls back 1.75 s later; the
// offer is reported only when the details allow it and the panel still
// holds them after the callback.
struct CallbackCase {
  const char* name;
  bool canShowRV;
  bool returnInCallback;
  int offers;
};
class PanelCallbackTest : public CoinWidgetsTest, public ::testing::WithParamInterface<CallbackCase> {};

TEST_P(PanelCallbackTest, CallsBackAfterItsWaitThenReportsTheOffer) {
  const CallbackCase c = GetParam();
  TestCoinsPanel& panel = OpenPanel();
  Step(1);
  auto cd = Details(0);
  cd->canShowRV = c.canShowRV;
  int calls = 0;
  cd->onAnimCompleteCB = [&] {
    ++calls;
    // Handing the panel back inside its own callback drops its details. The ReturnedInTheCallback
    // case therefore expects 0 offers although its details allow one.
    if (c.returnInCallback) pool->ReturnItemToPool(&panel.Object());
  };
  panel.Init(cd);
  EXPECT_EQ(panel.ScoreText->GetText(), "你的成绩\n0");
  EXPECT_EQ(panel.CoinsText->GetText(), "+0");
  EXPECT_TRUE(panel.ScoreText->Object().ActiveSelf());
  EXPECT_TRUE(panel.CoinsText->Object().ActiveSelf());
  EXPECT_FALSE(panel.RVObj->ActiveSelf());
  // The two steps lie on either side of the wait of 1.75 s: nothing at 1.7 s, exactly one call at
  // 1.8 s.
  StepSeconds(1.7);
  EXPECT_EQ(calls, 0);
  StepSeconds(0.1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(panel.offersReported, c.offers);
  // No coins of their own: a reward of 0 flies none (the subclass decides).
  EXPECT_EQ(IdleCoins(), 30u);
}

// The name of each case becomes the suffix of its test, so it has to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PanelCallbackTest,
                         ::testing::Values(CallbackCase{"OfferShown", true, false, 1},
                                           CallbackCase{"NoOffer", false, false, 0},
                                           CallbackCase{"ReturnedInTheCallback", true, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoinWidgetsTest, PanelReturnedBeforeItsWaitNeverCallsBack) {
  TestCoinsPanel& panel = OpenPanel();
  auto cd = Details(5);
  int calls = 0;
  cd->onAnimCompleteCB = [&] { ++calls; };
  panel.Init(cd);
  StepSeconds(0.5);
  pool->ReturnItemToPool(&panel.Object());
  EXPECT_EQ(panel.Details(), nullptr);
  // Parked: its texts are hidden for the next use.
  EXPECT_FALSE(panel.ScoreText->Object().ActiveSelf());
  // Brings the total to 2.5 s, well past the wait of 1.75 s, so a timer that survived the return
  // would have fired by now.
  StepSeconds(2.0);
  EXPECT_EQ(calls, 0);
}

// Follows one payout in time. With a delay of 0.5 s the burst has not played at 0.45 s and has
// played once at 0.55 s, while all 30 coins are still idle. By 0.8 s the first coins are out. The
// done callback comes only some time after the last coin has arrived.
TEST_F(CoinWidgetsTest, PayoutFliesThirtyCoinsFromTheCoinTextToTheBalanceAndReturnsThem) {
  TestCoinsPanel& panel = OpenPanel();
  Step(1);
  panel.Init(Details(120));
  int arrivals = 0;
  game::UICoinDynamic::EventOnUICoinAnim().Add(this, [&] { ++arrivals; });
  bool done = false;
  panel.StartRoutine(panel.ProcessCoinsCollect(0.5f, [&] { done = true; }));
  StepSeconds(0.45);
  EXPECT_EQ(panel.CoinsBurstFX->PlayCount(), 0);
  StepSeconds(0.1);
  EXPECT_EQ(panel.CoinsBurstFX->PlayCount(), 1);
  EXPECT_EQ(IdleCoins(), 30u);
  // The coin text sits at (60, -20) of the panel; the balance widget's pivot
  // 190 left of and 80 below the panel's upper-right corner.
  const glm::vec2 origin{60.0f, -20.0f};
  // Coordinates are measured from the panel's centre, so its upper-right corner is (540, 960) and
  // the balance lies at (350, 880).
  const glm::vec2 destination{540.0f - 190.0f, 960.0f - 80.0f};
  StepSeconds(0.25);
  auto first = CoinsUnder(panel.Object());
  ASSERT_FALSE(first.empty());
  // Every coin is placed as it is lent: check each one in its first frame.
  std::size_t checked = 0;
  for (int frame = 0; frame < 120 && checked < 30; ++frame) {
    for (engine::SceneObject* coin : CoinsUnder(panel.Object())) {
      auto& rt = engine::RectTransform::Of(*coin);
      const float scale = coin->GetTransform().LocalScale().x;
      EXPECT_GE(scale, 1.0f);
      EXPECT_LE(scale, 1.25f);
      EXPECT_EQ(rt.AnchorMin(), glm::vec2(0.5f));
      // With the origin at (60, -20), x has to stay between -140 and 350 and y between -30 and
      // 880. The extra 0.01 absorbs rounding.
      const glm::vec2 p = rt.AnchoredPosition();
      // On its way: between the spawn area and the balance.
      EXPECT_GE(p.x, origin.x - 200.0f - 0.01f);
      EXPECT_LE(p.x, destination.x + 0.01f);
      EXPECT_GE(p.y, origin.y - 10.0f - 0.01f);
      EXPECT_LE(p.y, destination.y + 0.01f);
    }
    // Coins now out plus coins already arrived gives the coins lent so far: with 22 idle and 3
    // arrived that is 8 + 3 = 11. Counting distinct objects would fall short, because a coin that
    // has arrived can be lent again. The sum is taken before the step, so the loop ends only after
    // the last coin has been looked at.
    checked = 30 - IdleCoins() + static_cast<std::size_t>(arrivals);
    Step(1);
  }
  EXPECT_EQ(checked, 30u);
  // All 30 lent within 30 waits of at most 0.05 s; each flies 0.5 to 0.55 s.
  StepSeconds(0.6);
  EXPECT_EQ(arrivals, 30);
  EXPECT_EQ(IdleCoins(), 30u);
  EXPECT_TRUE(CoinsUnder(panel.Object()).empty());
  // The routine still waits after the last arrival, so done must not be set yet. It has to follow
  // within the next second.
  EXPECT_FALSE(done);
  StepSeconds(1.0);
  EXPECT_TRUE(done);
}

TEST_F(CoinWidgetsTest, CoinsSpawnWithinTheSpreadOfTheCoinText) {
  TestCoinsPanel& panel = OpenPanel();
  Step(1);
  panel.Init(Details(10));
  panel.StartRoutine(panel.ProcessCoinsCollect(0.0f, nullptr));
  // Each coin is seen in the frame it is lent (a coin that arrived may be
  // lent again: new under the panel since the last frame).
  std::vector<const engine::SceneObject*> before;
  int lends = 0;
  // The limits start reversed, so the first coin sets all four of them.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (int frame = 0; frame < 200 && lends < 30; ++frame) {
    std::vector<const engine::SceneObject*> now;
    for (engine::SceneObject* coin : CoinsUnder(panel.Object())) {
      now.push_back(coin);
      // A coin that was under the panel in the last frame is still on the same flight and is not
      // counted twice. One that was absent for a frame and is back counts as a new lend, even if
      // it is the same object.
      if (std::find(before.begin(), before.end(), coin) != before.end()) continue;
      ++lends;
      // Subtracting the position of the coin text leaves the coin's offset within the spread.
      const glm::vec2 p = engine::RectTransform::Of(*coin).AnchoredPosition() - glm::vec2(60.0f, -20.0f);
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
    before = now;
    Step(1);
  }
  EXPECT_EQ(lends, 30);
  // Seen at the end of the frame it was lent in, a coin has had one frame of
  // an easeInSine flight: next to nothing.
  EXPECT_GE(minX, -200.0f);
  // Only the upper limits get an allowance, 1 in x and 2 in y. The balance lies to the right of
  // and above the whole spawn area, so the first frame of flight can only raise a coin's
  // coordinates.
  EXPECT_LE(maxX, 199.0f + 1.0f);
  EXPECT_GE(minY, -10.0f);
  EXPECT_LE(maxY, 9.0f + 2.0f);
  // And the spread is used, not a single point.
  EXPECT_GT(maxX - minX, 100.0f);
}

TEST_F(CoinWidgetsTest, CoinsInFlightFinishAfterThePanelIsReturnedAndNoMoreAreLent) {
  TestCoinsPanel& panel = OpenPanel();
  Step(1);
  panel.Init(Details(50));
  bool done = false;
  panel.StartRoutine(panel.ProcessCoinsCollect(0.0f, [&] { done = true; }));
  StepSeconds(0.5);
  // Thirty minus the idle ones is the number of coins in the air. The two assertions below make
  // sure the panel is returned in the middle of the payout, with some coins flying and not all of
  // them out at once.
  const std::size_t lent = 30 - IdleCoins();
  ASSERT_GT(lent, 0u);
  ASSERT_LT(lent, 30u);
  pool->ReturnItemToPool(&panel.Object());
  StepSeconds(2.0);
  EXPECT_EQ(IdleCoins(), 30u);
  // The payout routine ends with its panel, so its callback never comes. The coins finish on their
  // own, which is why all 30 are idle again.
  EXPECT_FALSE(done);
}

TEST_F(CoinWidgetsTest, VideoOfferCountsDownItsFillThenHides) {
  TestCoinsPanel& panel = OpenPanel();
  Step(1);
  auto cd = Details(10);
  cd->RVMsg = "2X";
  cd->RVTimer = 4.0f;
  panel.Init(cd);
  panel.ShowRewardedVideoOption();
  EXPECT_TRUE(panel.RVObj->ActiveSelf());
  EXPECT_EQ(panel.RVMsg->GetText(), "2X");
  EXPECT_FLOAT_EQ(panel.RVFiller->FillAmount(), 1.0f);
  StepSeconds(2.0);
  // Halfway through the 4 s an easeOutSine has covered sin(45°), about 0.71 of its way, which
  // leaves a fill near 0.29.
  const float half = panel.RVFiller->FillAmount();
  EXPECT_GT(half, 0.0f);
  EXPECT_LT(half, 0.5f);  // easeOutSine runs ahead of linear
  EXPECT_TRUE(panel.RVObj->ActiveSelf());
  // Ends at 4.1 s, just past the timer of 4 s.
  StepSeconds(2.1);
  EXPECT_FALSE(panel.RVObj->ActiveSelf());
  EXPECT_FLOAT_EQ(panel.RVFiller->FillAmount(), 0.0f);
}

class CurrencyReaderTest : public CoinWidgetsTest {
 protected:
  game::UICurrencyReader& Reader(game::UICurrencyReader::VID id) {
    auto& root = world.CreateObject("Hud");
    game::ui::MakeCanvas(root, 5);
    return game::UICurrencyReader::Build(root, "Balance", id, {0.5f, 0.5f}, {0, 0});
  }
};

TEST_F(CurrencyReaderTest, ShowsTheBalanceThenCountsUpToAGrantInUnscaledTime) {
  VirtualStorage::SetItemBalance("Coins", 100, false);
  game::UICurrencyReader& reader = Reader(game::UICurrencyReader::VID::Coins);
  EXPECT_EQ(reader.Amount->GetText(), "100");
  // With the scale at 0 a count-up driven by scaled time would stand still, so any progress below
  // proves that unscaled time is used.
  engine::Time::SetTimeScale(0.0f);
  VirtualStorage::GiveItem("Coins", 700);
  // The amount held by the reader jumps to 800 at once. Only the text lags behind and counts up to
  // it.
  EXPECT_EQ(reader.currAmount, 800);
  EXPECT_EQ(reader.Amount->GetText(), "100");
  StepSeconds(0.35);
  const int mid = std::stoi(reader.Amount->GetText());
  // Half of the 700 granted is 350, so a linear count would show 450 halfway through.
  EXPECT_GT(mid, 100 + 350);  // eased out: past the straight line
  EXPECT_LT(mid, 800);
  StepSeconds(0.4);
  EXPECT_EQ(reader.Amount->GetText(), "800");
}

TEST_F(CurrencyReaderTest, AnotherCurrencyDoesNotAnimate) {
  VirtualStorage::SetItemBalance("Coins", 40, false);
  game::UICurrencyReader& reader = Reader(game::UICurrencyReader::VID::Coins);
  VirtualStorage::GiveItem("Gems", 5);
  EXPECT_EQ(reader.Amount->GetText(), "40");
  // Checked once more after some time, since a count-up started by mistake would not yet show in
  // the call that granted the gems.
  StepSeconds(0.1);
  EXPECT_EQ(reader.Amount->GetText(), "40");
}

TEST_F(CurrencyReaderTest, HiddenReaderMissesChangesAndReadsAgainWhenShown) {
  VirtualStorage::SetItemBalance("Gems", 0, false);
  game::UICurrencyReader& reader = Reader(game::UICurrencyReader::VID::Gems);
  Step(1);
  reader.Object().SetActive(false);
  VirtualStorage::GiveItem("Gems", 9);
  EXPECT_EQ(reader.Amount->GetText(), "0");
  // The text has to be right as soon as the reader is shown, with no step in between and no
  // count-up from 0.
  reader.Object().SetActive(true);
  EXPECT_EQ(reader.Amount->GetText(), "9");
}

class GemBurstTest : public CoinWidgetsTest {
 protected:
  // The burst sits at the centre of the canvas and the target shares its anchor. A gem that has
  // arrived therefore has the target's own offset, (300, 700), as its position.
  void SetUp() override {
    CoinWidgetsTest::SetUp();
    auto& root = world.CreateObject("Canvas");
    game::ui::MakeCanvas(root, 5);
    auto& burstObj = game::ui::Element(root, "Burst", {0.5f, 0.5f}, {0, 0}, {10, 10});
    burst = &game::UIGemFragments::Build(burstObj, 6);
    target = &game::ui::Element(root, "Target", {0.5f, 0.5f}, {300, 700}, {80, 80});
  }
  game::UIGemFragments* burst = nullptr;
  engine::SceneObject* target = nullptr;
};

TEST_F(GemBurstTest, GemsFlyToTheTargetTheBurstHidesAndTheCallbackComesAfterTwoSeconds) {
  bool called = false;
  burst->Initialize(*target, [&] { called = true; });
  for (auto& g : burst->gems) EXPECT_TRUE(g->Enabled());
  StepSeconds(0.2);
  // Spreading: every gem within the circle of 200 around the centre.
  for (auto& g : burst->gems) EXPECT_LE(glm::length(engine::RectTransform::Of(g->Object()).AnchoredPosition()), 200.1f);
  // Now at 1.9 s: the gems have arrived and the burst is already inactive, but the callback is
  // still due. Its delay has to keep running while the widget is hidden. The next step, to 2.05 s,
  // proves that it does.
  StepSeconds(1.7);
  EXPECT_FALSE(called);
  EXPECT_EQ(burst->gemTweensCompleted, 6);
  EXPECT_FALSE(burst->Object().ActiveSelf());
  for (auto& g : burst->gems) {
    EXPECT_FALSE(g->Enabled());
    const glm::vec2 p = engine::RectTransform::Of(g->Object()).AnchoredPosition();
    EXPECT_NEAR(p.x, 300.0f, 0.01f);
    EXPECT_NEAR(p.y, 700.0f, 0.01f);
  }
  StepSeconds(0.15);
  EXPECT_TRUE(called);
}

TEST_F(GemBurstTest, SecondBurstHidesTheWidgetAgainOnceItsOwnGemsArrive) {
  burst->Initialize(*target, nullptr);
  StepSeconds(2.0);
  ASSERT_FALSE(burst->Object().ActiveSelf());
  burst->Object().SetActive(true);
  // The count of finished gems stands at 6 from the first burst and has to start again. Otherwise
  // the widget would hide before its new gems had arrived, which the check at 0.5 s would catch.
  // The widget is activated before the call, and an empty callback is accepted.
  burst->Initialize(*target, nullptr);
  StepSeconds(0.5);
  EXPECT_TRUE(burst->Object().ActiveSelf());
  StepSeconds(1.5);
  EXPECT_FALSE(burst->Object().ActiveSelf());
}

// The gem pop-up: the big gem enters, then bursts; the gems are granted
// 1.5 s after the burst and the pop-up starts closing 2 s after it; the
// caller hears back once it has gone.
struct RewardCase {
  const char* name;
  int amount;
  const char* text;
  int granted;
};
class GemRewardTest : public CoinWidgetsTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(GemRewardTest, RunsTheWholeSequenceAndGrantsTheGems) {
  const RewardCase c = GetParam();
  VirtualStorage::SetItemBalance("Gems", 10, false);
  engine::SceneObject* s = pool->GetItemFromPool("UI", "UI_VirtualCurrencyReward");
  ASSERT_NE(s, nullptr);
  auto* reward = s->GetComponent<game::UIVirtualCurrencyReward>();
  bool completed = false;
  reward->Initialize(c.amount, [&] { completed = true; });
  EXPECT_EQ(reward->GemsGainedText->GetText(), c.text);
  EXPECT_TRUE(reward->BigGem->ActiveSelf());
  EXPECT_FALSE(reward->GemsGainedObj->ActiveSelf());
  EXPECT_FALSE(reward->GemFragmentsObj->ActiveSelf());
  // The enter animation of the big gem; then the burst.
  double burstAt = -1.0;
  // The big gem going inactive marks the burst. The starting value of -1 means not seen yet, and
  // the limit of 240 frames turns a missing burst into a failure instead of an endless loop.
  for (int i = 0; i < 240 && burstAt < 0.0; ++i) {
    Step(1);
    if (!reward->BigGem->ActiveSelf()) burstAt = i * frame_time;
  }
  ASSERT_GE(burstAt, 0.0);
  EXPECT_TRUE(reward->GemsGainedObj->ActiveSelf());
  EXPECT_TRUE(reward->GemFragmentsObj->ActiveSelf());
  EXPECT_EQ(reward->BurstFX->PlayCount(), 1);
  // The later checks fall at 1.45 s, 1.55 s and 2.05 s after the burst, on either side of the
  // grant at 1.5 s and just after the closing starts at 2 s.
  StepSeconds(1.45);
  EXPECT_EQ(VirtualStorage::GetItemBalance("Gems"), 10);
  StepSeconds(0.1);
  EXPECT_EQ(VirtualStorage::GetItemBalance("Gems"), 10 + c.granted);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(pool->IsLeaving(*s));
  StepSeconds(0.5);
  // Both states are accepted, because the pop-up may be playing its exit or may already have
  // finished it.
  EXPECT_TRUE(pool->IsLeaving(*s) || pool->IsIdle(*s));
  for (int i = 0; i < 120 && !completed; ++i) Step(1);
  EXPECT_TRUE(completed);
  EXPECT_TRUE(pool->IsIdle(*s));
}

// The balance starts at 10, so the cases end at 35, 10 and 7. A negative amount shows just "-" but
// is still applied to the balance.
INSTANTIATE_TEST_SUITE_P(Amounts, GemRewardTest,
                         ::testing::Values(RewardCase{"Some", 25, "+25", 25}, RewardCase{"None", 0, "+0", 0},
                                           RewardCase{"Negative", -3, "-", -3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
