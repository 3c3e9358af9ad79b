/*
 * Shows the current word with its picked letters coloured, next to a bar and the gem amount for
 * the whole word. The work happens when the object is enabled: the word comes from GameManager,
 * the picked count from GameDataManager, and both go into the widgets that the template wired up.
 * Nothing here listens for changes, so a panel that stays on keeps its old text until ProcessWord
 * runs again.
 */
#include "game/ui/ui_pickup_word_processor_basic.h"

#include <algorithm>

#include "engine/ui/canvas_group.h"
#include "game/core/object_pool.h"
#include "game/data/game_data_manager.h"
#include "game/run/game_manager.h"
#include "game/ui/ui_animator.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_style.h"

namespace game {

void UIPickupWordProcessorBasic::OnEnable() {
  // A copy the pool is still making (enabled once as it is built, before the
  // saved words are read) shows nothing: reading the word may save it.
  if (!GetComponent<PoolItem>()) return;
  ProcessWord();
}

void UIPickupWordProcessorBasic::ProcessWord() {
  GameManager* gm = GameManager::Existing();
  // Without a GameManager the word is empty: the text is blank, the amount is 0 and the bar stays
  // empty.
  currPickupWord = gm ? gm->GetCurrentPickupWord() : "";
  const auto words = GameDataManager::Instance().GetPickupWordsData();
  // The saved index counts from zero, so index 2 means 3 letters picked and -1 means none.
  const int n = words ? words->lastPickedLetterIndex + 1 : 0;
  if (WordText) WordText->SetText(GetFormattedText(n));
  const int length = static_cast<int>(currPickupWord.size());
  // A 5-letter word shows 50. The 10 equals UIPickupWordProcessor::kGemsPerLetter, so the two have
  // to change together.
  if (RewardAmtText) RewardAmtText->SetText(std::to_string(length * 10));
  // The cast keeps the fraction (2 of 5 letters gives 0.4), and the length check avoids dividing
  // by zero on an empty word.
  if (RewardFillImage) RewardFillImage->SetFillAmount(length > 0 ? static_cast<float>(n) / length : 0.0f);
}

void UIPickupWordProcessorBasic::OnCreate() {
  // A word of up to 24 letters with its colour marks.
  formatted_.reserve(64);
  currPickupWord.reserve(24);
}

// Returns either the plain word or the shared buffer, so the result also changes when
// currPickupWord does. For HELLO with 2 picked it gives <color=#00D60AFF>HE</color>LLO. The count
// is clamped to the word's length because append throws when its start lies past the end.
const std::string& UIPickupWordProcessorBasic::GetFormattedText(int lettersPicked) const {
  if (lettersPicked <= 0) return currPickupWord;
  const std::size_t n = std::min(static_cast<std::size_t>(lettersPicked), currPickupWord.size());
  formatted_.assign(kPickedColor).append(currPickupWord, 0, n).append("</color>").append(currPickupWord, n);
  return formatted_;
}

void RegisterPickupWordStatusTemplate(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_PickupWordStatusDuringGame", [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 40);
    // The panel appears during play, so touches have to pass through it.
    root.AddComponent<engine::CanvasGroup>()->SetBlocksRaycasts(false);
    auto& panel = ui::Panel(root, "Container", {0, 80}, {640, 300}, {0.10f, 0.10f, 0.18f, 0.82f});
    auto& word = ui::Element(panel, "Word", {0.5f, 0.5f}, {0, 50}, {600, 140});
    auto& wordText = ui::OutlinedText(word, "", 110, ui::colors::kWhite);
    auto& bar = ui::Element(panel, "RewardBar", {0.5f, 0.5f}, {-40, -80}, {380, 36});
    auto& track = ui::AddImage(bar, {0.05f, 0.05f, 0.1f, 0.8f}, "rounded");
    track.SetType(engine::Image::Type::Sliced);
    auto& fill = ui::Element(bar, "Fill", {0.5f, 0.5f}, {0, 0}, {372, 28});
    auto& fillImage = ui::AddImage(fill, ui::colors::kGreen);
    fillImage.SetType(engine::Image::Type::Filled);
    auto& gem = ui::Element(panel, "Gem", {0.5f, 0.5f}, {190, -80}, {64, 64});
    ui::AddImage(gem, ui::colors::kWhite, "gem");
    auto& amount = ui::Element(panel, "Reward", {0.5f, 0.5f}, {262, -80}, {100, 60});
    auto& amountText = ui::OutlinedText(amount, "", 44, ui::colors::kGold, engine::TextAnchor::MiddleLeft);
    auto* status = root.AddComponent<UIPickupWordProcessorBasic>();
    status->WordText = &wordText;
    status->RewardAmtText = &amountText;
    status->RewardFillImage = &fillImage;
    auto* anim = root.AddComponent<UIAnimator>();
    anim->animType = UIAnimator::AnimationType::ScaleSmalToBig;
    anim->smoothingCurveType = engine::Ease::OutBack;
    anim->animSpeed = 0.3f;
    anim->MainUIContainer = &engine::RectTransform::Of(panel);
  });
}

}  // namespace game
