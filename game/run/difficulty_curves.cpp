/*
 * Turns the difficulty JSON into a DifficultyCurves, or throws ConfigError at the first field that
 * breaks a rule. Reader fetches typed fields and carries the path used in error messages.
 * ParseDifficultyCurves then fills a local result group by group and checks each group before
 * moving on, so a caller gets either a fully checked set or an exception. Lines are checked by
 * walking levels through DifficultyLine::At, step tables by testing the base and each step value.
 */
#include "game/run/difficulty_curves.h"

#include <cmath>

#include "game/core/config.h"
#include "game/core/kesto_utilities.h"

namespace game {

float DifficultyLine::At(int level) const {
  return KESTO_Utilities::GetLinearlyInterpolatedYForX(static_cast<float>(level), x1, y1, x2, y2, limitMax);
}

namespace {

using nlohmann::json;

// Levels the checks walk: well past every authored end point, so a line
// that only crosses its partner late (or leaves its range while it is
// still climbing) is caught when the file is read.
constexpr int kCheckedLevels = 500;

// Holds the file name by reference, so that string must outlive the Reader. The `where` arguments
// carry the path of the parent object and serve the error messages.
struct Reader {
  const std::string& file;

  json Object(const json& parent, const std::string& field, const std::string& where) const {
    json j = Config::Get<json>(parent, file, field, where);
    if (!j.is_object()) throw ConfigError(file, Join(where, field), "is not an object");
    return j;
  }
  json Array(const json& parent, const std::string& field, const std::string& where) const {
    json j = Config::Get<json>(parent, file, field, where);
    if (!j.is_array()) throw ConfigError(file, Join(where, field), "is not a list");
    return j;
  }
  template <typename T>
  T Value(const json& parent, const std::string& field, const std::string& where = "") const {
    return Config::Get<T>(parent, file, field, where);
  }

  DifficultyLine Line(const json& parent, const std::string& field, const std::string& where = "") const {
    const std::string at = Join(where, field);
    const json j = Object(parent, field, where);
    DifficultyLine l;
    l.x1 = Value<float>(j, "x1", at);
    l.y1 = Value<float>(j, "y1", at);
    l.x2 = Value<float>(j, "x2", at);
    l.y2 = Value<float>(j, "y2", at);
    // The one optional field of a line: left out, the line stops at y2.
    l.limitMax = Config::GetOr<bool>(j, file, "limitMax", true, at);
    // A NaN has to be caught here, because it compares false with everything and would pass the
    // bound checks in CheckPair.
    for (float v : {l.x1, l.y1, l.x2, l.y2})
      if (!std::isfinite(v)) throw ConfigError(file, at, "holds a value that is not a finite number");
    // Two points with the same x give no slope to interpolate with.
    if (l.x1 == l.x2) throw ConfigError(file, at + ".x2", "equals x1, so there is no line");
    return l;
  }

  template <typename T>
  LevelSteps<T> Steps(const json& parent, const std::string& field) const {
    const json j = Object(parent, field, "");
    LevelSteps<T> s;
    s.base = Value<T>(j, "base", field);
    const json steps = Array(j, "steps", field);
    // An empty list is accepted; the base then holds for every level.
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const std::string at = field + ".steps[" + std::to_string(i) + "]";
      typename LevelSteps<T>::Step step;
      step.fromLevel = Value<int>(steps[i], "fromLevel", at);
      step.value = Value<T>(steps[i], "value", at);
      // LevelSteps::At stops at the first step the level has not reached, so the order must be
      // strictly rising. With steps at 10 and then 5, level 7 would stop at 10 and get the base,
      // never seeing the step at 5.
      if (!s.steps.empty() && step.fromLevel <= s.steps.back().fromLevel)
        throw ConfigError(file, at + ".fromLevel", "does not come after the step before it");
      s.steps.push_back(step);
    }
    return s;
  }

  // With an empty `where` the field stands alone, which avoids a leading dot; "normalBlocks" and
  // "min" give "normalBlocks.min".
  static std::string Join(const std::string& where, const std::string& field) {
    return where.empty() ? field : where + "." + field;
  }
};

// Both bounds of a pair, level by level: min never above max and the
// lower one never below `floor` once `round` has been applied.
template <typename Round>
void CheckPair(const std::string& file, const std::string& minField, const DifficultyLine& min,
               const DifficultyLine& max, float floor, Round round) {
  // Starts at level 1 even for curves whose getter uses a fixed first-level value, so those lines
  // must be valid there too.
  for (int level = 1; level <= kCheckedLevels; ++level) {
    // Bounds are compared after rounding, as the game will use them: 15.9 and 15.2 both truncate
    // to 15 and pass, while a lower bound of 0.9 truncates to 0 and fails a floor of 1.
    const float lo = round(min.At(level));
    const float hi = round(max.At(level));
    if (lo < floor)
      throw ConfigError(
          file, minField,
          "falls below " + std::to_string(static_cast<int>(floor)) + " at level " + std::to_string(level));
    if (lo > hi) throw ConfigError(file, minField, "passes its maximum at level " + std::to_string(level));
  }
}

// The rounding given to CheckPair must match the getter in GameDifficultyManager that reads the
// same pair: an int cast there is Truncate here, std::ceil is Ceil, and the distances, used
// unrounded, take Exact. Change one side and the check no longer covers the values in play.
float Truncate(float v) { return std::trunc(v); }
float Ceil(float v) { return std::ceil(v); }
float Exact(float v) { return v; }

}  // namespace

DifficultyCurves ParseDifficultyCurves(const json& j, const std::string& file) {
  if (!j.is_object()) throw ConfigError(file, "", "does not hold an object");
  const Reader r{file};
  DifficultyCurves c;

  // The member default already holds pinned levels; without the clear they would mix with the
  // file's and make a file that pins level 1 fail as a repeat.
  c.fixedBlockCounts.clear();
  const json fixed = r.Array(j, "fixedBlockCounts", "");
  for (std::size_t i = 0; i < fixed.size(); ++i) {
    const std::string at = "fixedBlockCounts[" + std::to_string(i) + "]";
    FixedBlockCount f{r.Value<int>(fixed[i], "level", at), r.Value<int>(fixed[i], "blocks", at)};
    if (f.level < 1) throw ConfigError(file, at + ".level", "is below 1");
    if (f.blocks < 1) throw ConfigError(file, at + ".blocks", "is below 1");
    // GetTotalBlocksForLevel returns the first match, so a second entry for the same level would
    // never be used.
    for (const FixedBlockCount& other : c.fixedBlockCounts)
      if (other.level == f.level) throw ConfigError(file, at + ".level", "repeats level " + std::to_string(f.level));
    c.fixedBlockCounts.push_back(f);
  }
  for (const char* kind : {"normalBlocks", "bonusBlocks"}) {
    const json range = r.Object(j, kind, "");
    // A line goes on below x1, so the checks from level 1 matter even if x1 is higher. The
    // built-in bonus minimum, 10 at level 5 and 15 at level 30, gives 9.2 at level 1, truncated to
    // 9.
    BlockRange b{r.Line(range, "min", kind), r.Line(range, "max", kind)};
    // The draw is [min, max): an upper bound equal to the lower one gives
    // the lower one, which is still a level.
    CheckPair(file, std::string(kind) + ".min", b.min, b.max, 1.0f, Truncate);
    (std::string(kind) == "normalBlocks" ? c.normalBlocks : c.bonusBlocks) = b;
  }

  c.firstLevelBlockDistance = r.Value<float>(j, "firstLevelBlockDistance");
  // Written as a negated comparison so that NaN is refused along with zero and negatives.
  if (!(c.firstLevelBlockDistance > 0.0f)) throw ConfigError(file, "firstLevelBlockDistance", "is not above 0");
  c.minBlockDistance = r.Line(j, "minBlockDistance");
  c.maxBlockDistance = r.Line(j, "maxBlockDistance");
  // A free stretch of zero or less would lay a platform's first row on the
  // previous platform's end.
  CheckPair(file, "minBlockDistance", c.minBlockDistance, c.maxBlockDistance, 1.0f, Exact);

  c.firstLevelColorChangeInterval = r.Value<int>(j, "firstLevelColorChangeInterval");
  if (c.firstLevelColorChangeInterval < 1) throw ConfigError(file, "firstLevelColorChangeInterval", "is below 1");
  c.minColorChangeInterval = r.Line(j, "minColorChangeInterval");
  c.maxColorChangeInterval = r.Line(j, "maxColorChangeInterval");
  // Rounding up lets a line sink to just above 0 and still pass, since 0.2 becomes 1; exactly 0
  // fails.
  CheckPair(file, "minColorChangeInterval", c.minColorChangeInterval, c.maxColorChangeInterval, 1.0f, Ceil);

  c.minCountToWrongColor = r.Line(j, "minCountToWrongColor");
  c.maxCountToWrongColor = r.Line(j, "maxCountToWrongColor");
  CheckPair(file, "minCountToWrongColor", c.minCountToWrongColor, c.maxCountToWrongColor, 1.0f, Truncate);

  // Read before the maximum, whose base and steps are measured against it.
  c.minWrongColorCount = r.Value<int>(j, "minWrongColorCount");
  if (c.minWrongColorCount < 1) throw ConfigError(file, "minWrongColorCount", "is below 1");
  c.maxWrongColorCount = r.Steps<int>(j, "maxWrongColorCount");
  // At can only return the base or one of the step values, so testing those covers every level
  // without walking them.
  if (c.maxWrongColorCount.base < c.minWrongColorCount)
    throw ConfigError(file, "maxWrongColorCount.base", "is below minWrongColorCount");
  for (std::size_t i = 0; i < c.maxWrongColorCount.steps.size(); ++i)
    if (c.maxWrongColorCount.steps[i].value < c.minWrongColorCount)
      throw ConfigError(file, "maxWrongColorCount.steps[" + std::to_string(i) + "].value",
                        "is below minWrongColorCount");

  c.wrongColorAtStartChance = r.Steps<int>(j, "wrongColorAtStartChance");
  // A whole percentage with both ends allowed: 0 and 100 pass.
  const auto chanceOk = [](int v) { return v >= 0 && v <= 100; };
  if (!chanceOk(c.wrongColorAtStartChance.base))
    throw ConfigError(file, "wrongColorAtStartChance.base", "is outside 0..100");
  for (std::size_t i = 0; i < c.wrongColorAtStartChance.steps.size(); ++i)
    if (!chanceOk(c.wrongColorAtStartChance.steps[i].value))
      throw ConfigError(file, "wrongColorAtStartChance.steps[" + std::to_string(i) + "].value", "is outside 0..100");

  c.bonusGameSpeed = r.Value<float>(j, "bonusGameSpeed");
  if (!(c.bonusGameSpeed > 0.0f)) throw ConfigError(file, "bonusGameSpeed", "is not above 0");
  // Same rule for the base and each step: a speed must be above 0, and NaN fails too.
  c.gameSpeed = r.Steps<float>(j, "gameSpeed");
  if (!(c.gameSpeed.base > 0.0f)) throw ConfigError(file, "gameSpeed.base", "is not above 0");
  for (std::size_t i = 0; i < c.gameSpeed.steps.size(); ++i)
    if (!(c.gameSpeed.steps[i].value > 0.0f))
      throw ConfigError(file, "gameSpeed.steps[" + std::to_string(i) + "].value", "is not above 0");
  return c;
}

}  // namespace game
