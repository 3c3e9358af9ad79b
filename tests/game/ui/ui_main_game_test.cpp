// The in-run display against the run's events raised by hand: the score and
// its throttled texts, the endless panel, the red flash, coins flying to the
// balance, power-up badges, the fever meter, the final count-up, the letter
// status and the quit dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/data/game_data_manager.h"
#include "game/data/virtual_storage.h"
#include "game/run/game_manager.h"
#include "game/run/obstacle.h"
#include "game/run/pickup.h"
#include "game/run/player_controller.h"
#include "game/run/power_ups_manager.h"
#include "game/run/scoring_system.h"
#include "game/services/ostrel_mgr.h"
#include "game/services/vibration_manager.h"
#include "game/track/color_changer.h"
#include "game/ui/ui_coin_dynamic.h"
#include "game/ui/ui_currency_reader.h"
#include "game/ui/ui_dynamic_text_rich.h"
#include "game/ui/ui_fever_mode_bar.h"
#include "game/ui/ui_main_game.h"
#include "game/ui/ui_pickup_word_processor_basic.h"
#include "game/ui/ui_power_up.h"
#include "game/ui/ui_quit_game.h"
#include "game/ui/ui_templates.h"
#include "platform/bridge/desktop_host.h"
#include "tests/game/ui/screen_fixture.h"

namespace {

using game::UIMainGame;

// Raises the run's static events by hand and reads what the in-run display shows, so no real run
// has to be played. SetUp builds the pool of templates and a tagged camera; OpenDisplay lends the
// display, initializes it and steps one frame, and must come before the events a test wants shown.
// Texts, coins and badges are lent from the same pool and hung under the display, so LentUnder and
// TextsUnder look there for them. Engine time is shared by the tests, so TearDown puts its scale
// back to 1.
class MainGameTest : public kesto_test::ScreenTest {
 protected:
  void SetUp() override {
    game::RegisterUiTemplates(world);
    MakePool({"UI_MainGame", "UI_GenericText", "UI_GenericText2", "UI_ComboScoreText", "UI_ImpactText",
              "UI_CoinDynamic", "UI_PowerUp", "UI_PickupWordStatusDuringGame", "UI_QuitGame"});
    gm = &game::GameManager::Instance();
    auto& cam = world.CreateObject("Camera");
    cam.SetTag("MainCamera");
    // The camera sees the origin 45 degrees below the horizontal while its own view axis drops
    // about 27, so pickups near the origin project below the middle of the screen.
    cam.GetTransform().SetPosition({0, 10, -10});
    cam.GetTransform().LookAt({0, 0, 10});
    cam.AddComponent<engine::Camera>();
  }
  void TearDown() override { engine::Time::SetTimeScale(1.0f); }

  UIMainGame& OpenDisplay() {
    display = OpenAs<UIMainGame>("UI_MainGame");
    display->Initialize();
    Step();
    return *display;
  }
  // Counts copies with this name below parent, inactive ones included, and leaves out those the
  // pool holds as idle, so a returned copy that still hangs there does not count.
  int LentUnder(const std::string& name, engine::SceneObject& parent) {
    int n = 0;
    for (auto* c : parent.GetComponentsInChildren<engine::RectTransform>(true))
      n += c->Object().Name() == name && !pool->IsIdle(c->Object());
    return n;
  }
  std::vector<std::string> TextsUnder(const std::string& name) {
    std::vector<std::string> out;
    for (auto* d : display->Object().GetComponentsInChildren<game::UIDynamicTextRich>())
      if (d->Object().Name() == name) out.push_back(d->MainText->GetText());
    return out;
  }
  game::PowerUpData Power(game::PowerUpType t, float seconds) {
    game::PowerUpData d;
    d.type = t;
    d.duration = seconds;
    d.sprite = "star";
    return d;
  }

  game::GameManager* gm = nullptr;
  UIMainGame* display = nullptr;
};

TEST_F(MainGameTest, TenScoresInAFrameShowTheirSumAndOneFloatingText) {
  OpenDisplay();
  // 1 + 2 + ... + 10 = 55. The score takes every event; the throttle holds back only the floating
  // texts.
  for (int i = 1; i <= 10; ++i) game::ScoringSystem::onNormalScore().Raise(i, true);
  EXPECT_EQ(display->ScoreText->GetText(), "55");
  EXPECT_EQ(TextsUnder("UI_GenericText2"), std::vector<std::string>{"+1"}) << "the first event's, the rest dropped";
  StepSeconds(0.12);
  // 55 - 3 + 4 = 56. Of these two only the first asks for a text.
  game::ScoringSystem::onNormalScore().Raise(-3, true);
  game::ScoringSystem::onNormalScore().Raise(4, false);
  EXPECT_EQ(display->ScoreText->GetText(), "56");
  auto texts = TextsUnder("UI_GenericText2");
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "-3"), 1) << "its own minus sign, no plus";
  StepSeconds(0.12);
  game::ScoringSystem::onNormalScore().Raise(0, true);
  texts = TextsUnder("UI_GenericText2");
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "+0"), 1);
  EXPECT_EQ(texts.size(), 3u) << "nothing for an event that asks for no text";
  // Placed at their offset above the runner, at size 75.
  for (auto* d : display->Object().GetComponentsInChildren<game::UIDynamicTextRich>())
    if (d->MainText->GetText() == "+0") {
      EXPECT_EQ(d->MainText->FontSize(), 75.0f);
      EXPECT_EQ(d->GetTransform().Parent(), &display->ScoreTextPos->GetTransform());
      EXPECT_NEAR(d->defPos.x, -50.0f, 0.01f);
      EXPECT_NEAR(d->defPos.y, 250.0f, 0.01f);
    }
}

TEST_F(MainGameTest, BridgeTextsComeAtMostOnceInAFifthOfASecond) {
  OpenDisplay();
  // Five tiles in one frame give one text; after 0.25 s, past the 0.2 s limit, the next tile gets
  // its own.
  for (int i = 0; i < 5; ++i) game::PlayerController::onBridgeTilePlaced().Raise();
  EXPECT_EQ(TextsUnder("UI_GenericText"), std::vector<std::string>{"+Bridge!"});
  StepSeconds(0.25);
  game::PlayerController::onBridgeTilePlaced().Raise();
  EXPECT_EQ(TextsUnder("UI_GenericText").size(), 2u);
  gm->mainGameUI = &display->Object();
  // No time has passed since the second bridge text, so this one is outside their limit.
  // mainGameUI has to point at the display first, as that is how the manager finds it.
  gm->ShowUIText("完美!", 70, {0, 600});
  EXPECT_EQ(TextsUnder("UI_GenericText").size(), 3u) << "the runner's cheers go through the display";
}

TEST_F(MainGameTest, EndlessRunsCountTheGateScoreBesideTheRunTotal) {
  // Set before the display opens, which is when it picks the endless panel over the balance and
  // the progress bar.
  gm->battleType = game::BattleType::endless;
  OpenDisplay();
  EXPECT_TRUE(display->endlessObj->ActiveSelf());
  EXPECT_FALSE(display->VCUI->ActiveSelf());
  EXPECT_FALSE(display->progressObj->ActiveSelf());
  game::ScoringSystem::onNormalScore().Raise(7, false);
  // Touching a gate restarts the label's count but not the run's total: 7, then a gate, then 2
  // leaves 2 on the label and 7 + 2 = 9 beside it.
  game::ColorChanger::onTouch().Raise(0);
  game::ScoringSystem::onNormalScore().Raise(2, false);
  EXPECT_EQ(display->ScoreText->GetText(), "2") << "since the last gate";
  EXPECT_EQ(display->endlessScore->GetText(), "9") << "the run's total";
  struct {
    float speed;
    const char* shown;
  } speeds[] = {{10.0f, "0%"}, {30.0f, "0%"}, {31.2f, "5%"}, {50.0f, "50%"}, {70.0f, "100%"}, {90.0f, "100%"}};
  // The share is (speed - 30) / 40, held between 0% and 100%: 50 gives 20 / 40 = 50%. 31.2 gives
  // 3%, shown as 5%, so the text moves in steps and not by single percents.
  for (const auto& s : speeds) {
    game::PlayerController::EventOnSpeedChange().Raise(s.speed);
    EXPECT_EQ(display->endlessSpeed->GetText(), s.shown) << s.speed;
  }
}

TEST_F(MainGameTest, AHurtFlashesRedForAThirdOfASecond) {
  OpenDisplay();
  EXPECT_FALSE(display->FXPanel->Enabled());
  game::PlayerController::onWrongStackPieceHit().Raise();
  Step();
  EXPECT_TRUE(display->FXPanel->Enabled());
  EXPECT_GT(display->FXPanelCG->Alpha(), 0.9f);
  // 0.2 s in, the first flash is part way through; the second hit, from another event, must
  // restart it and not leave it to run out.
  StepSeconds(0.2);
  game::GameManager::onStackObstacleHit().Raise();  // a new hit: full strength again
  Step();
  EXPECT_GT(display->FXPanelCG->Alpha(), 0.9f);
  StepSeconds(0.35);
  EXPECT_EQ(display->FXPanelCG->Alpha(), 0.0f);
}

TEST_F(MainGameTest, EveryPickupSendsACoinToTheBalance) {
  OpenDisplay();
  game::Pickup::onPickup().Raise(game::PickupType::Coin, 5, {0, 0, 0});
  game::Pickup::onPickup().Raise(game::PickupType::Diamond, 1, {1, 0, 1});
  ASSERT_EQ(LentUnder("UI_CoinDynamic", display->Object()), 2);
  int arrived = 0;
  game::UICoinDynamic::EventOnUICoinAnim().Add(this, [&] { ++arrived; });
  engine::SceneObject* coin = nullptr;
  for (auto* c : display->Object().GetComponentsInChildren<game::UICoinDynamic>()) coin = &c->Object();
  ASSERT_NE(coin, nullptr);
  const glm::vec2 start = engine::RectTransform::Of(*coin).AnchoredPosition();
  EXPECT_LT(start.y, 0.0f) << "from the pickup, low on the screen";
  StepSeconds(0.6);
  EXPECT_EQ(arrived, 2);
  EXPECT_EQ(LentUnder("UI_CoinDynamic", display->Object()), 0);
  EXPECT_TRUE(pool->IsIdle(*coin));
  game::UICoinDynamic::EventOnUICoinAnim().RemoveAll(this);
}

TEST_F(MainGameTest, TheCoinBalanceCountsUpWhenTheStoragePaysNotWhenACoinArrives) {
  game::KESTOVirtualStorage::VirtualAssets assets;
  game::KESTOVirtualStorage::VirtualStorage::Initialize(assets);
  // The balance is stored before the display opens, so the reader begins at 40 without counting up
  // to it.
  game::KESTOVirtualStorage::VirtualStorage::SetItemBalance("Coins", 40, false);
  OpenDisplay();
  auto* reader = display->VCUI->GetComponent<game::UICurrencyReader>();
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->Amount->GetText(), "40");
  // A coin panel's flight raises the same arrival event: the balance does
  // not move for it.
  game::UICoinDynamic::EventOnUICoinAnim().Raise();
  EXPECT_EQ(reader->Amount->GetText(), "40");
  game::KESTOVirtualStorage::VirtualStorage::GiveItem("Coins", 60);
  StepSeconds(0.8);
  EXPECT_EQ(reader->Amount->GetText(), "100");
}

TEST_F(MainGameTest, ABadgeDrainsOverItsPowerUpAndARepeatRestartsTheSameBadge) {
  OpenDisplay();
  game::PowerUp::onPowerUpTaken().Raise(Power(game::PowerUpType::Magnet, 4.0f));
  game::PowerUp::onPowerUpTaken().Raise(Power(game::PowerUpType::X2, 1.0f));
  ASSERT_EQ(LentUnder("UI_PowerUp", *display->PowerUpsContainer), 2);
  game::UIPowerUp* magnet = display->activePowerupsDict[game::PowerUpType::Magnet].Get();
  ASSERT_NE(magnet, nullptr);
  StepSeconds(2.0);
  EXPECT_NEAR(magnet->Filler->FillAmount(), 0.5f, 0.02f);
  // Taken again: the same badge starts over.
  game::PowerUp::onPowerUpTaken().Raise(Power(game::PowerUpType::Magnet, 4.0f));
  EXPECT_EQ(LentUnder("UI_PowerUp", *display->PowerUpsContainer), 1) << "the X2 badge ran out meanwhile";
  // The type is the key, so a repeat finds the badge in the dictionary and restarts it in place; a
  // second badge for one type would leave the first without an entry.
  EXPECT_EQ(display->activePowerupsDict[game::PowerUpType::Magnet].Get(), magnet);
  EXPECT_EQ(magnet->Filler->FillAmount(), 1.0f);
  // Ended early: the badge goes at once.
  game::PowerUpsManager::onPowerUpStatus().Raise(Power(game::PowerUpType::Magnet, 4.0f), true);
  EXPECT_FALSE(pool->IsIdle(magnet->Object())) << "a start changes nothing";
  game::PowerUpsManager::onPowerUpStatus().Raise(Power(game::PowerUpType::Magnet, 4.0f), false);
  EXPECT_TRUE(pool->IsIdle(magnet->Object()));
  EXPECT_EQ(LentUnder("UI_PowerUp", *display->PowerUpsContainer), 0);
}

TEST_F(MainGameTest, TheFeverMeterFillsDrainsAndEmptiesWhenHurt) {
  OpenDisplay();
  auto* bar = display->Object().GetComponentInChildren<game::UIFeverModeBar>();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->MainContainer->ActiveSelf());
  game::StackPieceInfo piece;
  // The meter is the value over 85: 8.5 / 85 = 0.1 stays hidden, 42.5 / 85 = 0.5 is above the 0.2
  // limit and shows.
  gm->currFeverModeValue = 8.5f;  // 0.1 of the meter
  game::PlayerController::onStackPieceAdded().Raise(piece);
  EXPECT_FLOAT_EQ(bar->FillerBar->FillAmount(), 0.1f);
  EXPECT_FALSE(bar->MainContainer->ActiveSelf()) << "shown only above 0.2";
  gm->currFeverModeValue = 42.5f;
  game::PlayerController::onStackPieceAdded().Raise(piece);
  EXPECT_TRUE(bar->MainContainer->ActiveSelf());
  EXPECT_EQ(bar->FillerBar->Color(), bar->feverModeFillUpCol);
  // Fever mode: the meter drains over the fever's time.
  game::GameManager::onFeverMode().Raise(true);
  EXPECT_TRUE(display->FeverModeText->ActiveSelf());
  EXPECT_EQ(bar->FillerBar->Color(), bar->feverModeDrainCol);
  EXPECT_TRUE(bar->FeverFX->IsPlaying());
  // The drain starts from the present fill, not from a full meter: half of the 5.5 s fever takes
  // 0.5 down to 0.25.
  StepSeconds(5.5 / 2);
  EXPECT_NEAR(bar->FillerBar->FillAmount(), 0.25f, 0.02f);
  // The manager's value is still 42.5, so a piece that counted would lift the bar back to 0.5.
  game::PlayerController::onStackPieceAdded().Raise(piece);
  EXPECT_NEAR(bar->FillerBar->FillAmount(), 0.25f, 0.02f) << "pieces do not fill it during the fever";
  // The fever ends early: the drain's end happens at once.
  game::GameManager::onFeverMode().Raise(false);
  EXPECT_FALSE(display->FeverModeText->ActiveSelf());
  EXPECT_FALSE(bar->feverInProgress);
  EXPECT_FALSE(bar->MainContainer->ActiveSelf());
  EXPECT_FALSE(bar->FeverFX->IsPlaying());
  // Hurt: it drains to the meter (reset to 0 by the controller) in 1 s.
  game::PlayerController::onStackPieceAdded().Raise(piece);
  gm->currFeverModeValue = 0.0f;
  game::PlayerController::onHitObstacle().Raise();
  EXPECT_EQ(bar->FillerBar->Color(), glm::vec4(1, 0, 0, 1));
  StepSeconds(1.05);
  EXPECT_EQ(bar->FillerBar->FillAmount(), 0.0f);
  EXPECT_FALSE(bar->MainContainer->ActiveSelf());
  EXPECT_FALSE(bar->cancelInProgress);
  // The end game stops a fever without its drain's end.
  gm->currFeverModeValue = 42.5f;
  game::GameManager::onFeverMode().Raise(true);
  game::EndGameInit::onEndGameStart().Raise();
  EXPECT_FALSE(bar->feverInProgress);
  EXPECT_FALSE(bar->MainContainer->ActiveSelf());
  // 6 s is longer than the 5.5 s fever, so a drain left running would have emptied the bar by now;
  // 0.5 is 42.5 / 85 again.
  StepSeconds(6.0);
  EXPECT_NEAR(bar->FillerBar->FillAmount(), 0.5f, 0.02f) << "the drain did not go on";
}

TEST_F(MainGameTest, TheMultiplierShowsAndTheScoreCountsUpFromTheLabelsOwn) {
  OpenDisplay();
  platform::bridge::DesktopHost::Reset();
  world.CreateObject("VibrationManager").AddComponent<game::VibrationManager>()->Init(nullptr);
  // Passing false keeps a floating text from appearing, so the impact text is the only rich text
  // the search below can find.
  game::ScoringSystem::onNormalScore().Raise(120, false);
  int called = 0;
  display->ProcessFinalScoreMultUX(1.5f, 600, [&] { ++called; });
  const auto impact = TextsUnder("UI_ImpactText");
  ASSERT_EQ(impact, std::vector<std::string>{"1.5米"});
  auto* text = display->Object().GetComponentInChildren<game::UIDynamicTextRich>();
  // The label and the impact text may have different parents, so the label's origin goes to canvas
  // space and then into the display's space before the heights are compared.
  const glm::vec2 label =
      engine::RectTransform::Of(display->Object())
          .CanvasToLocal(glm::vec2(engine::RectTransform::Of(display->ScoreText->Object()).CanvasMatrix() *
                                   glm::vec4(0, 0, 0, 1)));
  EXPECT_NEAR(engine::RectTransform::Of(text->Object()).AnchoredPosition().y, label.y - 200.0f, 0.5f);
  StepSeconds(0.45);
  EXPECT_EQ(display->ScoreText->GetText(), "120") << "nothing before half a second";
  EXPECT_EQ(platform::bridge::DesktopHost::VibrationCount(), 0);
  StepSeconds(1.05);
  EXPECT_EQ(platform::bridge::DesktopHost::VibrationCount(), 1) << "the impact vibrates once";
  // The count waits 0.5 s and then takes about 2 s. 1.5 s after the call it is 1 s in, half way
  // from 120 to 600: 120 + 240 = 360, the middle of the accepted range.
  const int midway = std::stoi(display->ScoreText->GetText());
  EXPECT_GT(midway, 300);
  EXPECT_LT(midway, 420);
  StepSeconds(1.1);
  EXPECT_EQ(display->ScoreText->GetText(), "600");
  EXPECT_EQ(called, 1);
  EXPECT_EQ(display->currScore, 120) << "the display's own score is left alone";
  EXPECT_EQ(UIMainGame::MultiplierText(2.0f), "2");
  // 1 + 9 * 0.2 in floats is not exactly 2.8, so the text must be rounded, yet 1.25 keeps both
  // decimals and 2.0 loses its point.
  EXPECT_EQ(UIMainGame::MultiplierText(1.0f + 9 * 0.2f), "2.8") << "no float noise on screen";
  EXPECT_EQ(UIMainGame::MultiplierText(1.25f), "1.25");
}

TEST_F(MainGameTest, ThePlacedChildrenGoBackWithTheDisplayAndTheNextRunStartsClean) {
  OpenDisplay();
  game::ScoringSystem::onNormalScore().Raise(3, true);
  game::Pickup::onPickup().Raise(game::PickupType::Coin, 1, {0, 0, 20});
  game::PowerUp::onPowerUpTaken().Raise(Power(game::PowerUpType::Shield, 5.0f));
  display->ProcessFinalScoreMultUX(2.0f, 10, nullptr);
  Step();
  // Only the display is returned; its children have to go back with it, or they would stay lent,
  // hanging under an idle parent.
  pool->ReturnItemToPool(&display->Object());
  ASSERT_TRUE(pool->IsIdle(display->Object()));
  for (const char* name : {"UI_GenericText2", "UI_CoinDynamic", "UI_PowerUp", "UI_ImpactText"}) {
    EXPECT_EQ(LentUnder(name, display->Object()), 0) << name;
    EXPECT_EQ(Shown(name), 0) << name << " parked in the pool";
  }
  // Their timers and flights, still running, must not take back anything
  // lent after them.
  engine::SceneObject* badge = Open("UI_PowerUp");
  StepSeconds(5.5);
  EXPECT_FALSE(pool->IsIdle(*badge));
  UIMainGame& next = OpenDisplay();
  EXPECT_EQ(&next, display);
  EXPECT_TRUE(next.Object().GetComponentsInChildren<game::UIDynamicTextRich>(true).empty());
}

TEST_F(MainGameTest, TheLetterStatusShowsThePickedLettersInGreen) {
  auto words = game::GameDataManager::Instance().GetPickupWordsData();
  // The index counts from 0, so 1 means that B and O are picked: 2 of 5 letters, a fill of 0.4.
  words->lastPickedLetterIndex = 1;
  auto* status = OpenAs<game::UIPickupWordProcessorBasic>("UI_PickupWordStatusDuringGame");
  EXPECT_EQ(status->WordText->GetText(), "<color=#00D60AFF>BO</color>NUS");
  EXPECT_EQ(status->RewardAmtText->GetText(), "50");
  EXPECT_FLOAT_EQ(status->RewardFillImage->FillAmount(), 0.4f);
  EXPECT_EQ(status->GetFormattedText(0), "BONUS");
  // The argument is a number of letters, not an index: 0 colours nothing and leaves out the tag, 5
  // colours the whole word.
  EXPECT_EQ(status->GetFormattedText(5), "<color=#00D60AFF>BONUS</color>");
}

TEST_F(MainGameTest, TheQuitDialogStopsTheGameAndACancelRestoresThePaceItHad) {
  world.CreateObject("OSTRELMgr").AddComponent<game::OSTRELMgr>();
  OpenDisplay();
  engine::Time::SetTimeScale(0.35f);  // the fever dip
  auto& input = engine::Input::Of(world);
  input.PushKey(engine::Key::Back, true);
  Step();
  input.PushKey(engine::Key::Back, false);
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
  EXPECT_TRUE(game::OSTRELMgr::showQuitGame);
  ASSERT_EQ(Shown("UI_QuitGame"), 1);
  auto* dialog = world.FindObjectOfType<game::UIQuitGame>();
  ASSERT_NE(dialog, nullptr);
  // It enters in real time while the game stands still.
  StepSeconds(0.5);
  EXPECT_TRUE(dialog->GetComponent<engine::CanvasGroup>()->Interactable());
  game::UIQuitGame::OpenFromBackKey();
  EXPECT_EQ(Shown("UI_QuitGame"), 1) << "open already";
  // Cancel puts back the pace saved at opening before the dialog has left; its exit then takes up
  // to 0.4 s, and the open flag is clear by the end of it.
  dialog->cancelButton->Press();
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.35f);
  StepSeconds(0.4);
  EXPECT_EQ(Shown("UI_QuitGame"), 0);
  EXPECT_FALSE(game::OSTRELMgr::showQuitGame);

  // Taken back by a scene load's sweep instead: the back key opens it again.
  engine::Time::SetTimeScale(0.2f);  // the finish's slow motion
  game::UIQuitGame::OpenFromBackKey();
  StepSeconds(0.5);
  // The sweep takes the dialog without a cancel, so the time scale stays at 0. Opening again must
  // not save that 0 as the pace to resume, or a cancel would leave the game frozen; it takes 1.
  pool->DisablePoolItems();
  StepSeconds(0.4);
  EXPECT_FALSE(game::OSTRELMgr::showQuitGame);
  game::UIQuitGame::OpenFromBackKey();
  EXPECT_EQ(Shown("UI_QuitGame"), 1);
  dialog = world.FindObjectOfType<game::UIQuitGame>();
  EXPECT_FLOAT_EQ(dialog->ResumeScale(), 1.0f) << "found stopped: a cancel runs the game at normal pace";
}

}  // namespace

namespace {

// A fixture of its own, without the pool that MainGameTest builds in SetUp, because the saved word
// index must be set before the pool makes its copies.
class LetterStatusFillTest : public kesto_test::ScreenTest {};

TEST_F(LetterStatusFillTest, CopiesMadeAtStartUpReadNoWordUntilTheyAreShown) {
  game::RegisterUiTemplates(world);
  game::GameManager::Instance();
  auto words = game::GameDataManager::Instance().GetPickupWordsData();
  words->currentWordIndex = 3;  // past the one-word list: reading it starts the list over
  MakePool({"UI_PickupWordStatusDuringGame"}, 2);
  EXPECT_EQ(words->currentWordIndex, 3) << "the pool's copies are built before the saved words are read";
  auto* status = OpenAs<game::UIPickupWordProcessorBasic>("UI_PickupWordStatusDuringGame");
  // Showing the copy is what reads the words: index 3 lies past the list and goes back to 0, whose
  // word is BONUS.
  EXPECT_EQ(game::GameDataManager::Instance().GetPickupWordsData()->currentWordIndex, 0);
  EXPECT_EQ(status->WordText->GetText(), "BONUS");
}

}  // namespace
