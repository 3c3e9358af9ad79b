// The upgrades in the whole game: the start screen's buttons (price, tint,
// buying, the video offer and its pop-up), the offline earnings pop-up at a
// main-level load, and what the save holds afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/autoplay.h"
#include "app/script.h"
#include "engine/core/clock.h"
#include "engine/core/file_io.h"
#include "engine/core/prefs.h"
#include "game/core/current_game.h"
#include "game/core/object_pool.h"
#include "game/data/incremental_manager.h"
#include "game/data/save_file.h"
#include "game/data/virtual_storage.h"
#include "game/services/ostrel_managers.h"
#include "game/services/ostrel_mono_singleton.h"
#include "game/ui/ui_confirm_menu.h"
#include "game/ui/ui_float_text.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_offline_reward_menu.h"
#include "game/ui/ui_upgrade_button.h"
#include "platform/bridge/desktop_host.h"
#include "support/game_host_fixture.h"

namespace {

using game::IncrementalManager;
using game::UIUpgradeButton;
using game::UpgradeType;
using game::KESTOVirtualStorage::VirtualAssets;
using game::KESTOVirtualStorage::VirtualStorage;
using platform::bridge::AdAnswer;
using platform::bridge::AdPlan;
using platform::bridge::DesktopHost;

// The bridge's statistics events, as sent.
std::vector<std::pair<std::string, std::string>>& Stats() {
  // The one log for the whole process. It outlives the recorders that write to it, so SetUp
  // empties it before each test.
  static std::vector<std::pair<std::string, std::string>> calls;
  return calls;
}
// Stands in for the statistics service and keeps each event in order, repeats included, so a test
// can tell one report from two.
class RecordingTj final : public game::Ostrel::TjBase {
 public:
  void TJCustomEvent(const std::string& id, const std::string& label) override { Stats().emplace_back(id, label); }
};

// Both id and label must match exactly. Each match adds the comparison's true as 1.
int Count(const std::string& id, const std::string& label) {
  int n = 0;
  for (const auto& [i, l] : Stats()) n += i == id && l == label;
  return n;
}

class UpgradeScreens : public kesto_test::GameHostTest {
 protected:
  // The log is emptied and the recorder registered before the base SetUp, so that events sent
  // while the game starts already go to the recorder and are not mixed with an earlier test's.
  void SetUp() override {
    Stats().clear();
    // Assigning to the key replaces whatever factory stood there. The entry stays after the test,
    // and the next SetUp overwrites it with an equal one.
    game::Ostrel::Implementations<game::Ostrel::TjBase>()["Ostrel.TjDesktop"] = [] {
      return std::make_unique<RecordingTj>();
    };
    kesto_test::GameHostTest::SetUp();
    Step(60);  // the start screen's fade
  }
  // The bridge is reset first, so that an ad plan set by one test does not decide the videos of
  // the next.
  void TearDown() override {
    DesktopHost::Reset();
    kesto_test::GameHostTest::TearDown();
  }
  // Sets the balance outright instead of adding to it. Tests that look at a button's tint
  // afterwards call RefreshAll first.
  static void SetCoins(std::int64_t n) { VirtualStorage::SetItemBalance(VirtualAssets::COINS_ITEM_ID, n, true); }
  static std::int64_t Coins() { return VirtualStorage::GetItemBalance(VirtualAssets::COINS_ITEM_ID); }
  IncrementalManager& Manager() { return IncrementalManager::Instance(); }
  std::shared_ptr<game::GameUpgradesData> Levels() { return game::GameDataManager::Instance().GetGameUpgradesData(); }
  // The shown button of an upgrade, or null.
  UIUpgradeButton* ButtonFor(UpgradeType type) {
    // Tests read null as "not on screen", which rests on this search passing over hidden buttons.
    // If two shown buttons shared a type, the first found would win.
    for (UIUpgradeButton* b : host->World().FindObjectsOfType<UIUpgradeButton>())
      if (b->Type == type) return b;
    return nullptr;
  }
  // Turns seconds into frames at 60 a second, rounded to the nearest: 0.25 s gives 15.5, cut to 15
  // frames. Without the added half, a product just under a whole number would lose a frame.
  void StepSeconds(double s) { Step(static_cast<int>(s * 60.0 + 0.5)); }
  // The type passed does not narrow the refresh: after this one event the price test finds all
  // three buttons lit.
  void RefreshAll() { UIUpgradeButton::onUpgradeTabSelected().Raise(UpgradeType::KickForce); }
  // Lit needs the glow, the tap hint and a colour other than grey together. A false result
  // therefore only says that one of them is missing, so a test that wants grey checks the colour
  // as well.
  static bool Lit(const UIUpgradeButton& b) {
    return b.AvailableFX->ActiveSelf() && b.TapHint->ActiveSelf() && b.UpgradeBtnImg->Color() != glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
  }
};

TEST_F(UpgradeScreens, ButtonsShowTheLevelAndPriceAndLightUpWhenAffordable) {
  // Outside the offline cohort its button stays hidden.
  EXPECT_EQ(ButtonFor(UpgradeType::Offline), nullptr);
  for (UpgradeType type : {UpgradeType::KickForce, UpgradeType::MaxScore, UpgradeType::Speed}) {
    UIUpgradeButton* b = ButtonFor(type);
    ASSERT_NE(b, nullptr) << game::UpgradeTypeName(type);
    // Prices are compared with the manager's own answer, so rebalancing the upgrade tables does
    // not break the test.
    EXPECT_EQ(b->UpgradeAmtText->GetText(), std::to_string(Manager().GetNextUpgradeCostFor(type)));
    EXPECT_EQ(b->TitleText->GetText(), Manager().GetUpgradeTextFor(type));
    // 50 coins at a first start buy nothing: grey, no glow, still a button.
    EXPECT_FALSE(Lit(*b));
    EXPECT_EQ(b->UpgradeBtnImg->Color(), glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_TRUE(b->UpgradeBtn->IsInteractable());
  }
  // A fixed text beside the comparison above, which would also pass if the button and the manager
  // agreed on a wrong level.
  EXPECT_EQ(ButtonFor(UpgradeType::KickForce)->TitleText->GetText(), "Lv. 1");
  SetCoins(100'000);
  RefreshAll();
  for (UpgradeType type : {UpgradeType::KickForce, UpgradeType::MaxScore, UpgradeType::Speed}) {
    UIUpgradeButton* b = ButtonFor(type);
    EXPECT_TRUE(Lit(*b)) << game::UpgradeTypeName(type);
    EXPECT_EQ(b->UpgradeBtnImg->Color(), Manager().GetColorForUpgrade(type));
  }
}

// With prices of, say, 60 for the kick force and 80 for the speed, the purse holds 139. Either is
// affordable at first, but buying the kick force leaves 79, one short of the speed.
TEST_F(UpgradeScreens, BuyingRefreshesItsButtonAtOnceAndTheOthersAQuarterSecondLater) {
  // Both prices belong to the current levels, so they are read before the purchase moves one of
  // them.
  const int kick = Manager().GetNextUpgradeCostFor(UpgradeType::KickForce);
  const int speed = Manager().GetNextUpgradeCostFor(UpgradeType::Speed);
  // Enough for both, but after the kick force no longer for the speed.
  SetCoins(kick + speed - 1);
  RefreshAll();
  UIUpgradeButton* kickButton = ButtonFor(UpgradeType::KickForce);
  UIUpgradeButton* speedButton = ButtonFor(UpgradeType::Speed);
  // The speed button must start lit, or finding it dark later would prove nothing about the
  // delayed refresh.
  ASSERT_TRUE(Lit(*speedButton));
  auto* fx = kickButton->Object().GetComponentInChildren<game::UIUpgradeFX>(true);
  ASSERT_NE(fx, nullptr);
  // Off before the purchase, so that finding it on afterwards shows the purchase switched it on.
  EXPECT_FALSE(fx->fxImg->Enabled());

  kickButton->OnClickUpgrade();
  EXPECT_EQ(Coins(), speed - 1);
  EXPECT_EQ(Levels()->KickForceLevel, 2);
  EXPECT_EQ(kickButton->TitleText->GetText(), "Lv. 2");
  EXPECT_EQ(kickButton->UpgradeAmtText->GetText(), std::to_string(Manager().GetNextUpgradeCostFor(UpgradeType::KickForce)));
  // The fallback 0 differs from the expected 1, so a key that was never written fails here.
  EXPECT_EQ(engine::Prefs::GetInt("RVUPGSTREAK", 0), 1);
  EXPECT_TRUE(fx->fxImg->Enabled());  // the purchase's flash
  // Six frames are 0.1 s, still inside the quarter second. The next wait brings the total to 21
  // frames, or 0.35 s, which is past it.
  Step(6);
  EXPECT_TRUE(Lit(*speedButton)) << "refreshed before its quarter second";
  StepSeconds(0.25);
  EXPECT_FALSE(Lit(*speedButton));
  // 45 frames, or 0.75 s, after the purchase the flash must be over.
  StepSeconds(0.4);
  EXPECT_FALSE(fx->fxImg->Enabled());
  // The run reads the new level: the kick of a full tap bar.
  EXPECT_FLOAT_EQ(game::GameManager::GetKickForceData(), Manager().Assets().kickForce.GetKickForce(2));
}

TEST_F(UpgradeScreens, WithoutCoinsTheButtonOffersAFreeLevelForAVideo) {
  // The plan has to be in place before the tap: its first field says whether a video can be
  // offered at all, the second how it ends.
  DesktopHost::SetAdPlan(UIUpgradeButton::kVideo, AdPlan{true, AdAnswer::True, 2});
  SetCoins(0);
  // Starts above zero so that the reset by the free level can be seen. The later read falls back
  // to -1, so a missing key cannot pass for that zero.
  engine::Prefs::SetInt("RVUPGSTREAK", 3);
  UIUpgradeButton* b = ButtonFor(UpgradeType::Speed);
  ASSERT_NE(b, nullptr);
  const std::string video = std::string("bz_AD_") + UIUpgradeButton::kVideo;

  // The test calls the handler directly, not through the button, so the handler itself has to turn
  // away the second call.
  b->OnClickUpgrade();
  b->OnClickUpgrade();  // a double tap asks once
  EXPECT_EQ(ShownCopies("UI_ConfirmMenu"), 1);
  auto* confirm = host->World().FindObjectOfType<game::UIConfirmMenu>();
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->Title->GetText(), "金币不足!");
  EXPECT_EQ(confirm->MsgText->GetText(), "通过观看视频来获取免费升级吗?");
  EXPECT_EQ(Count("onVideoShow", video), 1);
  // Mended: nothing is reported played before the answer.
  EXPECT_EQ(Count("onVideoPlay", video), 0);
  EXPECT_FALSE(b->UpgradeBtn->IsInteractable());

  // Declined: no play, no level, the button takes taps again.
  confirm->OnClickNo();
  EXPECT_EQ(Count("onVideoPlay", video), 0);
  EXPECT_EQ(Levels()->SpeedLevel(), 1);
  EXPECT_TRUE(b->UpgradeBtn->IsInteractable());
  // Gives the declined pop-up a second to leave before the next offer is opened.
  StepSeconds(1.0);

  b->OnClickUpgrade();
  // Looked up again because the second offer need not be the same copy as the first.
  confirm = host->World().FindObjectOfType<game::UIConfirmMenu>();
  ASSERT_NE(confirm, nullptr);
  confirm->OnClickYes();
  EXPECT_EQ(Count("onVideoPlay", video), 1);
  Step(4);  // the video answers
  EXPECT_EQ(Levels()->SpeedLevel(), 1) << "the free level comes half a second after the video";
  // 33 frames on top of the 4 above pass the half second of 30 frames, while the check before this
  // wait still lies well short of it.
  StepSeconds(0.55);
  EXPECT_EQ(Levels()->SpeedLevel(), 2);
  // The balance stays at zero, so the level was granted and not charged.
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(engine::Prefs::GetInt("RVUPGSTREAK", -1), 0);
  EXPECT_EQ(b->TitleText->GetText(), "Lv. 2");
  EXPECT_TRUE(b->UpgradeBtn->IsInteractable());
  // The runner runs at the new speed.
  EXPECT_FLOAT_EQ(game::GameManager::Instance().LocalPlayerController()->levelZmove,
                  30.0f * Manager().GetIncrementalSpeed());
}

// With no coins and no video to offer, the tap has to end in a floating text alone: no pop-up and
// no level.
TEST_F(UpgradeScreens, WithoutCoinsOrVideoTheButtonSaysSoAndOpensNothing) {
  DesktopHost::SetAdPlan(UIUpgradeButton::kVideo, AdPlan{false, AdAnswer::True, 2});
  SetCoins(0);
  ButtonFor(UpgradeType::KickForce)->OnClickUpgrade();
  EXPECT_EQ(ShownCopies("UI_ConfirmMenu"), 0);
  auto* floating = host->World().FindObjectOfType<game::UIFloatText>();
  ASSERT_NE(floating, nullptr);
  EXPECT_EQ(floating->realTxt->GetText(), "金币不足!");
  EXPECT_EQ(Levels()->KickForceLevel, 1);
}

// Nothing quits the game or steps a frame before the file is read, so the purchases themselves
// must have written it.
TEST_F(UpgradeScreens, ASaveWrittenAfterBuyingReadsBackWithTheNewLevels) {
  SetCoins(100'000);
  RefreshAll();
  ButtonFor(UpgradeType::KickForce)->OnClickUpgrade();
  ButtonFor(UpgradeType::Speed)->OnClickUpgrade();
  // The second speed purchase takes that level to 3, which sets it apart from the other levels in
  // the save and would expose a mixed-up field.
  ButtonFor(UpgradeType::Speed)->OnClickUpgrade();
  ButtonFor(UpgradeType::MaxScore)->OnClickUpgrade();
  std::string bytes;
  ASSERT_TRUE(engine::ReadFile(game::GameDataManager::Instance().FilePath(), bytes));
  const auto save = game::DecodeSaveData(bytes);
  ASSERT_TRUE(save) << save.error();
  EXPECT_EQ(save->gameUpgradesData->KickForceLevel, 2);
  EXPECT_EQ(save->gameUpgradesData->m_SpeedLevel, 3);
  EXPECT_EQ(save->gameUpgradesData->MaxScoreLevel, 2);
  EXPECT_EQ(save->gameUpgradesData->OfflineEarningsLevel, 1);
}

TEST_F(UpgradeScreens, BossLevelsHideTheUpgrades) {
  // Declared outside the loop because the level after the boss is loaded further down. If no boss
  // turns up the loop ends at 31 and the assertion stops the test.
  int level = 2;
  for (; level <= 30; ++level) {
    LoadLevel(level);
    if (game::CurrentGame::isBossLevel) break;
  }
  ASSERT_TRUE(game::CurrentGame::isBossLevel) << "no boss level up to 30";
  Step(30);
  auto* menu = host->World().FindObjectOfType<game::UIMainMenu>();
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->m_Upgrades->ActiveSelf());
  EXPECT_EQ(ButtonFor(UpgradeType::KickForce), nullptr);
  // The following level must show the buttons again, so hiding them does not carry over. This
  // relies on two boss levels not standing in a row.
  LoadLevel(level + 1);
  Step(30);
  EXPECT_NE(ButtonFor(UpgradeType::KickForce), nullptr);
}

class CounterCohort : public UpgradeScreens {
 protected:
  void SetUp() override {
    // The cohort is chosen before the base SetUp, which starts the game with it. Set afterwards,
    // it would come too late for the start screen built there.
    cohort = "CounterVersion";
    UpgradeScreens::SetUp();
  }
};

TEST_F(CounterCohort, EachUpgradeCountsItsOwnCoinPurchases) {
  SetCoins(100'000);
  ButtonFor(UpgradeType::KickForce)->OnClickUpgrade();
  ButtonFor(UpgradeType::KickForce)->OnClickUpgrade();
  ButtonFor(UpgradeType::Speed)->OnClickUpgrade();
  EXPECT_EQ(engine::Prefs::GetInt("RVUPGKickForce", 0), 2);
  EXPECT_EQ(engine::Prefs::GetInt("RVUPGSpeed", 0), 1);
  // In this cohort coin purchases go to a key per upgrade and leave the shared streak alone,
  // unlike the purchase test above, where the streak reaches 1.
  EXPECT_EQ(engine::Prefs::GetInt("RVUPGSTREAK", 0), 0);
}

class WallCohort : public UpgradeScreens {
 protected:
  void SetUp() override {
    cohort = "MultiplierWall";
    UpgradeScreens::SetUp();
  }
};

TEST_F(WallCohort, TheWalledZoneHasNoMaximumMultiplierButton) {
  EXPECT_EQ(ButtonFor(UpgradeType::MaxScore), nullptr);
  // The other two buttons show that the panel is up. Without them the test would also pass on a
  // screen with no upgrades at all.
  EXPECT_NE(ButtonFor(UpgradeType::KickForce), nullptr);
  EXPECT_NE(ButtonFor(UpgradeType::Speed), nullptr);
}

// ----------------------------------------------------------------- Bot

class BotUpgrades : public UpgradeScreens {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running side by side from overwriting each
    // other's script.
    const auto file = std::filesystem::temp_directory_path() / ("kesto_bot_" + std::to_string(::getpid()) + ".json");
    ASSERT_TRUE(engine::WriteFileAtomic(file, R"({"bot": {"buyUpgrades": true}, "steps": []})"));
    script = file.string();
    UpgradeScreens::SetUp();
    // The script is needed only until the host has started, so the file can go as soon as SetUp
    // returns.
    std::filesystem::remove(file);
  }
};

TEST_F(BotUpgrades, TheBotBuysTheCheapestAffordableUpgradeThroughItsButtonBeforePlay) {
  SetCoins(1'000);
  UpgradeScreens::RefreshAll();
  // The strict comparison keeps the earlier type on a tie, in the order kick force, maximum score,
  // speed.
  UpgradeType cheapest = UpgradeType::KickForce;
  for (UpgradeType t : {UpgradeType::MaxScore, UpgradeType::Speed})
    if (Manager().GetNextUpgradeCostFor(t) < Manager().GetNextUpgradeCostFor(cheapest)) cheapest = t;
  // Read before the bot buys, since the upgrade's next price afterwards belongs to a higher level.
  const int cost = Manager().GetNextUpgradeCostFor(cheapest);
  app::AutoPlayer& bot = host->EnableAutoplay();
  int buys = 0;
  // Counts purchases through the game's own event, independently of the bot's counter checked
  // below. The fixture is the key by which the listener is removed.
  IncrementalManager::onUpgradeType().Add(this, [&](UpgradeType) { ++buys; });
  // At most 600 frames, ten seconds, so a bot that never starts a run fails the assertion instead
  // of hanging the test.
  for (int i = 0; i < 600 && bot.RunsStarted() == 0; ++i) Step();
  // Removed before the assertion, which leaves the test on failure: the listener refers to a local
  // counter and must not outlive it.
  IncrementalManager::onUpgradeType().RemoveAll(this);
  ASSERT_EQ(bot.RunsStarted(), 1);
  // Bought before the run began, by a tap on the button, once.
  EXPECT_EQ(buys, 1);
  EXPECT_EQ(bot.UpgradesBought(), 1);
  EXPECT_EQ(Manager().GetCurrUpgradeLevelFor(cheapest), 2);
  EXPECT_EQ(Coins(), 1'000 - cost);
}

// Each text is well-formed JSON, so a refusal comes from the script's own checks: a missing
// section means no buying, while a wrong type is an error that names the section.
TEST(BotScript, TheBotSectionIsCheckedAsTheRest) {
  struct Case {
    const char* json;
    bool ok;
    bool buy;
  };
  const Case cases[] = {
      {R"({"steps": []})", true, false},
      {R"({"bot": {"buyUpgrades": true}, "steps": []})", true, true},
      {R"({"bot": {"buyUpgrades": false}, "steps": []})", true, false},
      {R"({"bot": {"buyUpgrades": "yes"}, "steps": []})", false, false},
      {R"({"bot": true, "steps": []})", false, false},
  };
  for (const Case& c : cases) {
    app::Script s;
    std::string error;
    EXPECT_EQ(s.Parse(nlohmann::json::parse(c.json), error), c.ok) << c.json;
    if (c.ok) {
      EXPECT_EQ(s.Bot().buyUpgrades, c.buy) << c.json;
    } else {
      EXPECT_NE(error.find("bot"), std::string::npos) << error;
    }
  }
}

// ------------------------------------------------------------- Offline

class OfflineScreens : public UpgradeScreens {
 protected:
  void SetUp() override {
    cohort = "IncrementalOfflineEarnings";
    UpgradeScreens::SetUp();
    // The default for these tests is a video that is available and watched. It is set after the
    // start, and tests needing another outcome replace it.
    DesktopHost::SetAdPlan(IncrementalManager::kOfflineVideo, AdPlan{true, AdAnswer::True, 2});
  }
  // The game was closed `away` ago; the main level loads again.
  void ReturnAfter(std::chrono::seconds away) {
    // Leaving comes before the clock moves, so that it is recorded at the old time. The other way
    // round no time would have passed.
    Manager().OnQuit();
    // The new time is worked out from the old source before the replacement is installed.
    engine::Clock::SetSource(std::make_unique<engine::FixedClock>(engine::Clock::UtcNow() + away, 8 * 3600));
    LoadLevel(1);
  }
  void TearDown() override {
    // Drops the test's clock so that the next test does not begin hours ahead.
    engine::Clock::SetSource(nullptr);
    UpgradeScreens::TearDown();
  }
  int Menus() { return static_cast<int>(host->World().FindObjectsOfType<game::UIMainMenu>().size()); }
  game::UIOfflineRewardMenu* Popup() { return host->World().FindObjectOfType<game::UIOfflineRewardMenu>(); }
  // Hourly rate of the first offline level, for two hours.
  int TwoHours() { return Manager().Assets().offline.GetCurrentOfflineRewardsPerHour(1, 7200.0f); }
};

TEST_F(OfflineScreens, ThePopupPaysOnCollectThenItsVideoPaysTheRestAndOneMenuComesBack) {
  ASSERT_NE(ButtonFor(UpgradeType::Offline), nullptr);  // the cohort's button
  SetCoins(0);
  ReturnAfter(std::chrono::hours(2));
  const int reward = TwoHours();
  // With a reward of zero the payment checks below would hold even if nothing were paid.
  ASSERT_GT(reward, 0);
  game::UIOfflineRewardMenu* popup = Popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->CoinsText->GetText(), "+" + std::to_string(reward));
  // The stamp is used up when the pop-up opens, so loading the level again cannot pay for the same
  // absence.
  EXPECT_FALSE(Levels()->HasOfflineStamp());
  StepSeconds(3.0);
  EXPECT_EQ(Coins(), 0) << "nothing is paid before the tap";
  EXPECT_EQ(Menus(), 0) << "the pop-up takes the start screen's place";

  popup->Collect();
  // A second tap must not pay again; the balance below has to be exactly one reward.
  popup->Collect();
  StepSeconds(4.0);
  EXPECT_EQ(Coins(), reward);
  ASSERT_TRUE(popup->RVObj->ActiveSelf());
  EXPECT_TRUE(popup->m_NoThanksButton->ActiveSelf());

  // Mended: the video option plays its video and pays its answer, once.
  popup->OnRVClick();
  popup->OnRVClick();
  StepSeconds(2.0);
  // The video brings the total up to the multiple, not a multiple on top. With a reward of 100 and
  // a multiplier of 3, collecting pays 100 and the video 200 more. The cast keeps the product out
  // of int range limits.
  EXPECT_EQ(Coins(), static_cast<std::int64_t>(reward) * Manager().Assets().offline.rvMultiplier);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(Menus(), 1);

  // Loading the main level again while the game runs pays nothing more.
  LoadLevel(1);
  Step(30);
  EXPECT_EQ(Popup(), nullptr);
}

TEST_F(OfflineScreens, ClosingThePopupReusesAStartScreenAlreadyOpen) {
  ReturnAfter(std::chrono::hours(2));
  StepSeconds(1.0);
  game::UIOfflineRewardMenu* popup = Popup();
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(Menus(), 0);
  // The start screen opened after the pop-up (a set-up that ran later).
  engine::SceneObject* menu = game::ObjectPool::Instance().GetItemFromPool(game::Tags::GameTags::UI, "UI_MainMenu");
  ASSERT_NE(menu, nullptr);
  menu->GetComponent<game::UIMainMenu>()->Initialize();
  popup->Collect();
  StepSeconds(4.0);
  ASSERT_TRUE(popup->m_NoThanksButton->ActiveSelf());
  // Closing normally brings the start screen back. Here one is already open, and a second would
  // lie over it, hence the count of one below.
  popup->Close();
  StepSeconds(2.0);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(Menus(), 1);
}

TEST_F(OfflineScreens, AFailedVideoPaysNothingAndLeavesTheOfferUp) {
  // Replaces the watched video from SetUp with one that ends unsuccessfully.
  DesktopHost::SetAdPlan(IncrementalManager::kOfflineVideo, AdPlan{true, AdAnswer::False, 2});
  SetCoins(0);
  ReturnAfter(std::chrono::hours(2));
  game::UIOfflineRewardMenu* popup = Popup();
  ASSERT_NE(popup, nullptr);
  popup->Collect();
  StepSeconds(4.0);
  popup->OnRVClick();
  StepSeconds(1.0);
  EXPECT_EQ(Coins(), TwoHours());
  EXPECT_EQ(Popup(), popup);
  // The player may try the video again, and the offer stays until it is closed.
  EXPECT_TRUE(popup->videoButton->IsInteractable());
  popup->Close();
  StepSeconds(2.0);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(Menus(), 1);
}

// "No thanks" tapped while the video plays waits for its answer: a watched
// video still pays its multiple.
TEST_F(OfflineScreens, NoThanksDuringTheVideoStillPaysAWatchedOne) {
  // The answer is set to take longer than in the other tests, so it is still outstanding when the
  // pop-up is closed right after the video starts.
  DesktopHost::SetAdPlan(IncrementalManager::kOfflineVideo, AdPlan{true, AdAnswer::True, 30});
  SetCoins(0);
  ReturnAfter(std::chrono::hours(2));
  const int reward = TwoHours();
  game::UIOfflineRewardMenu* popup = Popup();
  ASSERT_NE(popup, nullptr);
  popup->Collect();
  StepSeconds(4.0);
  ASSERT_EQ(Coins(), reward);
  popup->OnRVClick();
  popup->Close();
  StepSeconds(2.0);
  EXPECT_EQ(Coins(), static_cast<std::int64_t>(reward) * Manager().Assets().offline.rvMultiplier);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(Menus(), 1);
}

// Ninety seconds are too short for a reward, yet the stamp goes all the same, so this absence
// cannot be counted towards a later one.
TEST_F(OfflineScreens, AShortAbsenceOpensNothingAndClearsTheStamp) {
  ReturnAfter(std::chrono::seconds(90));
  Step(30);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_FALSE(Levels()->HasOfflineStamp());
  EXPECT_EQ(Menus(), 1);
}

}  // namespace
