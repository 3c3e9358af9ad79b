#pragma once
// The trade service: converts amounts between collectibles by the rates of
// the data store's trade configs and, for the main currency, spends the
// game's coins.
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "game/fabric/collectibles.h"
#include "game/fabric/data.h"
#include "game/fabric/fabric_patch.h"
#include "game/fabric/service.h"

namespace game {

// One unit of convertibleRef[k] costs conversionRate[k] units of
// convertibleSourceId.
class TradeInfo final : public DataOf<TradeInfo, Records::Config> {
 public:
  int convertibleSourceId = 0;
  std::vector<int> convertibleRef;
  std::vector<double> conversionRate;

  int Count() const { return static_cast<int>(convertibleRef.size()); }
  // (id k, rate k), or (k, NaN) outside the lists.
  std::pair<int, double> operator[](int k) const;

  void ToJson(nlohmann::json& j) const override;
  void FromJson(const nlohmann::json& j) override;
};

class TradeCenter final : public TypedService<CollectibleViewModel> {
 public:
  using Map = std::function<double(double)>;

  std::vector<const TradeInfo*> info;

  const TradeInfo* GetTradeInfo(int id) const;
  // The cost in `from` of `amount` of `to`; NaN when no chain of configs
  // links them. `func`, when given, maps a result that is not NaN.
  double ConversionFor(int from, int to, double amount, const Map& func = nullptr) const;
  bool CanAfford(int from, int to, double amount, const Map& func = nullptr) const;
  // Pays the cost in `from` and collects `amount` of `to`; returns whether
  // the trade happened.
  bool Convert(int from, int to, double amount, const Map& func = nullptr);

 protected:
  void OnInitializationComplete() override;

 private:
  double Search(const TradeInfo& config, int target, double amount, std::vector<int>& visited) const;
};

// The trade service, with no view model of its own.
class TradePatch final : public FabricPatch {
 protected:
  void FillCollections() override;
};

}  // namespace game
