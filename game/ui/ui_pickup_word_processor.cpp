/*
 * Shows how far the player has come in collecting the letters of the current word and pays gems
 * for a finished one. Initialize resets the pooled screen, loads the saved progress and the word,
 * and starts LetterRoutine. An unfinished word plays the letters of the session and closes by
 * itself; a finished one lights up letter by letter and then waits for a tap. CollectReward moves
 * the saved progress to the next word, and pays after a delay that outlives the screen. The flags
 * collected_ and closing_ keep payment and closing to once per opening.
 */
#include "game/ui/ui_pickup_word_processor.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "game/core/object_pool.h"
#include "game/data/game_data_manager.h"
#include "game/data/game_statistics.h"
#include "game/run/game_manager.h"
#include "game/services/audio_manager.h"
#include "game/ui/ui_animator.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_currency_reader.h"
#include "game/ui/ui_style.h"

namespace game {
namespace {

void SetShown(const engine::Ref<engine::SceneObject>& o, bool on) {
  // A reference that is not set is skipped, so a screen may lack some of these parts.
  if (o) o->SetActive(on);
}

}  // namespace

void UIPickupWordProcessor::OnEnable() {
  collected_ = closing_ = false;
  if (rewardButton) subscriptions_.Add(rewardButton->onClick, this, &UIPickupWordProcessor::CollectReward);
}

void UIPickupWordProcessor::OnDisable() {
  subscriptions_.Clear();
  // Cancels the finger hint and the fallback close, which have this component as their target. The
  // gem payment has no target and therefore still runs.
  engine::Tweens::Of(GetWorld()).KillTarget(this);
}

std::string UIPickupWordProcessor::WordTextFor(int n) const {
  // Also keeps a negative count away from the cast below, which would turn it into a huge number
  // and light the whole word.
  if (n <= 0) return currPickupWord;
  // Letters past the word's end (taken after it was complete) show as the
  // whole word.
  const std::size_t k = std::min(static_cast<std::size_t>(n), currPickupWord.size());
  // For "APPLE", n = 2 gives a lime "AP" followed by a plain "PLE", and n = 7 is cut to 5 and
  // colours everything. The split counts bytes, so each letter has to be a single byte.
  return "<color=lime>" + currPickupWord.substr(0, k) + "</color>" + currPickupWord.substr(k);
}

void UIPickupWordProcessor::ShowLetters(int n, float fill) {
  if (WordText) WordText->SetText(WordTextFor(n));
  // A letter index past the word's end can give more than 1, such as 6 / 5 = 1.2, which is cut to
  // a full bar.
  if (RewardFillImage) RewardFillImage->SetFillAmount(std::clamp(fill, 0.0f, 1.0f));
}

void UIPickupWordProcessor::Initialize() {
  // From here to the bar reset the screen is put back to its opening look, because a pooled object
  // keeps what the last word left visible.
  collected_ = closing_ = false;
  if (StarsFX) StarsFX->Stop(true);
  if (BurstFX) BurstFX->Stop(true);
  if (canvas) canvas->SetWorldCamera(engine::Camera::Main());
  // This is a working copy that CollectReward changes and saves. With nothing saved, pwd keeps the
  // values it already has.
  if (const auto saved = GameDataManager::Instance().GetPickupWordsData()) pwd = *saved;
  SetShown(WatchAdFor2XObj, false);
  SetShown(GemsGainedObject, false);
  SetShown(RewardReadyShineFX, false);
  if (GemsFragmentsScript) GemsFragmentsScript->Object().SetActive(false);
  SetShown(FingerTapHintObj, false);
  SetShown(RewardObj, true);
  if (RewardFillImage) RewardFillImage->SetFillAmount(0.0f);
  GameManager* gm = GameManager::Existing();
  // Without a running game the word is empty, so the reward shows 0.
  currPickupWord = gm ? gm->GetCurrentPickupWord() : "";
  if (RewardAmtText) RewardAmtText->SetText(std::to_string(kGemsPerLetter * static_cast<int>(currPickupWord.size())));
  if (WordText) WordText->SetText(currPickupWord);
  // Comes last because the routine reads currPickupWord and pwd, which have to belong to this
  // opening by then.
  StartRoutine(LetterRoutine());
}

engine::Routine UIPickupWordProcessor::LetterRoutine() {
  const int length = static_cast<int>(currPickupWord.size());
  // At least 1, so that an empty word does not divide by zero.
  const float len = static_cast<float>(std::max(1, length));
  AudioManager& audio = AudioManager::Instance();
  // A finished word is replayed in full, whatever was picked up this session. Five letters take 1
  // + 5 x 0.25 = 2.25 seconds before the shine appears.
  if (WordComplete()) {
    co_await engine::Seconds{1.0f};
    for (int i = 1; i <= length; ++i) {
      ShowLetters(i, static_cast<float>(i) / len);
      audio.PlayAudioClip("Thud");
      co_await engine::Seconds{0.25f};
    }
    SetShown(RewardReadyShineFX, true);
    engine::Ref<engine::SceneObject> hint = FingerTapHintObj;
    engine::Ref<UIPickupWordProcessor> self(this);
    engine::Tweens::Of(GetWorld())
        .DelayedCall(2.0f,
                     [self, hint] {
                       // collected_ is read when the delay ends, not when it starts, so a player
                       // who taps within the two seconds does not get the finger afterwards.
                       if (self && !self->collected_ && hint) hint->SetActive(true);
                     })
        .SetTarget(this);
    audio.PlayAudioClip("WordComplete", 0.5f);
    co_return;  // the tap on the reward goes on
  }
  if (sessionPickupLetterIndices.empty()) {
    // The index counts from zero and is -1 before the first letter. So -1 gives no lit letters and
    // an empty bar, while 2 in a five-letter word gives 3 letters and a bar at 0.6.
    const int n = pwd.lastPickedLetterIndex + 1;
    ShowLetters(n, static_cast<float>(n) / len);
    co_await engine::Seconds{1.0f};
  } else {
    const int first = sessionPickupLetterIndices.front();
    // A zero-based index equals the number of letters before it, so passing first lights just
    // those from earlier sessions. With first = 2, two letters are lit before the third joins them
    // in the loop.
    ShowLetters(first, static_cast<float>(first + 1) / len);
    co_await engine::Seconds{1.0f};
    // Each step lights everything up to p, so the list should be in ascending order or the word
    // would seem to lose letters. The loop walks the member itself across the waits, so the list
    // must not change until it ends.
    for (int p : sessionPickupLetterIndices) {
      ShowLetters(p + 1, static_cast<float>(p + 1) / len);
      audio.PlayAudioClip("Thud");
      co_await engine::Seconds{0.25f};
    }
  }
  // Leaves the result readable for a moment. With two new letters the screen stays for 1 + 0.5 +
  // 1.25 = 2.75 seconds before it closes.
  co_await engine::Seconds{1.25f};
  CloseMenu();
}

void UIPickupWordProcessor::CollectReward() {
  // The reward button can be tapped while the word is unfinished too; such a tap ends here without
  // any change.
  if (!WordComplete() || collected_ || closing_) return;
  collected_ = true;
  SetShown(FingerTapHintObj, false);
  ++pwd.currentWordIndex;
  // Back to -1, the value for no letters, so that the next word starts empty.
  pwd.lastPickedLetterIndex = -1;
  GameStatistics::Instance().LogIncreasingStat(GameStatistics::WORDS_COLLECTED, 1);
  // A copy is saved, so later changes to pwd do not reach the stored data. The progress is written
  // before the gems are paid.
  GameDataManager::Instance().SetPickUpWordsData(std::make_shared<PickupWordsData>(pwd));
  // currPickupWord still holds the finished word, as raising the index does not reload it, so the
  // amount matches the one on the button.
  const int gems = kGemsPerLetter * static_cast<int>(currPickupWord.size());
  engine::Ref<UIPickupWordProcessor> self(this);
  if (GemsFragmentsScript && VCImg) {
    GemsFragmentsScript->Object().SetActive(true);
    // The screen closes when the flying gems report their end; the branch below is a timed close
    // for a screen without them, half a second after the payment.
    GemsFragmentsScript->Initialize(*VCImg, [self] {
      if (self) self->CloseMenu();
    });
  } else {
    engine::Tweens::Of(GetWorld())
        .DelayedCall(kGemsDelay + 0.5f,
                     [self] {
                       if (self) self->CloseMenu();
                     })
        .SetTarget(this);
  }
  // The gems are paid whether or not the screen is still up by then.
  engine::Tweens::Of(GetWorld()).DelayedCall(kGemsDelay, [self, gems] {
    // Comes before the test of self, and the number is captured by value, so the payment needs
    // nothing from the screen.
    GameManager::GiveVirtualCurrency(gems);
    if (!self) return;
    SetShown(self->RewardObj, false);
    if (self->GemsGainedText) self->GemsGainedText->SetText("+" + std::to_string(gems));
    SetShown(self->GemsGainedObject, true);
    if (self->BurstFX) self->BurstFX->Play(true);
  });
}

void UIPickupWordProcessor::CloseMenu() {
  // The letter routine, the gem animation and the fallback timer can all end up here; the first
  // one returns the object to the pool and the rest do nothing.
  if (closing_) return;
  closing_ = true;
  ObjectPool::Instance().ReturnItemToPool(&Object());
}

void RegisterPickupWordProcessorTemplate(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_PickupWordProcessor", [](engine::SceneObject& root) {
    root.SetTag("UI");
    engine::Canvas& c = ui::MakeCanvas(root, 320);
    root.AddComponent<engine::CanvasGroup>();
    auto& backdrop = ui::Backdrop(root);
    auto* screen = root.AddComponent<UIPickupWordProcessor>();
    screen->canvas = &c;
    auto& panel = ui::Panel(root, "Container", {0, 60}, {900, 760}, {0.16f, 0.20f, 0.36f, 0.96f});
    auto& header = ui::Panel(panel, "Header", {0, 300}, {900, 150}, ui::colors::kPanelEdge);
    ui::OutlinedText(ui::Element(header, "Title", {0.5f, 0.5f}, {0, 0}, {860, 130}), "收集字母", 74,
                     ui::colors::kWhite);
    auto& word = ui::Element(panel, "WordText", {0.5f, 0.5f}, {0, 120}, {840, 180});
    auto& wordText = ui::OutlinedText(word, "", 140, ui::colors::kWhite);
    // WordTextFor marks the lit letters with colour tags, which would otherwise appear as plain
    // characters in the word.
    wordText.SetRichText(true);
    screen->WordText = &wordText;
    auto& bar = ui::Element(panel, "RewardBar", {0.5f, 0.5f}, {0, -10}, {640, 40});
    ui::AddImage(bar, {0.05f, 0.05f, 0.1f, 0.8f}, "rounded").SetType(engine::Image::Type::Sliced);
    auto& fill = ui::Element(bar, "Fill", {0.5f, 0.5f}, {0, 0}, {630, 30});
    auto& fillImage = ui::AddImage(fill, ui::colors::kGreen);
    // ShowLetters sets the visible share of this image: 3 of 5 letters gives 0.6, or 378 of the
    // 630 units of width.
    fillImage.SetType(engine::Image::Type::Filled);
    fillImage.SetFillMethod(engine::Image::FillMethod::Horizontal);
    screen->RewardFillImage = &fillImage;
    // The reward: a gem and its amount on a button, a shine behind it once
    // the word is complete and a finger over it.
    auto& shine = ui::Element(panel, "RewardReadyShineFX", {0.5f, 0.5f}, {0, -190}, {420, 200});
    // The decorations around and on the button, that is the shine, the gem, the amount and the
    // finger, take no raycasts, so a tap meets the button's own face.
    ui::AddImage(shine, {1.0f, 0.92f, 0.45f, 0.55f}, "rounded").SetRaycastTarget(false);
    shine.SetActive(false);
    screen->RewardReadyShineFX = &shine;
    auto& reward = ui::Element(panel, "RewardObj", {0.5f, 0.5f}, {0, -190}, {360, 140});
    auto& rewardFace = ui::AddImage(reward, ui::colors::kGreen, "rounded");
    rewardFace.SetType(engine::Image::Type::Sliced);
    screen->rewardButton = reward.AddComponent<engine::Button>();
    screen->rewardButton->SetTargetGraphic(&rewardFace);
    screen->RewardObj = &reward;
    auto& gem = ui::Element(reward, "Gem", {0.5f, 0.5f}, {-90, 0}, {90, 90});
    ui::AddImage(gem, {0.45f, 0.85f, 1.0f, 1.0f}, "gem").SetRaycastTarget(false);
    auto& amount = ui::Element(reward, "RewardAmtText", {0.5f, 0.5f}, {40, 0}, {180, 110});
    screen->RewardAmtText = &ui::OutlinedText(amount, "0", 72, ui::colors::kWhite);
    screen->RewardAmtText->SetRaycastTarget(false);
    auto& finger = ui::Element(panel, "FingerTapHintObj", {0.5f, 0.5f}, {120, -80}, {80, 80});
    ui::AddImage(finger, ui::colors::kGold, "arrow_down").SetRaycastTarget(false);
    finger.SetActive(false);
    screen->FingerTapHintObj = &finger;
    // Has the same centre as the reward button, which is hidden at the moment this one appears
    // with the paid amount.
    auto& gained = ui::Element(panel, "GemsGainedObject", {0.5f, 0.5f}, {0, -190}, {400, 140});
    screen->GemsGainedText = &ui::OutlinedText(gained, "+0", 96, ui::colors::kGold);
    gained.SetActive(false);
    screen->GemsGainedObject = &gained;
    auto& offer = ui::Element(panel, "WatchAdFor2XObj", {0.5f, 0.5f}, {0, -320}, {360, 90});
    ui::AddImage(offer, ui::colors::kGreen, "rounded");
    offer.SetActive(false);
    screen->WatchAdFor2XObj = &offer;
    auto& stars = ui::Element(panel, "StarsFX", {0.5f, 0.5f}, {0, 120}, {10, 10});
    screen->StarsFX = &UIBurstFX::Build(stars, 12, "star", {1.0f, 0.95f, 0.55f, 1.0f}, 60);
    auto& burst = ui::Element(panel, "BurstFX", {0.5f, 0.5f}, {0, -190}, {10, 10});
    screen->BurstFX = &UIBurstFX::Build(burst, 14, "gem", {0.45f, 0.85f, 1.0f, 1.0f}, 60);
    UICurrencyReader& balance =
        UICurrencyReader::Build(root, "GemsBalance", UICurrencyReader::VID::Gems, {1.0f, 1.0f}, {-190, -110});
    // The gem balance is the target of the flying gems, and CollectReward needs both this and
    // GemsFragmentsScript to play the flight.
    screen->VCImg = &balance.Object();
    auto& fragments = ui::Element(root, "GemsFragments", {0.5f, 0.5f}, {0, -130}, {10, 10});
    screen->GemsFragmentsScript = &UIGemFragments::Build(fragments, 12);
    ui::PopUpAnimator(root, panel, backdrop);
  });
}

}  // namespace game
