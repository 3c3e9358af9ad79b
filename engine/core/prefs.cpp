#include "engine/core/prefs.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <variant>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;

struct PrefsState {
  std::filesystem::path file;
  std::map<std::string, Value> values;
  bool dirty = false;
  // The last save failed and was logged; the next failure is not.
  bool failing = false;
  // The file on disk could not be kept aside: never write over it.
  bool blocked = false;
};

PrefsState& State() {
  static PrefsState s;
  return s;
}

void MarkDirty() { State().dirty = true; }

// The file is {"ints": {...}, "floats": {...}, "texts": {...}} so each value
// keeps its type across a restart.
std::string Serialise(const std::map<std::string, Value>& values) {
  nlohmann::json j = {
      {"ints", nlohmann::json::object()}, {"floats", nlohmann::json::object()}, {"texts", nlohmann::json::object()}};
  for (const auto& [k, v] : values) {
    if (auto* i = std::get_if<int>(&v))
      j["ints"][k] = *i;
    else if (auto* f = std::get_if<float>(&v))
      j["floats"][k] = *f;
    else
      j["texts"][k] = std::get<std::string>(v);
  }
  return j.dump(1);
}

// A value that cannot be held as its type is dropped (and named in
// dropped) rather than failing the whole file: an older game wrote null for
// an infinite float.
bool Parse(const std::string& text, std::map<std::string, Value>& out, std::vector<std::string>& dropped,
           std::string& error) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  for (const char* section : {"ints", "floats", "texts"}) {
    if (!j.contains(section)) continue;
    if (!j[section].is_object()) {
      error = std::string("section \"") + section + "\" is not an object";
      return false;
    }
  }
  try {
    if (j.contains("ints"))
      for (auto& [k, v] : j["ints"].items()) {
        if (!v.is_number_integer()) throw std::runtime_error("int \"" + k + "\" is not an integer");
        const bool fits = v.is_number_unsigned()
                              ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                              : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                    v.get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) {
          dropped.push_back("int \"" + k + "\" (" + v.dump() + ") does not fit an int");
          continue;
        }
        out[k] = v.get<int>();
      }
    if (j.contains("floats"))
      for (auto& [k, v] : j["floats"].items()) {
        if (v.is_null()) {
          dropped.push_back("float \"" + k + "\" is null");
          continue;
        }
        if (!v.is_number()) throw std::runtime_error("float \"" + k + "\" is not a number");
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
          dropped.push_back("float \"" + k + "\" (" + v.dump() + ") does not fit a float");
          continue;
        }
        out[k] = static_cast<float>(d);
      }
    if (j.contains("texts"))
      for (auto& [k, v] : j["texts"].items()) {
        if (!v.is_string()) throw std::runtime_error("text \"" + k + "\" is not a string");
        out[k] = v.get<std::string>();
      }
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

}  // namespace

namespace {

// Far above any real settings file; a bigger one is not ours.
constexpr std::size_t kMaxSettingsBytes = 1 << 20;

std::filesystem::path AsideName(const std::filesystem::path& file) {
  const auto stamp =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::error_code ec;
  std::filesystem::path aside = file.string() + ".bad-" + std::to_string(stamp);
  for (int n = 2; std::filesystem::exists(aside, ec) && n < 100; ++n)
    aside = file.string() + ".bad-" + std::to_string(stamp) + "-" + std::to_string(n);
  return aside;
}

// Keeps the bad file for inspection: a copy when it reads (the original
// stays until the next save), else the file itself is moved. Returns where
// it went, empty when neither worked.
std::filesystem::path KeepAside(const std::filesystem::path& file, bool copy) {
  const std::filesystem::path aside = AsideName(file);
  std::error_code ec;
  if (copy && std::filesystem::copy_file(file, aside, std::filesystem::copy_options::overwrite_existing, ec))
    return aside;
  std::string error;
  if (RenameFile(file, aside, error)) return aside;
  return {};
}

}  // namespace

void Prefs::Open(const std::filesystem::path& file) {
  PrefsState& s = State();
  s.file = file;
  s.values.clear();
  s.dirty = false;
  s.failing = false;
  s.blocked = false;
  std::string text;
  std::string error;
  bool copy = true;
  switch (ReadRegularFile(file, text, kMaxSettingsBytes, error)) {
    case ReadOutcome::Missing: return;
    case ReadOutcome::Read: break;
    case ReadOutcome::NotRegular:
      // Nothing of ours is there to keep; a save puts a file in its place
      // where the system lets it.
      Log::ErrorF("Settings file {} cannot be read ({}); using fresh settings", file.string(), error);
      return;
    case ReadOutcome::TooLarge:
    case ReadOutcome::Failed: {
      const std::filesystem::path aside = KeepAside(file, false);
      if (aside.empty()) {
        s.blocked = true;
        Log::ErrorF(
            "Settings file {} cannot be read ({}); it is left as it is, and settings are not saved this session",
            file.string(), error);
      } else {
        Log::ErrorF("Settings file {} cannot be read ({}); moved it aside as {} and using fresh settings",
                    file.string(), error, aside.filename().string());
      }
      return;
    }
  }
  std::map<std::string, Value> parsed;
  std::vector<std::string> dropped;
  if (Parse(text, parsed, dropped, error)) {
    s.values = std::move(parsed);
    for (const std::string& d : dropped) Log::ErrorF("Settings file {}: {}; that setting is dropped", file.string(), d);
    return;
  }
  const std::filesystem::path aside = KeepAside(file, copy);
  if (aside.empty()) {
    s.blocked = true;
    Log::ErrorF(
        "Settings file {} is malformed ({}); no copy could be kept, so it is left as it is and settings are not saved "
        "this session",
        file.string(), error);
    return;
  }
  Log::ErrorF("Settings file {} is malformed ({}); kept a copy as {} and using fresh settings", file.string(), error,
              aside.filename().string());
}

const std::filesystem::path& Prefs::File() { return State().file; }

bool Prefs::HasKey(const std::string& key) { return State().values.count(key) > 0; }

void Prefs::DeleteKey(const std::string& key) {
  if (State().values.erase(key) > 0) MarkDirty();
}

void Prefs::DeleteAll() {
  State().values.clear();
  MarkDirty();
}

int Prefs::GetInt(const std::string& key, int fallback) {
  auto it = State().values.find(key);
  if (it == State().values.end()) return fallback;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}

float Prefs::GetFloat(const std::string& key, float fallback) {
  auto it = State().values.find(key);
  if (it == State().values.end()) return fallback;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return fallback;
}

std::string Prefs::GetString(const std::string& key, const std::string& fallback) {
  auto it = State().values.find(key);
  if (it == State().values.end()) return fallback;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}

void Prefs::SetInt(const std::string& key, int value) {
  State().values[key] = value;
  MarkDirty();
}

void Prefs::SetFloat(const std::string& key, float value) {
  if (!std::isfinite(value)) {
    Log::ErrorF("Setting \"{}\" refused: {} is not a finite number", key, value);
    return;
  }
  State().values[key] = value;
  MarkDirty();
}

void Prefs::SetString(const std::string& key, const std::string& value) {
  State().values[key] = value;
  MarkDirty();
}

bool Prefs::Dirty() { return State().dirty; }

bool Prefs::Save() {
  PrefsState& s = State();
  if (s.file.empty()) {
    s.dirty = false;
    return true;  // memory-only settings (tests, before the data folder is known)
  }
  // Whatever happens, this change has had its try: a failing disk must not
  // be retried (and logged) every frame. The next change tries again.
  s.dirty = false;
  if (s.blocked || WritesOff()) return false;
  std::string error;
  if (!WriteFileAtomic(s.file, Serialise(s.values), &error)) {
    if (!s.failing)
      Log::ErrorF("Settings could not be saved to {}: {}; they are kept in memory and saved with the next change",
                  s.file.string(), error);
    s.failing = true;
    return false;
  }
  if (s.failing) Log::InfoF("Settings saved to {} again", s.file.string());
  s.failing = false;
  return true;
}

}  // namespace engine
