// A lost run in the whole game: the revive offer and its one revive per run,
// the lost-run step with its settle screen and tutorial, the reload of the
// same level, the boss's escape, the letters, the coin batches and the bot
// that loses on purpose.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/script.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "game/core/current_game.h"
#include "game/core/object_pool.h"
#include "game/data/virtual_storage.h"
#include "game/run/boss_events.h"
#include "game/run/pickup.h"
#include "game/run/pickup_events.h"
#include "game/run/scoring_system.h"
#include "game/run/spline_follower_helper.h"
#include "game/ui/ui_continue_game_menu.h"
#include "game/ui/ui_pickup_word_processor_basic.h"
#include "game/ui/ui_settle.h"
#include "game/ui/ui_tutorial.h"
#include "platform/bridge/desktop_host.h"
#include "support/game_host_fixture.h"

namespace {

using game::BattleType;
using game::GameManager;
using platform::bridge::AdAnswer;
using platform::bridge::DesktopHost;

long long Balance(const char* id) { return game::KESTOVirtualStorage::VirtualStorage::GetItemBalance(id); }
long long Coins() { return Balance(game::KESTOVirtualStorage::VirtualAssets::COINS_ITEM_ID); }
long long Gems() { return Balance(game::KESTOVirtualStorage::VirtualAssets::GEMS_ITEM_ID); }

class LostRun : public kesto_test::GameHostTest {
 protected:
  void TearDown() override {
    GameManager::onRevive().RemoveAll(this);
    GameManager::onGameEnd().RemoveAll(this);
    GameManager::EventOnDefeat().RemoveAll(this);
    DesktopHost::Reset();
    kesto_test::GameHostTest::TearDown();
  }
  GameManager& Gm() { return GameManager::Instance(); }
  game::PlayerController* Runner() { return Gm().LocalPlayerController(); }
  int Shown(const std::string& name) { return ShownCopies(name); }
  template <typename T>
  T* Find() {
    return host->World().FindObjectOfType<T>();
  }
  template <typename P>
  bool StepUntil(P pred, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !pred(); ++i) Step();
    return pred();
  }
  // A run of level 3 under way with this score, lost on an obstacle.
  void LoseARun(int score) {
    Gm().StartGame();
    Step(30);
    game::ScoringSystem::Instance().SetSessionScore(score);
    ASSERT_NE(Runner(), nullptr);
    Runner()->OnHitObstacle();
  }
  void CountRevives() {
    GameManager::onRevive().Add(this, [this](const game::ReviveDetails& rd) {
      ++revives;
      revivePercent = rd.splinePercent;
      EXPECT_FLOAT_EQ(rd.distanceInvolved, 150.0f);
      EXPECT_FLOAT_EQ(rd.bufferTime, 1.65f);
    });
  }
  int revives = 0;
  double revivePercent = -1.0;
};

// Every branch of a lost run: the offer needs more than 14 points, the
// video, the run's first death and a normal run; the offer's video answer
// revives, declines or keeps waiting.
TEST_F(LostRun, TheReviveOfferAndItsAnswersAsATable) {
  struct Row {
    int score;
    bool ready;
    bool secondDeath;
    bool endless;
    AdAnswer answer;
    bool offered;
    bool revived;
    bool settled;
  };
  const Row rows[] = {
      {14, true, false, false, AdAnswer::True, false, false, true},
      {15, true, false, false, AdAnswer::True, true, true, false},
      {15, false, false, false, AdAnswer::True, false, false, true},
      {15, true, true, false, AdAnswer::True, false, false, true},
      {15, true, false, true, AdAnswer::True, false, false, true},
      {15, true, false, false, AdAnswer::False, true, false, true},
      {15, true, false, false, AdAnswer::Withheld, true, false, false},
  };
  CountRevives();
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "score " << r.score << " ready " << r.ready << " second " << r.secondDeath
                                    << " endless " << r.endless << " answer " << static_cast<int>(r.answer));
    LoadLevel(3);
    DesktopHost::SetAdPlan("game_fail_mfzs", {r.ready, r.answer, 10});
    revives = 0;
    Gm().StartGame();
    Step(30);
    Gm().continueGameUsed = r.secondDeath;
    Gm().battleType = r.endless ? BattleType::endless : BattleType::normal;
    game::ScoringSystem::Instance().SetSessionScore(r.score);
    const double at = Runner()->Follower()->GetPercent();
    Runner()->OnHitObstacle();
    Step(20);
    EXPECT_TRUE(Gm().isGameInProgress) << "nothing ends within the half second";
    Step(20);
    EXPECT_EQ(Shown("UI_ContinueGameMenu"), r.offered ? 1 : 0);
    if (r.offered) {
      auto* offer = Find<game::UIContinueGameMenu>();
      ASSERT_NE(offer, nullptr);
      Step(40);  // the player reads the offer while it pops up
      offer->continueButton->Press();
      Step(30);
    }
    EXPECT_EQ(revives, r.revived ? 1 : 0);
    EXPECT_EQ(Shown("UI_Settle"), r.settled ? 1 : 0);
    EXPECT_EQ(Gm().isGameInProgress, !r.settled);
    if (r.revived) {
      EXPECT_DOUBLE_EQ(revivePercent, at);
      EXPECT_FALSE(Gm().iswaitingForContinue);
      EXPECT_TRUE(StepUntil([&] { return Runner()->canMove; }, 3.0)) << "the runner goes on after its buffer";
    }
    if (r.answer == AdAnswer::Withheld) {
      EXPECT_TRUE(Find<game::UIContinueGameMenu>()->Pending());
    }
    Gm().battleType = BattleType::normal;
  }
}

// The revive is offered once a run: a second death after it goes straight
// to the settle screen. A double answer from the bridge revives once.
TEST_F(LostRun, OneRevivePerRun) {
  LoadLevel(3);
  DesktopHost::SetAdPlan("game_fail_mfzs", {true, AdAnswer::True, 5});
  CountRevives();
  LoseARun(40);
  Step(40);
  auto* offer = Find<game::UIContinueGameMenu>();
  ASSERT_NE(offer, nullptr);
  offer->OnContinue();
  Step(20);
  ASSERT_EQ(revives, 1);
  // The bridge answers every stored callback of the placement again.
  game::UIContinueGameMenu::onContinueGame().Raise();
  EXPECT_EQ(revives, 1) << "a second answer revives nothing";
  ASSERT_TRUE(StepUntil([&] { return Runner()->canMove; }, 3.0));
  Step(30);
  Runner()->OnHitObstacle();
  Step(40);
  EXPECT_EQ(Shown("UI_ContinueGameMenu"), 0);
  EXPECT_EQ(Shown("UI_Settle"), 1);
  EXPECT_EQ(revives, 1);
  EXPECT_FALSE(Gm().isGameInProgress);
}

// A death while the check is pending counts once.
TEST_F(LostRun, ADeathDuringThePendingCheckIsIgnored) {
  LoadLevel(3);
  DesktopHost::SetAdPlan("game_fail_mfzs", {false, AdAnswer::True, 5});
  int ended = 0;
  GameManager::onGameEnd().Add(this, [&] { ++ended; });
  LoseARun(40);
  Gm().CheckForEndOrContinue(0.0f);
  Step(60);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(Shown("UI_Settle"), 1);
}

// The lost run's settle pays the kept score, the tutorial comes once after
// the first lost normal run, and the settle's button reloads the same
// level after the defeat's listeners heard of it.
TEST_F(LostRun, TheSettleReloadsTheSameLevelAndTheTutorialShowsOnce) {
  LoadLevel(3);
  DesktopHost::SetAdDefaults({false, AdAnswer::False, 5});
  ASSERT_EQ(engine::Prefs::GetInt("TutorialShown", 0), 0);
  int defeats = 0;
  GameManager::EventOnDefeat().Add(this, [&] { ++defeats; });
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(testing::Message() << "lost run " << attempt + 1);
    const long long before = Coins();
    LoseARun(23);
    Step(40);
    EXPECT_EQ(game::ScoringSystem::Instance().SessionScore(), 0) << "a lost run counts no points";
    auto* settle = Find<game::UISettle>();
    ASSERT_NE(settle, nullptr);
    EXPECT_FALSE(settle->success);
    EXPECT_EQ(settle->CoinsText->GetText(), "+23");
    EXPECT_EQ(Shown("UI_Tutorial"), attempt == 0 ? 1 : 0);
    EXPECT_EQ(engine::Prefs::GetInt("TutorialShown", 0), 1);
    EXPECT_EQ(Shown("UI_MainGame"), 0);
    if (auto* tutorial = Find<game::UITutorial>()) tutorial->CloseMenu();
    bool loaded = false;
    host->World().sceneLoaded.Add(this, [&](const std::string&) { loaded = true; });
    Step(60);
    settle->mainButton->Press();
    ASSERT_TRUE(StepUntil([&] { return loaded; }, 10.0));
    host->World().sceneLoaded.RemoveAll(this);
    EXPECT_EQ(defeats, attempt + 1);
    EXPECT_EQ(game::CurrentGame::level, 3) << "the same level again";
    EXPECT_EQ(Coins() - before, 23);
    Step(30);
  }
}

// Endless: the settle offers no video and pays the score once; no
// tutorial, whatever was shown before.
TEST_F(LostRun, TheEndlessSettleOffersNoVideoAndPaysTheScoreOnce) {
  DesktopHost::SetAdDefaults({true, AdAnswer::True, 5});
  game::GameDataManager::Instance().GetPlayerData()->Level = 6;  // videos are offered above level 4
  LoadLevel(6);
  // A normal settle left its video choice on the pooled screen.
  Gm().ShowFinalSettle(true, 10);
  auto* settle = Find<game::UISettle>();
  ASSERT_NE(settle, nullptr);
  ASSERT_TRUE(settle->ifVideo);
  game::ObjectPool::Instance().DisablePoolItems();
  Step(30);
  Gm().StartGame();
  Step(30);
  Gm().battleType = BattleType::endless;
  game::ScoringSystem::Instance().SetSessionScore(30);
  const long long before = Coins();
  Runner()->OnHitObstacle();
  Step(40);
  settle = Find<game::UISettle>();
  ASSERT_NE(settle, nullptr);
  EXPECT_EQ(Shown("UI_Tutorial"), 0) << "no tutorial after an endless run";
  EXPECT_FALSE(settle->ifVideo);
  EXPECT_FALSE(settle->ChooseGiftBtn->ActiveSelf());
  EXPECT_EQ(settle->btnTxt->GetText(), "点击继续");
  Step(60);
  bool loaded = false;
  host->World().sceneLoaded.Add(this, [&](const std::string&) { loaded = true; });
  settle->mainButton->Press();
  settle->mainButton->Press();
  ASSERT_TRUE(StepUntil([&] { return loaded; }, 10.0));
  host->World().sceneLoaded.RemoveAll(this);
  EXPECT_EQ(Coins() - before, 30);
  EXPECT_EQ(Gm().battleType, BattleType::normal);
  EXPECT_EQ(Gm().LastBattleType, BattleType::endless);
}

// The boss got away: the in-run display goes, the game-over screen opens,
// and its restart reloads the same level.
TEST_F(LostRun, TheBossEscapeOpensTheGameOverScreenAndRestartsTheLevel) {
  LoadLevel(3);
  Gm().StartGame();
  Step(30);
  ASSERT_EQ(Shown("UI_MainGame"), 1);
  game::BossControllerEvents::EventOnEscapeComplete().Raise();
  EXPECT_EQ(Shown("UI_MainGame"), 0);
  EXPECT_EQ(Shown("UI_GameOver"), 1);
  auto* over = Find<game::UIGameOver>();
  ASSERT_NE(over, nullptr);
  bool loaded = false;
  host->World().sceneLoaded.Add(this, [&](const std::string&) { loaded = true; });
  Step(60);
  over->restartButton->Press();
  over->restartButton->Press();
  ASSERT_TRUE(StepUntil([&] { return loaded; }, 10.0));
  host->World().sceneLoaded.RemoveAll(this);
  EXPECT_EQ(game::CurrentGame::level, 3);
}

// With the word "BONUS" the fifth letter completes it; letters after that
// change nothing, so the word screens never spell a sixth letter.
TEST_F(LostRun, LettersAfterTheCompleteWordAreIgnored) {
  Gm().StartGame();
  auto words = game::GameDataManager::Instance().GetPickupWordsData();
  ASSERT_EQ(words->lastPickedLetterIndex, -1);
  EXPECT_EQ(Gm().GetCurrentCharacterToBePickedUp(), 'B');
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(Gm().isCurrentWordComplete(), i >= 5) << "after " << i << " letters";
    game::PickupEvents::onAlphabetPickup().Raise('X');
    EXPECT_EQ(game::GameDataManager::Instance().GetPickupWordsData()->lastPickedLetterIndex, std::min(i, 4));
  }
  words = game::GameDataManager::Instance().GetPickupWordsData();
  EXPECT_EQ(words->lastPickedLetterIndex, 4);
  EXPECT_EQ(words->lastCompletedWordIndex, 0);
  EXPECT_EQ(Gm().GetLastPickedLetterIndex(), 4);
  EXPECT_EQ(Gm().SessionPickupLetterIndices(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(Shown("UI_PickupWordStatusDuringGame"), 5) << "one status a letter taken";
  auto* status = Find<game::UIPickupWordProcessorBasic>();
  ASSERT_NE(status, nullptr);
  status->ProcessWord();
  EXPECT_EQ(status->WordText->GetText(), "<color=#00D60AFF>BONUS</color>");
  // The status goes after 1.25 s.
  Step(70);
  EXPECT_EQ(Shown("UI_PickupWordStatusDuringGame"), 5);
  Step(60);
  EXPECT_EQ(Shown("UI_PickupWordStatusDuringGame"), 0);
}

// Coins of a run of coins are paid in one step a quarter second after the
// last; a diamond is paid at once, also during a batch.
TEST_F(LostRun, CoinsComeInOneBatchAndDiamondsAtOnce) {
  const long long coins = Coins(), gems = Gems();
  long long paid = 0;
  int payments = 0;
  for (int i = 0; i < 10; ++i) {
    game::Pickup::onPickup().Raise(game::PickupType::Coin, 3, glm::vec3(0.0f));
    if (i == 4) {
      game::Pickup::onPickup().Raise(game::PickupType::Diamond, 2, glm::vec3(0.0f));
      EXPECT_EQ(Gems() - gems, 2);
    }
    for (int f = 0; f < 6; ++f) {
      Step();
      if (Coins() - coins != paid) {
        paid = Coins() - coins;
        ++payments;
      }
    }
  }
  EXPECT_EQ(payments, 0) << "nothing paid while the coins keep coming";
  EXPECT_TRUE(Gm().CoinBatchOpen());
  Step(6);
  EXPECT_EQ(Coins() - coins, 0) << "0.2 s after the last coin";
  Step(6);
  EXPECT_EQ(Coins() - coins, 30);
  EXPECT_FALSE(Gm().CoinBatchOpen());
  EXPECT_EQ(Gm().GetSessionCurrency(game::CurrencyType::Coins), 30);
  EXPECT_EQ(Gm().GetSessionCurrency(game::CurrencyType::Gems), 2);
  EXPECT_EQ(GameManager::GetGemsBalance(), Gems());
}

// ------------------------------------------------------------- The bot

std::vector<nlohmann::json> RunEvents(const std::filesystem::path& trace) {
  std::ifstream in(trace);
  std::vector<nlohmann::json> events;
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded() && j.value("ev", "") == "run") events.push_back(j);
  }
  return events;
}

std::vector<std::string> Names(const std::vector<nlohmann::json>& events) {
  std::vector<std::string> names;
  for (const auto& e : events) {
    const std::string n = e.value("event", "");
    if (n == "lost" || n == "revive" || n == "retry" || n == "won" || n == "ended") names.push_back(n);
  }
  return names;
}

class BotLoses : public LostRun {
 protected:
  // The bot on level 3 (the first level with obstacles: a wrong colour
  // takes a piece and its points, so only an obstacle loses a run with the
  // points a revive needs) with a script that loses it 8 s into the run and
  // answers the revive video as given.
  app::AutoPlayer& StartBot(bool watched) {
    trace = dir / "trace.jsonl";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(engine::Trace::Open(trace.string()));
    engine::Random::Seed(7003);
    LoadLevel(3);
    const long long loseAt = host->World().GetTime().frame_count + 60 * 8;
    app::Script script;
    std::string error;
    const nlohmann::json j = {
        {"steps", nlohmann::json::array()},
        {"bot", {{"loseAt", loseAt}}},
        {"ads", {{"placements", {{"game_fail_mfzs", {{"ready", true}, {"answer", watched}, {"delay_frames", 20}}}}}}}};
    EXPECT_TRUE(script.Parse(j, error)) << error;
    const platform::bridge::AdPlan base = script.Ads().Over(DesktopHost::AdDefaults());
    for (const auto& [name, settings] : script.PlacementAds()) DesktopHost::SetAdPlan(name, settings.Over(base));
    app::AutoPlayer::Settings settings;
    settings.loseAtFrame = *script.Bot().loseAt;
    return host->EnableAutoplay(settings);
  }
  std::filesystem::path trace;
};

TEST_F(BotLoses, TheBotLosesLevelThreeIsRevivedByTheVideoAndFinishesTheLevel) {
  app::AutoPlayer& bot = StartBot(true);
  int won = -1;
  GameManager::onLevelFinished().Add(this, [&](int level) { won = level; });
  bool reloaded = false;
  host->World().sceneLoaded.Add(this, [&](const std::string&) { reloaded = true; });
  for (int i = 0; i < 60 * 300 && !reloaded; ++i) Step();
  host->World().sceneLoaded.RemoveAll(this);
  GameManager::onLevelFinished().RemoveAll(this);
  engine::Trace::Close();
  EXPECT_TRUE(bot.LostOnPurpose());
  EXPECT_EQ(bot.RunsLost(), 1);
  EXPECT_EQ(bot.Revives(), 1);
  ASSERT_TRUE(reloaded) << "level 3 never ended";
  EXPECT_EQ(won, 3);
  EXPECT_EQ(game::CurrentGame::level, 4);
  EXPECT_EQ(Names(RunEvents(trace)), (std::vector<std::string>{"lost", "revive", "won"}));
}

// Declined (the video fails): the settle screen and the tutorial, then the
// same level again.
TEST_F(BotLoses, ADeclinedReviveRetriesTheSameLevel) {
  app::AutoPlayer& bot = StartBot(false);
  bool reloaded = false;
  host->World().sceneLoaded.Add(this, [&](const std::string&) { reloaded = true; });
  for (int i = 0; i < 60 * 120 && !reloaded; ++i) Step();
  host->World().sceneLoaded.RemoveAll(this);
  engine::Trace::Close();
  EXPECT_EQ(bot.RunsLost(), 1);
  EXPECT_EQ(bot.Revives(), 0);
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(game::CurrentGame::level, 3);
  EXPECT_EQ(Names(RunEvents(trace)), (std::vector<std::string>{"lost", "ended", "retry"}));
}

}  // namespace
