/*
 * Reads the upgrades asset into one data record per upgrade and computes from a level what that
 * upgrade costs and gives. Load checks the ranges once, and the pricing and earning formulas build
 * on them. Those formulas multiply in float and pass the products through TruncatedInt, so large
 * levels saturate at the int limit instead of overflowing.
 */
#include "game/data/upgrade_data.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "game/core/config.h"
#include "game/core/kesto_utilities.h"

namespace game {
namespace {

constexpr const char* kFile = "upgrades";
constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();

// A float product truncated toward zero into 64 bits, held inside the int
// range first: casting a float past the target's range is undefined.
std::int64_t TruncatedInt(float v) {
  if (!(v > -static_cast<float>(kIntMax))) return -kIntMax;  // also NaN
  // As a float, kIntMax rounds up to 2147483648, so the comparison has to include equality. The
  // largest float that gets past it is 2147483520, which fits.
  if (v >= static_cast<float>(kIntMax)) return kIntMax;
  return static_cast<std::int64_t>(v);
}

// The where path grows with the nesting, so an error names its exact spot, such as
// "offline.cost.multipliers[0]". An empty list is refused here; the order of the entries doesn't
// matter, because the lookup sorts them.
UpgradeCostData ReadCost(const nlohmann::json& j, const std::string& where) {
  UpgradeCostData c;
  c.m_BaseCost = Config::GetIn<std::int32_t>(j, kFile, "baseCost", 1, 1'000'000, where);
  const auto list = Config::Get<nlohmann::json>(j, kFile, "multipliers", where);
  if (!list.is_array() || list.empty())
    throw ConfigError(kFile, where + ".multipliers", "must list at least one {minCost, multiplier}");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string at = where + ".multipliers[" + std::to_string(i) + "]";
    UpgradeCostMultiplier m;
    m.minCost = Config::GetIn<float>(list[i], kFile, "minCost", 0.0f, 1e6f, at);
    // A share of 0 would price every level the same, a negative one would
    // make them cheaper: neither is a rising cost.
    m.upgradeCostMultiplier = Config::GetIn<float>(list[i], kFile, "multiplier", 0.001f, 10.0f, at);
    c.m_UpgradeCostMultipliers.push_back(m);
  }
  return c;
}

// Reads the fields that kick force, offline and speed have in common. The colour comes from the
// caller, not from the asset.
void ReadCommon(const nlohmann::json& j, const std::string& where, UpgradeType type, const char* colour,
                UpgradeData& d) {
  d.type = type;
  d.baseValue = Config::GetIn<float>(j, kFile, "baseValue", 0.0f, 1e5f, where);
  d.incrementValue = Config::GetIn<float>(j, kFile, "incrementValue", 0.0f, 1e5f, where);
  d.upgradeCostData = ReadCost(Config::Get<nlohmann::json>(j, kFile, "cost", where), where + ".cost");
  d.m_ColorHex = colour;
}

}  // namespace

const char* UpgradeTypeName(UpgradeType type) {
  switch (type) {
    case UpgradeType::KickForce: return "KickForce";
    case UpgradeType::MaxScore: return "MaxScore";
    case UpgradeType::Offline: return "Offline";
    case UpgradeType::Speed: return "Speed";
  }
  return "";
}

// Picks the share for a cost of x. With brackets 0: 0.5, 100: 0.3 and 500: 0.2, a cost of 100
// still gets 0.5 because the lower bracket is tested first, 101 gets 0.3, and 500 or more gets
// 0.2. A cost below the first bracket takes the first one's share. Sorting works on a copy, so the
// loaded list keeps its order.
float UpgradeCostData::GetUpgradeCostMultiplier(float x) const {
  if (m_UpgradeCostMultipliers.empty()) {
    engine::Log::Error("An upgrade's cost has no multipliers; its price stays as it is");
    return 0.0f;
  }
  std::vector<UpgradeCostMultiplier> sorted = m_UpgradeCostMultipliers;
  std::sort(sorted.begin(), sorted.end());
  if (x >= sorted.back().minCost) return sorted.back().upgradeCostMultiplier;
  for (std::size_t i = 0; i + 1 < sorted.size(); ++i)
    if (sorted[i].minCost <= x && x <= sorted[i + 1].minCost) return sorted[i].upgradeCostMultiplier;
  return sorted.front().upgradeCostMultiplier;
}

std::int32_t UpgradeCostData::GetNextLevelUpgradeCost(std::int32_t level) const {
  std::int64_t c = m_BaseCost;
  for (std::int32_t i = 1; i < level && c < kIntMax; ++i) {
    const std::int64_t add = TruncatedInt(static_cast<float>(c) * GetUpgradeCostMultiplier(static_cast<float>(c)));
    // Nothing added now adds nothing later either (the bracket stays).
    if (add <= 0) break;
    // Both terms are at most kIntMax, so the 64-bit sum cannot overflow; the loop condition stops
    // the growth once the limit is reached.
    c += add;
  }
  if (c >= kIntMax) return static_cast<std::int32_t>(kIntMax);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(TruncatedInt(static_cast<float>(c) * 1.5f), 0, kIntMax));
}

// Gives one factor per level, raised after each full step: 5 levels with step 2 and increment 1
// give 1, 1, 2, 2, 3. No levels give an empty list.
std::vector<int> StepFactors(int levels, int step, int levelFactorIncrement) {
  std::vector<int> out;
  if (levels <= 0) return out;
  if (step <= 0) {
    engine::Log::Error("An upgrade's step is 0; its factor stays at 1");
    // Avoids the division by zero in i % step below; with a step this large the factor doesn't
    // rise at any practical level.
    step = std::numeric_limits<int>::max();
  }
  out.reserve(static_cast<std::size_t>(levels));
  int f = 1;
  for (int i = 1; i <= levels; ++i) {
    out.push_back(f);
    if (i % step == 0) f += levelFactorIncrement;
  }
  return out;
}

// Load sets only the hex text, so color doesn't match it until this has run.
void UpgradeData::Init() { color = HexToColor(); }

glm::vec4 UpgradeData::HexToColor() const { return KESTO_Utilities::hexToColor(m_ColorHex); }

// Adds one weighted increment per level: base 10, increment 2, step 2 and factor increment 1 give
// 10 + 2 + 2 + 4 = 18 at level 3.
float KickForceData::GetKickForce(int level) const {
  if (level <= 0) return baseValue;
  float force = baseValue;
  for (int f : StepFactors(level, step, levelFactorIncrement)) force += incrementValue * static_cast<float>(f);
  return force;
}

std::string MaxScoreData::Label(int level) const {
  const float maxMult = details.GetScoreMultDetails(level).maxMult;
  // One decimal, halves away from zero, of the value as a float's seven
  // digits show it (so 1.05f reads 1.1 although the float lies just under).
  const double shown = std::stod(fmt::format("{:.7g}", static_cast<double>(maxMult)));
  const double rounded = std::round(shown * 10.0) / 10.0;
  return fmt::format("{:.1f}", rounded) + "倍";
}

// Limits upwards only: with a cap of 7200, 9000 seconds become 7200, and a negative time comes
// back unchanged.
float OfflineEarningsData::ClampOfflineRewards(float seconds) const {
  const float cap = static_cast<float>(m_MaxOfflineRewardsTime);
  return cap < seconds ? cap : seconds;
}

// The growth factor lies on a line through 1 at level 0 and 2 at level 5. With base 100 and
// increment 20, level 5 earns 200 times 2, so 400 per hour. The hourly amount is cut to a whole
// number before the growth applies, so reordering the steps can change the result.
int OfflineEarningsData::HourlyRate(int level) const {
  const float l = static_cast<float>(level);
  const float growth = KESTO_Utilities::GetLinearlyInterpolatedYForX(l, 0.0f, 1.0f, 5.0f, 2.0f, false);
  const float perHour = static_cast<float>(TruncatedInt(baseValue + incrementValue * l));
  return static_cast<int>(TruncatedInt(growth * perHour));
}

// Returns the coins for the given time, not the hourly rate: 1800 seconds at 400 per hour give
// 200. The time isn't capped here, so pass it through ClampOfflineRewards first.
int OfflineEarningsData::GetCurrentOfflineRewardsPerHour(int level, float seconds) const {
  const int rate = HourlyRate(level);
  engine::Log::Info("Total rewards per hour" + std::to_string(rate) + " offline level: " + std::to_string(level));
  return static_cast<int>(TruncatedInt(std::floor(seconds / 3600.0f * static_cast<float>(rate))));
}

// Level 1 runs at baseValue and level 50 at maxSpeed, with a straight line between them.
float SpeedData::GetCurrentSpeed(int level) const {
  return KESTO_Utilities::GetLinearlyInterpolatedYForX(static_cast<float>(level), 1.0f, baseValue, 50.0f, maxSpeed,
                                                       true);
}

UpgradeAssets UpgradeAssets::Load() {
  const nlohmann::json j = Config::Load(kFile);
  UpgradeAssets a;
  const auto kick = Config::Get<nlohmann::json>(j, kFile, "kickForce");
  ReadCommon(kick, "kickForce", UpgradeType::KickForce, "1567E9", a.kickForce);
  a.kickForce.step = Config::GetIn<int>(kick, kFile, "step", 1, 100000, "kickForce");
  a.kickForce.levelFactorIncrement = Config::GetIn<int>(kick, kFile, "levelFactorIncrement", 0, 1000, "kickForce");

  // Both multiplier upgrades take their values from the multiplier zone's data, so the tiles and
  // the upgrade agree; the upgrades asset supplies just their costs. Both also carry the type
  // MaxScore.
  const MultiplierDetailsData& tiles = MultiplierZoneData::Get().maxScore;
  for (auto [name, data] : {std::pair<const char*, MaxScoreData*>{"maxScore", &a.maxScore},
                            std::pair<const char*, MaxScoreData*>{"bonusMultiplier", &a.bonusMultiplier}}) {
    const auto m = Config::Get<nlohmann::json>(j, kFile, name);
    data->type = UpgradeType::MaxScore;
    data->details = tiles;
    data->baseValue = tiles.baseValue;
    data->incrementValue = tiles.incrementValue;
    data->upgradeCostData = ReadCost(Config::Get<nlohmann::json>(m, kFile, "cost", name), std::string(name) + ".cost");
    data->m_ColorHex = "D10089";
  }

  const auto off = Config::Get<nlohmann::json>(j, kFile, "offline");
  ReadCommon(off, "offline", UpgradeType::Offline, "E0691A", a.offline);
  a.offline.rvTimer = Config::GetIn<int>(off, kFile, "rvTimer", 1, 600, "offline");
  a.offline.rvMultiplier = Config::GetIn<int>(off, kFile, "rvMultiplier", 2, 100, "offline");
  // Under two minutes away pays nothing, so a shorter cap would never pay.
  a.offline.m_MaxOfflineRewardsTime = Config::GetIn<int>(off, kFile, "maxOfflineSeconds", 120, 30 * 86400, "offline");

  const auto speed = Config::Get<nlohmann::json>(j, kFile, "speed");
  ReadCommon(speed, "speed", UpgradeType::Speed, "18AB00", a.speed);
  a.speed.maxSpeed = Config::GetIn<float>(speed, kFile, "maxSpeed", 0.1f, 10.0f, "speed");
  // ReadCommon accepts a base value of 0, so speed needs its own check. The next one compares two
  // fields that each passed their range; as maxSpeed ends at 10, a larger base speed is refused
  // there.
  if (a.speed.baseValue <= 0.0f) throw ConfigError(kFile, "speed.baseValue", "must be above 0 (it scales the run)");
  if (a.speed.maxSpeed < a.speed.baseValue)
    throw ConfigError(kFile, "speed.maxSpeed", "must not be below speed.baseValue");
  return a;
}

}  // namespace game
