/*
 * Turns a JSON script into timed steps, advertisement settings and bot settings. Load reads the
 * text and hands the parsed value to Parse, which checks each value it uses and stops at the first
 * bad one with a message naming its place. Playback relies on the ranges enforced here, such as a
 * drag of at least one frame. After a failure the script may hold the part read so far, so a false
 * result means it should not be played.
 */
#include "app/script.h"

#include <cmath>
#include <cstdint>

#include "engine/core/log.h"
#include "engine/core/prefs.h"

namespace app {

bool Script::Load(const std::string& path) {
  std::string text;
  if (!engine::ReadFile(path, text)) {
    engine::Log::ErrorF("Script {} could not be read", path);
    return false;
  }
  // The last argument turns exceptions off: bad JSON comes back as a discarded value, which is
  // tested below before Parse can see it.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  std::string error;
  if (j.is_discarded() || !Parse(j, error)) {
    engine::Log::ErrorF("Script {} is malformed: {}", path, j.is_discarded() ? "not JSON" : error);
    return false;
  }
  return true;
}

namespace {

// A step's frame: frames are counted from 1 (the first frame run), and a
// drag's end must still be a frame the counter can reach.
constexpr long long kLastScriptFrame = 1'000'000'000'000LL;
// Small enough for the int that holds a step's length.
constexpr long long kLongestDrag = 1'000'000;
// Positions are in the reference canvas; a little way off it is fine (a
// drag that runs past the edge), far off it is a typo.
constexpr double kFarthestPosition = 100'000.0;

// Accepts JSON integers only, so 5.0 is refused. The upper bound must not be negative, since it is
// cast to unsigned. The output may be written even when the result is false.
bool WholeNumberIn(const nlohmann::json& v, long long lo, long long hi, long long& out) {
  if (v.is_number_unsigned()) {
    // Compared as unsigned before converting, because a value above the signed range would not
    // survive the conversion.
    if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(hi)) return false;
    out = static_cast<long long>(v.get<std::uint64_t>());
    return out >= lo;
  }
  if (!v.is_number_integer()) return false;
  out = v.get<std::int64_t>();
  return out >= lo && out <= hi;
}

// Takes exactly two numbers. The range is tested on the double, before it is narrowed to float.
// When the second number is bad, the first has already been written.
bool Position(const nlohmann::json& v, glm::vec2& out) {
  if (!v.is_array() || v.size() != 2) return false;
  for (std::size_t i = 0; i < 2; ++i) {
    if (!v[i].is_number()) return false;
    const double d = v[i].get<double>();
    if (!std::isfinite(d) || std::abs(d) > kFarthestPosition) return false;
    out[static_cast<glm::length_t>(i)] = static_cast<float>(d);
  }
  return true;
}

constexpr long long kLongestAdDelay = 100'000;

// "ready", "answer" and "delay_frames" of one ads object.
bool ParseAdSettings(const nlohmann::json& j, const std::string& where, Script::AdSettings& out, std::string& error) {
  using platform::bridge::AdAnswer;
  // Each key is optional, and a missing one leaves its setting empty so that Over keeps the value
  // beneath it.
  if (j.contains("ready")) {
    // The comma expression stores the message and then returns false; the same form is used
    // throughout the parser.
    if (!j["ready"].is_boolean()) return error = where + ".ready must be true or false", false;
    out.ready = j["ready"].get<bool>();
  }
  if (j.contains("answer")) {
    const auto& a = j["answer"];
    // A null answer is a setting of its own and differs from a missing key, which sets nothing.
    if (a.is_boolean())
      out.answer = a.get<bool>() ? AdAnswer::True : AdAnswer::False;
    else if (a.is_null())
      out.answer = AdAnswer::Withheld;
    else if (a == "player")
      out.answer = AdAnswer::Player;
    else
      return error = where + ".answer must be true, false, null (never answered) or \"player\"", false;
  }
  if (j.contains("delay_frames")) {
    long long d = 0;
    if (!WholeNumberIn(j["delay_frames"], 1, kLongestAdDelay, d))
      return error = where + ".delay_frames must be a whole number from 1 to " + std::to_string(kLongestAdDelay), false;
    out.delayFrames = static_cast<int>(d);
  }
  return true;
}

}  // namespace

// Replaces only what is set. Over a plan that is ready with a delay of 30, settings holding just a
// delay of 5 give ready with a delay of 5.
platform::bridge::AdPlan Script::AdSettings::Over(platform::bridge::AdPlan base) const {
  if (ready) base.ready = *ready;
  if (answer) base.answer = *answer;
  if (delayFrames) base.delayFrames = *delayFrames;
  return base;
}

// Earlier contents are cleared first, so a script can be parsed again without mixing the two.
// "ads" and "bot" may be absent, "steps" may not, and unknown keys beside them are ignored.
bool Script::Parse(const nlohmann::json& j, std::string& error) {
  steps_.clear();
  ads_ = {};
  bot_ = {};
  placementAds_.clear();
  if (j.is_object() && j.contains("ads")) {
    const auto& a = j["ads"];
    if (!a.is_object()) return error = "\"ads\" must be an object", false;
    if (!ParseAdSettings(a, "ads", ads_, error)) return false;
    if (a.contains("placements")) {
      if (!a["placements"].is_object()) return error = "ads.placements must be an object of placement names", false;
      for (const auto& [name, p] : a["placements"].items()) {
        const std::string where = "ads.placements." + name;
        if (!p.is_object()) return error = where + " must be an object", false;
        // Indexing creates the entry even for an empty object; that placement then gets a plan
        // equal to the general one.
        if (!ParseAdSettings(p, where, placementAds_[name], error)) return false;
      }
    }
  }
  const std::string frames_text = "1 to " + std::to_string(kLastScriptFrame);
  if (j.is_object() && j.contains("bot")) {
    const auto& b = j["bot"];
    if (!b.is_object()) return error = "\"bot\" must be an object", false;
    if (b.contains("buyUpgrades")) {
      if (!b["buyUpgrades"].is_boolean()) return error = "bot.buyUpgrades must be true or false", false;
      bot_.buyUpgrades = b["buyUpgrades"].get<bool>();
    }
    // Left empty when absent, so the host keeps the frame its caller asked for.
    if (b.contains("loseAt")) {
      long long frame = 0;
      if (!WholeNumberIn(b["loseAt"], 1, kLastScriptFrame, frame))
        return error = "bot.loseAt must be a whole number from " + frames_text, false;
      bot_.loseAt = frame;
    }
  }
  // A root that is not an object passes both blocks above and is refused here. An empty list is
  // accepted, which allows a script that only sets advertisements or the bot.
  if (!j.is_object() || !j.contains("steps") || !j["steps"].is_array()) {
    error = "\"steps\" must be a list";
    return false;
  }
  for (std::size_t i = 0; i < j["steps"].size(); ++i) {
    const auto& s = j["steps"][i];
    const std::string where = "steps[" + std::to_string(i) + "]";
    if (!s.is_object() || !s.contains("frame")) return error = where + ".frame is missing", false;
    Step step;
    // Frame 0 is refused because the host first asks for frame 1, so such a step would not fire.
    if (!WholeNumberIn(s["frame"], 1, kLastScriptFrame, step.frame))
      return error = where + ".frame must be a whole number from " + frames_text, false;
    // The first key found in this order decides the action: a step with both "tap" and "drag" is a
    // tap, and its drag is not even checked.
    if (s.contains("tap")) {
      step.kind = "tap";
      if (!Position(s["tap"], step.from)) return error = where + ".tap must be [x, y] on the canvas", false;
    } else if (s.contains("drag")) {
      step.kind = "drag";
      const auto& d = s["drag"];
      if (!d.is_object()) return error = where + ".drag must be an object with from and to", false;
      if (!d.contains("from") || !Position(d["from"], step.from))
        return error = where + ".drag.from must be [x, y] on the canvas", false;
      if (!d.contains("to") || !Position(d["to"], step.to))
        return error = where + ".drag.to must be [x, y] on the canvas", false;
      // Used when the drag gives no length of its own.
      long long frames = 10;
      if (d.contains("frames") && !WholeNumberIn(d["frames"], 1, kLongestDrag, frames))
        return error = where + ".drag.frames must be a whole number from 1 to " + std::to_string(kLongestDrag), false;
      step.frames = static_cast<int>(frames);
    } else if (s.contains("key")) {
      step.kind = "key";
      if (!s["key"].is_string() || s["key"] != "back") return error = where + ".key must be \"back\"", false;
      step.key = "back";
    } else if (s.contains("focus")) {
      step.kind = "focus";
      if (!s["focus"].is_boolean()) return error = where + ".focus must be true or false", false;
      step.flag = s["focus"].get<bool>();
    } else if (s.contains("snapshot")) {
      step.kind = "snapshot";
      // False is an error here, not a way to switch the step off.
      if (s["snapshot"] != true) return error = where + ".snapshot must be true", false;
    } else if (s.contains("powerUp")) {
      // The runner takes a power-up as if it had touched one.
      step.kind = "powerUp";
      const auto& p = s["powerUp"];
      // Spelled out here: the script reader is built alone for its fuzz run,
      // without the game.
      if (!p.is_string() || (p != "Magnet" && p != "X2" && p != "SizeUp" && p != "Shield"))
        return error = where + ".powerUp must be \"Magnet\", \"X2\", \"SizeUp\" or \"Shield\"", false;
      // Kept as text; playback looks the type up by this name.
      step.key = p.get<std::string>();
    } else {
      error = where + " has no known action";
      return false;
    }
    // Steps keep the list's order, which need not follow their frames. Two steps due on the same
    // frame are applied in the order written.
    steps_.push_back(step);
  }
  return true;
}

}  // namespace app
