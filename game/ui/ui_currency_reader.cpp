/*
 * Keeps a text in step with the stored balance of one currency. On being enabled, on start and
 * when the storage reports that it is ready, the balance is read and shown at once. A balance
 * report for this currency instead starts a count from the old amount to the new one, replacing a
 * count still running. currAmount holds the true balance; only the text lags behind during a
 * count.
 */
#include "game/ui/ui_currency_reader.h"

#include <cmath>
#include <string>

#include "engine/tween/tweens.h"
#include "game/ui/ui_build.h"

namespace game {

using KESTOVirtualStorage::VirtualAssets;
using KESTOVirtualStorage::VirtualItem;
using KESTOVirtualStorage::VirtualStorage;

UICurrencyReader& UICurrencyReader::Build(engine::SceneObject& parent, const std::string& name, VID currency,
                                          glm::vec2 anchor, glm::vec2 position) {
  auto& pill = ui::Element(parent, name, anchor, position, {300, 96});
  auto& bg = ui::AddImage(pill, {0.10f, 0.12f, 0.20f, 0.55f}, "rounded");
  bg.SetType(engine::Image::Type::Sliced);
  // Any currency other than Gems gets the coin icon and its colour.
  const bool gems = currency == VID::Gems;
  auto& icon = ui::Element(pill, "Icon", {0.0f, 0.5f}, {48, 0}, {84, 84});
  ui::AddImage(icon, gems ? glm::vec4{0.45f, 0.85f, 1.0f, 1.0f} : glm::vec4{1.0f, 0.80f, 0.18f, 1.0f},
               gems ? "gem" : "coin")
      .SetPreserveAspect(true);
  auto& amount = ui::Element(pill, "Amount", {0.5f, 0.5f}, {36, 0}, {200, 90});
  auto& text = ui::AddText(amount, "0", 52, {1, 1, 1, 1}, engine::TextAnchor::MiddleCenter);
  // Set up while inactive: it reads its balance as it is shown.
  pill.SetActive(false);
  // Adding the component to an inactive object leaves time to set Amount and CurrencyID before
  // OnEnable reads the balance.
  auto* reader = pill.AddComponent<UICurrencyReader>();
  reader->Amount = &text;
  reader->CurrencyID = currency;
  pill.SetActive(true);
  return *reader;
}

void UICurrencyReader::OnEnable() {
  subscriptions_.Add(VirtualItem::onItemBalanceUpdated(), this, &UICurrencyReader::OnItemBalanceUpdated);
  subscriptions_.Add(VirtualStorage::onVirtualStorageInit(), this, &UICurrencyReader::OnVirtualStorageInit);
  ReadBalance();
}

void UICurrencyReader::OnStart() { ReadBalance(); }

void UICurrencyReader::OnDisable() {
  subscriptions_.Clear();
  // Shown again, it reads the balance afresh.
  count_.Kill();
}

// Replaces whatever was shown before the storage was ready.
void UICurrencyReader::OnVirtualStorageInit() { ReadBalance(); }

void UICurrencyReader::ReadBalance() {
  currAmount = VirtualStorage::GetItemBalance(VirtualAssets::GetVIDString(CurrencyID));
  Show(currAmount);
}

void UICurrencyReader::Show(std::int64_t amount) {
  if (Amount) Amount->SetText(std::to_string(amount));
}

void UICurrencyReader::OnItemBalanceUpdated(VirtualItem* item, std::int64_t balance, std::int64_t amountAdded) {
  // A report without an item, or for another currency, only refreshes the text from the storage,
  // with no count.
  if (!item || item->ItemID() != VirtualAssets::GetVIDString(CurrencyID)) {
    ReadBalance();
    return;
  }
  currAmount = balance;
  // Works back to the amount before the change: balance 1250 with 250 added counts up from 1000,
  // while balance 900 with -100 added counts down from 1000.
  const std::int64_t from = balance - amountAdded;
  // The count runs over the 64-bit amounts themselves (a float would lose
  // the last digits of a large balance): the tween gives the eased share.
  // Unscaled, so it counts even while the game is paused.
  count_.Kill();
  engine::Ref<UICurrencyReader> self(this);
  count_ = engine::Tweens::Of(GetWorld())
               .Value(0.0f, 1.0f, kCountSeconds,
                      [self, from, balance](float share) {
                        if (!self) return;
                        // From 1000 to 1250, a share of 0.5 gives 1125.
                        const double value =
                            static_cast<double>(from) + static_cast<double>(balance - from) * static_cast<double>(share);
                        // The last step shows the integer balance itself, so no rounding from the
                        // double can remain in the final text.
                        self->Show(share >= 1.0f ? balance : static_cast<std::int64_t>(std::floor(value)));
                      })
               .SetEase(engine::Ease::OutSine)
               .SetUnscaled()
               .SetTarget(this)
               .SetLink(Object());
  // Puts the old amount on screen right away, as the start of the count.
  Show(from);
}

}  // namespace game
