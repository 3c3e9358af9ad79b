// The endless challenge in the whole game: the day's attempts and the
// countdown to the reset on a clock the test sets, play by attempt or by
// video into an endless run, the reward rule and its claim.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/time.h"
#include "game/core/object_pool.h"
#include "game/data/virtual_storage.h"
#include "game/ui/ui_endless.h"
#include "game/ui/ui_float_text.h"
#include "game/ui/ui_main_menu.h"
#include "platform/bridge/desktop_host.h"
#include "support/game_host_fixture.h"

namespace {

using game::BattleType;
using game::GameManager;
using game::UIEndless;
using platform::bridge::AdAnswer;
using platform::bridge::DesktopHost;

constexpr std::int64_t kOffset = 8 * 3600;  // the player's clock is UTC+8

engine::SystemTime LocalTime(int y, int mo, int d, int h, int mi, int s) {
  const std::int64_t local = engine::DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
  return engine::SystemTime(std::chrono::seconds(local - kOffset));
}

long long Coins() {
  return game::KESTOVirtualStorage::VirtualStorage::GetItemBalance(
      game::KESTOVirtualStorage::VirtualAssets::COINS_ITEM_ID);
}

class Endless : public kesto_test::GameHostTest {
 protected:
  void TearDown() override {
    engine::Clock::SetSource(nullptr);
    engine::Time::SetTimeScale(1.0f);
    DesktopHost::Reset();
    kesto_test::GameHostTest::TearDown();
  }
  // The clock stands at this local time; the day's stamp is taken on it.
  void SetClock(engine::SystemTime at) {
    auto c = std::make_unique<engine::FixedClock>(at, kOffset);
    clock = c.get();
    engine::Clock::SetSource(std::move(c));
    Data().CheckAnotherDay();
  }
  game::GameDataManager& Data() { return game::GameDataManager::Instance(); }
  UIEndless* Open() {
    engine::SceneObject* o = game::ObjectPool::Instance().GetItemFromPool(game::Tags::GameTags::UI, "UI_Endless");
    UIEndless* e = o ? o->GetComponent<UIEndless>() : nullptr;
    if (e) e->init();
    return e;
  }
  template <typename T>
  T* Find() {
    return host->World().FindObjectOfType<T>();
  }
  int Shown(const std::string& name) { return ShownCopies(name); }
  engine::FixedClock* clock = nullptr;
};

TEST_F(Endless, TheTimeTextAndTheSecondsToTheReset) {
  EXPECT_EQ(UIEndless::TimeText(6), "00:00:06");
  EXPECT_EQ(UIEndless::TimeText(86400), "24:00:00");
  EXPECT_EQ(UIEndless::TimeText(3661), "01:01:01");
  engine::LocalDateTime t;
  t.hour = 23, t.minute = 59, t.second = 59;
  EXPECT_EQ(UIEndless::SecondsToReset(t), 6);
  t.hour = 0, t.minute = 0, t.second = 0;
  EXPECT_EQ(UIEndless::SecondsToReset(t), 86405);
}

// Opened a second before midnight the countdown shows 6 s to the reset; it
// follows the clock with the game stopped too, and at its end the new day
// gives the attempts back and the screen draws itself again.
TEST_F(Endless, TheCountdownFollowsTheClockAndTheNewDayGivesTheAttemptsBack) {
  SetClock(LocalTime(2026, 12, 29, 23, 59, 59));
  Data().SetEndlessTimes(0);
  DesktopHost::SetAdPlan("dj_mfzs", {false, AdAnswer::True, 5});
  UIEndless* e = Open();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->timesTxt->GetText(), "开始挑战(0/2)");
  EXPECT_TRUE(e->grayImg->ActiveSelf());
  EXPECT_FALSE(e->normalImg->ActiveSelf());
  EXPECT_EQ(e->reTimesTxt->GetText(), "倒计时结束后恢复挑战次数      <color=#ff0000>00:00:06</color>");
  engine::Time::SetTimeScale(0.0f);
  clock->Advance(std::chrono::seconds(3));
  Step();
  EXPECT_EQ(e->reTimesTxt->GetText(), "倒计时结束后恢复挑战次数      <color=#ff0000>00:00:03</color>")
      << "the countdown reads the clock, not the stopped game time";
  EXPECT_EQ(Data().GetEndlessTimes(), 0);
  clock->Advance(std::chrono::seconds(3));
  Step();
  EXPECT_EQ(Data().GetEndlessTimes(), 2) << "a new local day";
  EXPECT_EQ(e->timesTxt->GetText(), "开始挑战(2/2)");
  EXPECT_TRUE(e->normalImg->ActiveSelf());
  EXPECT_EQ(e->reTimesTxt->GetText(), "倒计时结束后恢复挑战次数      <color=#ff0000>24:00:00</color>");
}

// Play with one attempt left spends it and reloads into an endless run;
// the next opening shows no attempt and, with the video ready, the video
// mark. With no attempt and no video only the toast comes.
TEST_F(Endless, PlaySpendsTheLastAttemptThenTheVideoPlays) {
  SetClock(LocalTime(2026, 12, 29, 15, 0, 0));
  Data().SetEndlessTimes(1);
  UIEndless* e = Open();
  ASSERT_NE(e, nullptr);
  bool loaded = false;
  host->World().sceneLoaded.Add(this, [&](const std::string&) { loaded = true; });
  e->BeginPlay();
  e->BeginPlay();
  EXPECT_EQ(Data().GetEndlessTimes(), 0) << "one attempt however often play is hit";
  for (int i = 0; i < 600 && !loaded; ++i) Step();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(GameManager::Instance().battleType, BattleType::endless);
  EXPECT_TRUE(GameManager::Instance().InEndless);
  Step(30);
  EXPECT_EQ(Shown("UI_MainMenu"), 0) << "an endless run has no start screen";

  DesktopHost::SetAdPlan("dj_mfzs", {true, AdAnswer::False, 5});
  e = Open();
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(GameManager::Instance().InEndless) << "the screen allows a new entry";
  EXPECT_EQ(e->timesTxt->GetText(), "开始挑战(0/2)");
  EXPECT_TRUE(e->videoObj->ActiveSelf());
  EXPECT_FALSE(e->normalImg->ActiveSelf());
  EXPECT_FALSE(e->grayImg->ActiveSelf());
  e->BeginPlay();
  EXPECT_FALSE(e->playBtn->ActiveSelf());
  Step(20);
  EXPECT_TRUE(e->playBtn->ActiveSelf()) << "a failed video gives the button back";
  EXPECT_TRUE(e->videoObj->ActiveSelf());
  EXPECT_EQ(Data().GetEndlessTimes(), 0);

  DesktopHost::SetAdPlan("dj_mfzs", {false, AdAnswer::False, 5});
  e->init();
  EXPECT_TRUE(e->grayImg->ActiveSelf());
  loaded = false;
  e->BeginPlay();
  Step(30);
  host->World().sceneLoaded.RemoveAll(this);
  EXPECT_FALSE(loaded);
  EXPECT_NE(Find<game::UIFloatText>(), nullptr);
}

// The reward is the next challenge skin not owned (5, 7, then 10 gates),
// else coins at 10; claiming pays it and sets the score back to 0.
TEST_F(Endless, TheRewardRuleAndItsClaim) {
  SetClock(LocalTime(2026, 12, 29, 15, 0, 0));
  struct Row {
    const char* buyBefore;
    const char* reward;
    int need;
  };
  for (const Row& r : {Row{nullptr, "StickmanPengke", 5}, Row{"StickmanPengke", "StickmanXiaochou", 7},
                       Row{"StickmanXiaochou", "StickmanZhizhuxia", 10}, Row{"StickmanZhizhuxia", "", 10}}) {
    SCOPED_TRACE(r.reward);
    if (r.buyBefore) Data().SetCharacterBought(r.buyBefore);
    Data().reSetEndlessScore();
    Data().SetEndlessScore(r.need - 1);
    UIEndless* e = Open();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->rewardID, r.reward);
    EXPECT_EQ(UIEndless::GetRequireLv(e->rewardID), r.need);
    EXPECT_FALSE(e->getBtn->ActiveSelf());
    EXPECT_EQ(e->skinIcon->ActiveSelf(), *r.reward != '\0');
    EXPECT_EQ(e->requireTxt->GetText(), "通过关卡数达到<color=#ff0000>" + std::to_string(r.need) +
                                            (*r.reward ? "</color>可获得皮肤奖励！" : "</color>可获得金币奖励！"));
    Data().SetEndlessScore(r.need);
    e->init();
    EXPECT_TRUE(e->getBtn->ActiveSelf());
    EXPECT_EQ(e->todayHight->GetText(), std::to_string(r.need));
    e->CloseView();
    Step(30);
  }
  // Every skin owned: the claim pays 1000 coins, once, and the score goes.
  const long long before = Coins();
  UIEndless* e = Open();
  ASSERT_NE(e, nullptr);
  e->GetReward();
  auto* view = Find<game::UIRewardView>();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->coinObj->ActiveSelf());
  EXPECT_EQ(view->coinCount->GetText(), "+1000");
  view->GetReward();
  view->GetReward();
  EXPECT_EQ(Coins() - before, 1000);
  EXPECT_EQ(Data().GetEndlessScore(), 0);
  Step(120);
  EXPECT_EQ(Shown("UI_Reward"), 0) << "the pop-up closes a second later";
}

TEST_F(Endless, AClaimedSkinIsUnlockedAndTheNextRewardFollows) {
  SetClock(LocalTime(2026, 12, 29, 15, 0, 0));
  Data().SetEndlessScore(5);
  UIEndless* e = Open();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->rewardID, "StickmanPengke");
  e->GetReward();
  auto* view = Find<game::UIRewardView>();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->skinObj->ActiveSelf());
  view->GetReward();
  EXPECT_EQ(Data().GetEndlessScore(), 0);
  e = Open();
  EXPECT_EQ(e->rewardID, "StickmanXiaochou");
  EXPECT_FALSE(e->getBtn->ActiveSelf());
}

// The start screen's endless button opens the challenge; after an endless
// run the start screen opens it by itself.
TEST_F(Endless, TheStartScreenOpensTheChallenge) {
  auto* menu = Find<game::UIMainMenu>();
  for (int i = 0; i < 120 && !menu; ++i) {
    Step();
    menu = Find<game::UIMainMenu>();
  }
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->endlessButton, nullptr);
  Step(60);
  menu->endlessButton->Press();
  EXPECT_NE(Find<UIEndless>(), nullptr);
  Find<UIEndless>()->CloseView();
  Step(30);
  EXPECT_EQ(Find<UIEndless>(), nullptr);
  GameManager::Instance().LastBattleType = BattleType::endless;
  menu->Initialize();
  EXPECT_NE(Find<UIEndless>(), nullptr);
}

}  // namespace
