// The end of a level in the whole game: fever, the tap bar and the kick's
// rating, the won level's results up to the next level's menu, and the
// buttons of the result and offer screens that must pay or load only once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "game/core/current_game.h"
#include "game/core/object_pool.h"
#include "game/data/save_file.h"
#include "game/data/virtual_storage.h"
#include "game/run/pickup.h"
#include "game/run/scoring_system.h"
#include "game/track/finish_block.h"
#include "game/ui/ui_continue_game_menu.h"
#include "game/ui/ui_level_complete.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_rv_button.h"
#include "game/ui/ui_settle.h"
#include "game/ui/ui_tap_tap_slider.h"
#include "platform/bridge/desktop_host.h"
#include "support/game_host_fixture.h"

namespace {

using game::GameManager;
using game::SliderStopType;
using platform::bridge::AdAnswer;
using platform::bridge::DesktopHost;

long long Coins() {
  return game::KESTOVirtualStorage::VirtualStorage::GetItemBalance(
      game::KESTOVirtualStorage::VirtualAssets::COINS_ITEM_ID);
}

class LevelEnd : public kesto_test::GameHostTest {
 protected:
  void TearDown() override {
    DesktopHost::Reset();
    kesto_test::GameHostTest::TearDown();
  }
  GameManager& Gm() { return GameManager::Instance(); }
  template <typename T>
  T* Shown() {
    return host->World().FindObjectOfType<T>();
  }
  // Steps until pred holds, at most the given seconds of frames.
  template <typename P>
  bool StepUntil(P pred, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !pred(); ++i) Step();
    return pred();
  }
  // A run started and its end game begun by the trigger's event.
  void StartRunToEndGame() {
    Gm().StartGame();
    Step();
    game::EndGameInit::onEndGameStart().Raise();
  }
};

// ------------------------------------------------------------------ Fever

TEST_F(LevelEnd, FeverLastsLessOnLaterLevelsAndMostOnBonusLevels) {
  struct Row {
    int level;
    bool bonus;
    float seconds;
  };
  for (const Row& r : {Row{1, false, 5.0875f}, Row{5, false, 5.0875f}, Row{6, false, 4.95f}, Row{9, false, 4.95f},
                       Row{10, false, 4.8125f}, Row{15, false, 4.675f}, Row{25, false, 4.5375f}, Row{35, false, 4.4f},
                       Row{50, false, 4.125f}, Row{99, false, 4.125f}, Row{100, false, 3.85f}, Row{3, true, 4.125f}}) {
    game::CurrentGame::level = r.level;
    game::CurrentGame::isBonusLevel = r.bonus;
    EXPECT_NEAR(GameManager::GetFeverModeTime(), r.seconds, 1e-4f) << "level " << r.level << " bonus " << r.bonus;
  }
  game::CurrentGame::isBonusLevel = false;
}

// The dip to 0.35 over half a second of real time, back to 1 after another
// 0.75 s and 0.5 s; fever itself ends after its seconds of game time, which
// the dip stretches.
TEST_F(LevelEnd, FeverDipsTheTimeScaleAndEndsAfterItsGameSeconds) {
  LoadLevel(2);
  Gm().StartGame();
  std::vector<bool> events;
  GameManager::onFeverMode().Add(this, [&](bool on) {
    // Raised before the flag changes.
    EXPECT_NE(Gm().isFeverMode, on);
    events.push_back(on);
  });
  Gm().StartFeverMode();
  EXPECT_TRUE(Gm().IsFeverMode());
  struct Sample {
    double realSeconds;
    float scale;
    float tolerance;
  };
  double real = 0.0;
  for (const Sample& s : {Sample{0.25, 0.41f, 0.05f}, Sample{0.5, 0.35f, 0.01f}, Sample{1.25, 0.35f, 0.01f},
                          Sample{1.5, 0.54f, 0.03f}, Sample{1.8, 1.0f, 0.001f}}) {
    Step(static_cast<int>((s.realSeconds - real) * 60.0 + 0.5));
    real = s.realSeconds;
    EXPECT_NEAR(engine::Time::TimeScale(), s.scale, s.tolerance) << "at " << s.realSeconds << " s";
  }
  // The dip took off about 0.85 s of game time in its first 1.8 s.
  const double gameSecondsSoFar = 1.8 - 0.85;
  Step(static_cast<int>((GameManager::GetFeverModeTime() - gameSecondsSoFar - 0.3) * 60.0));
  EXPECT_TRUE(Gm().IsFeverMode());
  Step(40);
  EXPECT_FALSE(Gm().IsFeverMode());
  EXPECT_EQ(events, (std::vector<bool>{true, false}));
  GameManager::onFeverMode().RemoveAll(this);
}

TEST_F(LevelEnd, TheMeterFillsFromPiecesFromLevelTwoAndNotInTheEndGame) {
  auto fill = [&](int pieces, game::ColorBlockHeight h) {
    for (int i = 0; i < pieces; ++i) game::PlayerController::onStackPieceAdded().Raise({h, 0.2f, false});
  };
  struct Row {
    int level;
    int pieces;
    game::ColorBlockHeight height;
    bool fever;
  };
  for (const Row& r :
       {Row{1, 200, game::ColorBlockHeight::Default, false}, Row{2, 84, game::ColorBlockHeight::Default, false},
        Row{2, 85, game::ColorBlockHeight::Default, true}, Row{2, 33, game::ColorBlockHeight::Large, false},
        Row{2, 34, game::ColorBlockHeight::Large, true}}) {
    SCOPED_TRACE(testing::Message() << "level " << r.level << " pieces " << r.pieces);
    game::CurrentGame::level = r.level;
    Gm().StopFeverMode();
    Gm().isEndGame = false;
    fill(r.pieces, r.height);
    EXPECT_EQ(Gm().IsFeverMode(), r.fever);
    if (r.fever) {
      EXPECT_EQ(Gm().currFeverModeValue, 0.0f) << "the meter empties when fever starts";
    }
  }
  // A wrong piece empties the meter.
  Gm().StopFeverMode();
  fill(50, game::ColorBlockHeight::Default);
  game::PlayerController::onWrongStackPieceHit().Raise();
  EXPECT_EQ(Gm().currFeverModeValue, 0.0f);
  // No fever in the end game.
  Gm().isEndGame = true;
  Gm().StartFeverMode();
  EXPECT_FALSE(Gm().IsFeverMode());
}

// --------------------------------------------------------------- End game

TEST_F(LevelEnd, TheTapBarOpensAfterOneAndAQuarterRealSecondsAndDecaysToAFifth) {
  StartRunToEndGame();
  EXPECT_FLOAT_EQ(Gm().currEndGameAmt, 0.2f);
  // Real time: the finish's slow motion does not hold the bar back.
  engine::Time::SetTimeScale(0.2f);
  Step(72);
  EXPECT_EQ(ShownCopies("UI_TapTapSlider"), 0);
  Step(5);
  ASSERT_EQ(ShownCopies("UI_TapTapSlider"), 1);
  auto* bar = Shown<game::UITapTapSlider>();
  ASSERT_NE(bar, nullptr);
  engine::Time::SetTimeScale(1.0f);
  for (int i = 0; i < 4; ++i) bar->Tap();
  EXPECT_NEAR(Gm().currEndGameAmt, 0.2f + 4 * 0.115f, 0.02f);
  Step();
  EXPECT_FLOAT_EQ(bar->fillAmt, Gm().currEndGameAmt) << "the bar shows the game's fill";
  // Left alone it decays toward 0.2 and never below.
  Step(60 * 8);
  EXPECT_NEAR(Gm().currEndGameAmt, 0.2f, 0.01f);
  EXPECT_GE(Gm().currEndGameAmt, 0.2f);
  // A full bar stays full.
  for (int i = 0; i < 12; ++i) bar->Tap();
  EXPECT_FLOAT_EQ(Gm().currEndGameAmt, 1.0f);
  Step(60);
  EXPECT_FLOAT_EQ(Gm().currEndGameAmt, 1.0f);
}

// The rated fill is what the kick's effect and the boss read later: it
// must not decay after the line.
TEST_F(LevelEnd, TheFillFreezesAtTheFinishLineAndTapsAfterItChangeNothing) {
  StartRunToEndGame();
  Step(80);
  auto* bar = Shown<game::UITapTapSlider>();
  ASSERT_NE(bar, nullptr);
  for (int i = 0; i < 7; ++i) bar->Tap();
  // Below full: a full bar never decays anyway.
  Gm().EnGameTimingTap(0.95f);
  Step();
  const float rated = Gm().currEndGameAmt;
  ASSERT_GE(rated, 0.9f);
  ASSERT_LT(rated, 1.0f);
  float raised = -1.0f;
  game::UITapTapSlider::onTapTap().Add(this, [&](float f) { raised = f; });
  game::FinishBlock::onFinishLineCrossed().Raise();
  EXPECT_EQ(Gm().endGameKickPower, SliderStopType::Perfect);
  Step(60);
  EXPECT_FLOAT_EQ(Gm().currEndGameAmt, rated);
  bar->Tap();
  EXPECT_FLOAT_EQ(Gm().currEndGameAmt, rated);
  EXPECT_FLOAT_EQ(raised, rated) << "a tap after the line still reports the fill shown";
  EXPECT_FLOAT_EQ(bar->fillAmt, rated);
  game::UITapTapSlider::onTapTap().RemoveAll(this);
}

TEST_F(LevelEnd, TheFinishLineRatesTheFillKicksWithItsForceAndSlowsTime) {
  struct Row {
    float fill;
    SliderStopType rating;
    const char* text;
  };
  for (const Row& r : {Row{0.3f, SliderStopType::Normal, "好"}, Row{0.6f, SliderStopType::Normal, "不错!"},
                       Row{0.9f, SliderStopType::Perfect, "不可思议!"}, Row{0.7f, SliderStopType::Great, "不错!"},
                       Row{0.2f, SliderStopType::Normal, ""}, Row{1.0f, SliderStopType::Perfect, "完美!"}}) {
    SCOPED_TRACE(testing::Message() << "fill " << r.fill);
    LoadLevel(1);
    StartRunToEndGame();
    Step(80);
    auto* bar = Shown<game::UITapTapSlider>();
    ASSERT_NE(bar, nullptr);
    SliderStopType rating = SliderStopType::Normal;
    float force = -1.0f;
    GameManager::onKickBegin().Add(this, [&](SliderStopType s, float f) {
      rating = s;
      force = f;
    });
    Gm().EnGameTimingTap(r.fill);
    // The bar shows the fill of its last frame; the game rates its own.
    bar->fillAmt = r.fill;
    game::FinishBlock::onFinishLineCrossed().Raise();
    GameManager::onKickBegin().RemoveAll(this);
    EXPECT_EQ(rating, r.rating);
    EXPECT_EQ(Gm().endGameKickPower, r.rating);
    // Half the upgrade's force at an empty bar, all of it at a full one.
    EXPECT_NEAR(force, (0.5f + 0.625f * (r.fill - 0.2f)) * GameManager::GetKickForceData(), 1e-4f);
    ASSERT_NE(Gm().LocalPlayerController(), nullptr);
    EXPECT_FLOAT_EQ(Gm().LocalPlayerController()->kickForce, force);
    EXPECT_EQ(bar->rewardText->GetText(), r.text);
    EXPECT_TRUE(bar->rewardText->Object().ActiveSelf());
    Step(31);
    EXPECT_NEAR(engine::Time::TimeScale(), 0.2f, 0.01f);
  }
}

TEST(TapBarText, TheBoundariesOfTheRatingTexts) {
  struct Row {
    float fill;
    const char* text;
  };
  for (const Row& r : {Row{0.25f, ""}, Row{0.26f, "好"}, Row{0.5f, "好"}, Row{0.51f, "不错!"}, Row{0.8f, "优秀!"},
                       Row{0.9f, "不可思议!"}, Row{0.974f, "不可思议!"}, Row{0.975f, "完美!"}})
    EXPECT_EQ(game::UITapTapSlider::RatingText(r.fill), r.text) << r.fill;
}

// ------------------------------------------------------- The won level

// Level 1 played by the bot from the menu to the next level's menu: the
// screens open in their order, the coins are paid once and the level is
// advanced and written to the save file.
TEST_F(LevelEnd, TheBotWinsLevelOneThroughTheResultScreensToTheNextMenu) {
  const std::filesystem::path trace = dir / "trace.jsonl";
  ASSERT_TRUE(engine::Trace::Open(trace));
  engine::Random::Seed(7001);
  LoadLevel(1);
  const long long coinsBefore = Coins();
  int won = -1, mults = 0;
  float mult = 0.0f;
  GameManager::onLevelFinished().Add(this, [&](int level) { won = level; });
  // Coins picked up on the track are paid as they come, apart from the score.
  long long picked = 0;
  game::Pickup::onPickup().Add(this, [&](game::PickupType type, int amount, glm::vec3) {
    if (type == game::PickupType::Coin) picked += amount;
  });
  app::AutoPlayer& bot = host->EnableAutoplay();
  bool reloaded = false;
  host->World().sceneLoaded.Add(this, [&](const std::string&) { reloaded = true; });
  int score = 0;
  for (int i = 0; i < 60 * 240 && !reloaded; ++i) {
    Step();
    if (Gm().LastScoreMult() > 0.0f && mults == 0) {
      ++mults;
      mult = Gm().LastScoreMult();
      score = game::ScoringSystem::Instance().SessionScore();
    }
  }
  host->World().sceneLoaded.RemoveAll(this);
  GameManager::onLevelFinished().RemoveAll(this);
  game::Pickup::onPickup().RemoveAll(this);
  ASSERT_TRUE(reloaded);
  Step(30);
  engine::Trace::Close();
  EXPECT_EQ(bot.RunsLost(), 0);
  EXPECT_EQ(won, 1);
  EXPECT_GT(mult, 1.0f) << "the stack reached a tile past the first";
  ASSERT_GT(score, 0);
  // The score panel paid the score once, beside the coins picked up; a
  // plain level offers no settle video.
  EXPECT_EQ(Coins() - coinsBefore, score + picked);
  EXPECT_EQ(game::CurrentGame::level, 2);
  EXPECT_EQ(game::GameDataManager::Instance().GetPlayerData()->Level, 2);
  std::ifstream in(game::GameDataManager::Instance().FilePath(), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const auto saved = game::DecodeSaveData(bytes.str());
  ASSERT_TRUE(saved) << saved.error();
  ASSERT_TRUE(saved->playerData);
  EXPECT_EQ(saved->playerData->Level, 2);
  EXPECT_GE(game::GameDataManager::Instance().GetHighscore(), score);

  // The screens in the order a player sees them.
  std::vector<std::string> order;
  std::ifstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object() || j.value("ev", "") != "ui" || !j.value("open", false)) continue;
    const std::string name = j.value("name", "");
    for (const char* s :
         {"UI_MainMenu", "UI_MainGame", "UI_TapTapSlider", "UI_ScoreCoins", "UI_LevelComplete", "UI_Settle"})
      if (name == s) order.push_back(name);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"UI_MainMenu", "UI_MainGame", "UI_TapTapSlider", "UI_ScoreCoins",
                                             "UI_LevelComplete", "UI_Settle", "UI_MainMenu"}));
}

// A multiplier that comes again (a second settle) pays nothing more.
TEST_F(LevelEnd, TheResultsComeOncePerLevel) {
  Gm().StartGame();
  game::ScoringSystem::Instance().IncreaseScore(40, false, false);
  const int score = game::ScoringSystem::Instance().SessionScore();
  const long long before = Coins();
  Gm().ProcessScoreMult(2.0f);
  Gm().ProcessScoreMult(3.0f);
  ASSERT_TRUE(StepUntil([&] { return ShownCopies("UI_LevelComplete") > 0; }, 10.0));
  EXPECT_EQ(ShownCopies("UI_ScoreCoins"), 1);
  EXPECT_EQ(Coins() - before, score);
  EXPECT_EQ(game::ScoringSystem::Instance().SessionScore(), 0) << "the session closed with the level";
}

// ------------------------------------------------- Buttons that pay once

// The settle video pressed twice before its answer plays once and pays
// three times the score once.
TEST_F(LevelEnd, ADoubleTapOnTheSettleVideoPaysOnce) {
  DesktopHost::SetAdDefaults({true, AdAnswer::True, 20});
  auto player = game::GameDataManager::Instance().GetPlayerData();
  player->Level = 6;  // the video is offered above level 4
  const long long before = Coins();
  Gm().ShowFinalSettle(true, 50);
  auto* settle = Shown<game::UISettle>();
  ASSERT_NE(settle, nullptr);
  ASSERT_TRUE(settle->ifVideo);
  EXPECT_EQ(settle->btnTxt->GetText(), "立即领取");
  EXPECT_EQ(settle->CoinsText->GetText(), "+150");
  settle->OnRVClick();
  settle->OnRVClick();
  settle->mainButton->Press();
  EXPECT_TRUE(settle->Pending());
  bool loaded = false;
  host->World().sceneLoaded.Add(this, [&](const std::string&) { loaded = true; });
  ASSERT_TRUE(StepUntil([&] { return loaded; }, 10.0));
  host->World().sceneLoaded.RemoveAll(this);
  EXPECT_EQ(Coins() - before, 150);
}

// A failed video turns the choice to going on without one; the button
// then leads on at once.
TEST_F(LevelEnd, AFailedSettleVideoFlipsTheChoiceToContinue) {
  DesktopHost::SetAdDefaults({true, AdAnswer::False, 5});
  game::GameDataManager::Instance().GetPlayerData()->Level = 6;
  Gm().ShowFinalSettle(true, 50);
  auto* settle = Shown<game::UISettle>();
  ASSERT_NE(settle, nullptr);
  settle->OnRVClick();
  Step(10);
  EXPECT_FALSE(settle->Pending());
  EXPECT_FALSE(settle->ifVideo);
  EXPECT_FALSE(settle->Choose->ActiveSelf());
  EXPECT_EQ(settle->btnTxt->GetText(), "点击继续");
  EXPECT_EQ(settle->CoinsText->GetText(), "+50");
}

// However the template or an earlier use left the check mark, the mark
// shows the choice when the screen opens, so a tap flips it the right way.
TEST_F(LevelEnd, TheSettleMarkFollowsTheVideoChoiceFromTheStart) {
  DesktopHost::SetAdDefaults({true, AdAnswer::True, 5});
  game::GameDataManager::Instance().GetPlayerData()->Level = 6;
  for (bool markLeftShown : {false, true}) {
    for (bool offered : {true, false}) {
      SCOPED_TRACE(testing::Message() << "mark left " << markLeftShown << ", offered " << offered);
      DesktopHost::SetAdPlan("level_win_mfzs", {offered, AdAnswer::True, 5});
      engine::SceneObject* screen = game::ObjectPool::Instance().GetItemFromPool("UI", "UI_Settle");
      ASSERT_NE(screen, nullptr);
      auto* settle = screen->GetComponent<game::UISettle>();
      settle->Choose->SetActive(markLeftShown);
      auto d = std::make_shared<game::CoinDetails>();
      d->CoinsText = "+50";
      d->totalCoinsGained = 50;
      d->RVCoinsGained = 150;
      settle->Init(true, d);
      EXPECT_EQ(settle->ifVideo, offered);
      EXPECT_EQ(settle->Choose->ActiveSelf(), offered);
      settle->OnChooseClick();
      EXPECT_EQ(settle->ifVideo, !offered);
      EXPECT_EQ(settle->Choose->ActiveSelf(), !offered);
      game::ObjectPool::Instance().DisablePoolItems();
      Step(30);
    }
  }
}

TEST_F(LevelEnd, TheLevelCompleteNextButtonOpensOneSettle) {
  game::LevelFinishDetails lfd;
  lfd.currScore = 12;
  engine::SceneObject* screen = game::ObjectPool::Instance().GetItemFromPool("UI", "UI_LevelComplete");
  ASSERT_NE(screen, nullptr);
  auto* complete = screen->GetComponent<game::UILevelComplete>();
  complete->Init(lfd);
  complete->nextButton->Press();
  complete->nextButton->Press();
  complete->LoadNextLevel();
  EXPECT_EQ(ShownCopies("UI_Settle"), 1);
}

TEST_F(LevelEnd, ADoubleTapOnTheFeverStartVideoStartsOneRunInFever) {
  DesktopHost::SetAdDefaults({true, AdAnswer::True, 20});
  engine::SceneObject* panel = game::ObjectPool::Instance().GetItemFromPool("UI", "UI_VideoBegin");
  ASSERT_NE(panel, nullptr);
  auto* fever = panel->GetComponentInChildren<game::UIFeverRVStart>();
  ASSERT_NE(fever, nullptr);
  int starts = 0;
  GameManager::onGameStart().Add(this, [&] { ++starts; });
  fever->OnButtonClick();
  fever->OnButtonClick();
  fever->button->Press();
  Step(40);
  GameManager::onGameStart().RemoveAll(this);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ShownCopies("UI_MainGame"), 1);
  EXPECT_TRUE(Gm().IsFeverMode());
  EXPECT_TRUE(StepUntil([&] { return ShownCopies("UI_VideoBegin") == 0; }, 2.0));
}

TEST_F(LevelEnd, ADoubleTapOnTheReviveVideoRevivesOnce) {
  DesktopHost::SetAdDefaults({true, AdAnswer::True, 20});
  engine::SceneObject* screen = game::ObjectPool::Instance().GetItemFromPool("UI", "UI_ContinueGameMenu");
  ASSERT_NE(screen, nullptr);
  auto* menu = screen->GetComponent<game::UIContinueGameMenu>();
  int declined = 0, revived = 0;
  menu->Init([&] { ++declined; });
  game::UIContinueGameMenu::onContinueGame().Add(this, [&] { ++revived; });
  menu->OnContinue();
  menu->OnContinue();
  menu->continueButton->Press();
  Step(40);
  game::UIContinueGameMenu::onContinueGame().RemoveAll(this);
  EXPECT_EQ(revived, 1);
  EXPECT_EQ(declined, 0);
}

// Left alone the offer declines itself after 7 s of real time, also with
// the game stopped; the decline button shows after 1.5 s.
TEST_F(LevelEnd, TheReviveOfferDeclinesItselfInRealTime) {
  engine::SceneObject* screen = game::ObjectPool::Instance().GetItemFromPool("UI", "UI_ContinueGameMenu");
  ASSERT_NE(screen, nullptr);
  auto* menu = screen->GetComponent<game::UIContinueGameMenu>();
  int declined = 0;
  menu->Init([&] { ++declined; });
  engine::Time::SetTimeScale(0.0f);
  Step(80);
  EXPECT_FALSE(menu->NoThanksBtnObj->ActiveSelf());
  Step(20);
  EXPECT_TRUE(menu->NoThanksBtnObj->ActiveSelf());
  Step(60 * 5);
  EXPECT_EQ(declined, 0);
  Step(60 + 30);
  EXPECT_EQ(declined, 1);
  engine::Time::SetTimeScale(1.0f);
}

// ---------------------------------------------------------------- Menu

TEST_F(LevelEnd, PlayOpensTheFeverOfferOnEveryFifthLevelOnly) {
  struct Row {
    int level;
    bool ready;
    bool offer;
  };
  for (const Row& r :
       {Row{0, true, false}, Row{4, true, false}, Row{5, true, true}, Row{10, true, true}, Row{5, false, false}}) {
    SCOPED_TRACE(testing::Message() << "level " << r.level << " ready " << r.ready);
    DesktopHost::SetAdPlan("buff_mfzs", {r.ready, AdAnswer::True, 5});
    EXPECT_EQ(game::UIMainMenu::OffersFeverStart(r.level), r.offer);
  }
}

TEST_F(LevelEnd, TheMenuShowsTheLevelAndIgnoresPlayWhileFading) {
  LoadLevel(3);
  // The last level's menu leaves with its fade first.
  ASSERT_TRUE(StepUntil([&] { return ShownCopies("UI_MainMenu") == 1; }, 2.0));
  auto* menu = Shown<game::UIMainMenu>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->LevelText->GetText(), "关卡 3");
  EXPECT_TRUE(menu->SlideHint->ActiveSelf());
  EXPECT_FALSE(menu->TapHint->ActiveSelf());
  EXPECT_FALSE(menu->m_BossLevelTxt->ActiveSelf());
  menu->canvasGroup->SetAlpha(0.5f);
  menu->PlayGame();
  EXPECT_FALSE(Gm().isGameInProgress);
  menu->canvasGroup->SetAlpha(1.0f);
  menu->PlayGame();
  EXPECT_TRUE(Gm().isGameInProgress);
  EXPECT_TRUE(StepUntil([&] { return ShownCopies("UI_MainMenu") == 0; }, 2.0));
}

}  // namespace
