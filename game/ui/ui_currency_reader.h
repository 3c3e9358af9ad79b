#pragma once
// The balance widget: shows one currency's balance and counts up to a new
// balance whenever the virtual storage reports a change of it.
#include <cstdint>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/data/virtual_storage.h"

namespace game {

class UICurrencyReader final : public engine::Component {
 public:
  using VID = KESTOVirtualStorage::VirtualAssets::VID;
  static constexpr float kCountSeconds = 0.7f;

  engine::Ref<engine::Text> Amount;
  VID CurrencyID = VID::Coins;
  std::int64_t currAmount = 0;

  // A pill with the currency's icon and its amount, under parent.
  static UICurrencyReader& Build(engine::SceneObject& parent, const std::string& name, VID currency, glm::vec2 anchor,
                                 glm::vec2 position);

  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;

 private:
  void ReadBalance();
  void Show(std::int64_t amount);
  void OnItemBalanceUpdated(KESTOVirtualStorage::VirtualItem* item, std::int64_t balance, std::int64_t amountAdded);
  void OnVirtualStorageInit();

  engine::Subscriptions subscriptions_;
  engine::Tween count_;
};

}  // namespace game
