#include "game/fabric/trade_center.h"

#include <algorithm>
#include <cmath>

#include "game/data/virtual_storage.h"
#include "game/fabric/database.h"

namespace game {

std::pair<int, double> TradeInfo::operator[](int k) const {
  if (k < 0 || k >= Count() || k >= static_cast<int>(conversionRate.size()))
    return {k, std::numeric_limits<double>::quiet_NaN()};
  return {convertibleRef[static_cast<std::size_t>(k)], conversionRate[static_cast<std::size_t>(k)]};
}

void TradeInfo::ToJson(nlohmann::json& j) const {
  Records::Config::ToJson(j);
  j["convertibleSourceId"] = convertibleSourceId;
  j["convertibleRef"] = convertibleRef;
  j["conversionRate"] = conversionRate;
}

void TradeInfo::FromJson(const nlohmann::json& j) {
  Records::Config::FromJson(j);
  convertibleSourceId = j.value("convertibleSourceId", convertibleSourceId);
  convertibleRef = j.value("convertibleRef", convertibleRef);
  conversionRate = j.value("conversionRate", conversionRate);
}

void TradeCenter::OnInitializationComplete() {
  info.clear();
  for (const TradeInfo* t : Database::GetData<TradeInfo>()) info.push_back(t);
}

const TradeInfo* TradeCenter::GetTradeInfo(int id) const {
  for (const TradeInfo* t : info)
    if (t->convertibleSourceId == id) return t;
  return nullptr;
}

// The rates along the path multiply: a unit reached through another config
// costs that config's rate in its own source, which costs this config's
// rate in ours. A config already on the path is not entered again, so a
// cycle that never reaches the target answers NaN instead of recursing
// without end.
double TradeCenter::Search(const TradeInfo& config, int target, double amount, std::vector<int>& visited) const {
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  if (std::find(visited.begin(), visited.end(), config.convertibleSourceId) != visited.end()) return kNone;
  visited.push_back(config.convertibleSourceId);
  for (int k = 0; k < config.Count(); ++k) {
    const auto [id, rate] = config[k];
    if (id == target) return amount * rate;
  }
  for (int k = 0; k < config.Count(); ++k) {
    const auto [id, rate] = config[k];
    const TradeInfo* next = GetTradeInfo(id);
    if (!next || std::isnan(rate)) continue;
    const double r = Search(*next, target, amount * rate, visited);
    if (!std::isnan(r)) return r;
  }
  return kNone;
}

double TradeCenter::ConversionFor(int from, int to, double amount, const Map& func) const {
  double result = std::numeric_limits<double>::quiet_NaN();
  std::vector<int> visited;
  if (const TradeInfo* f = GetTradeInfo(from)) {
    result = Search(*f, to, amount, visited);
  } else if (const TradeInfo* t = GetTradeInfo(to)) {
    // Only `to` prices the pair: one unit of `from` costs `rate` of `to`, so
    // `amount` of `to` costs amount / rate of `from` (the cost grows with
    // the amount, as in the forward direction).
    const double rate = Search(*t, from, 1.0, visited);
    if (!std::isnan(rate)) result = rate == 0.0 ? std::numeric_limits<double>::quiet_NaN() : amount / rate;
  }
  if (std::isnan(result)) return result;
  return func ? func(result) : result;
}

bool TradeCenter::CanAfford(int from, int to, double amount, const Map& func) const {
  const double cost = ConversionFor(from, to, amount, func);
  if (std::isnan(cost)) return false;
  const CollectibleViewModel* vm = Get<CollectibleViewModel>();
  return vm && vm->CanAfford(from, -cost);
}

bool TradeCenter::Convert(int from, int to, double amount, const Map& func) {
  const double cost = ConversionFor(from, to, amount, func);
  // A negative amount or rate would turn the payment round and pay the
  // player for taking.
  if (std::isnan(cost) || !(amount > 0.0) || cost < 0.0) return false;
  if (from == CurrencyManager::c_MAIN_CURRENCY_ID) {
    if (!CurrencyManager::CanPay(CurrencyType::Coins, cost)) return false;
    KESTOVirtualStorage::VirtualStorage::GiveItem(KESTOVirtualStorage::VirtualAssets::COINS_ITEM_ID,
                                                  -static_cast<std::int64_t>(std::ceil(cost)));
  } else if (!CanAfford(from, to, amount, func)) {
    return false;
  }
  if (CollectibleViewModel* vm = Get<CollectibleViewModel>()) {
    vm->Collect(from, -cost);
    vm->Collect(to, amount);
  }
  return true;
}

void TradePatch::FillCollections() { services.push_back(std::make_unique<TradeCenter>()); }

}  // namespace game
