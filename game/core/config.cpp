/*
 * Resolves the asset and data folders and turns JSON files into checked values. Both folders sit
 * in function-local statics that start from the environment and can be replaced by the setters;
 * Load reads the asset folder afresh on each call, so a new folder affects later loads only.
 * Failures surface as ConfigError, except in App, which logs them and carries on.
 */
#include "game/core/config.h"

#include <cstdlib>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/prefs.h"

namespace game {
namespace {

std::filesystem::path DefaultAssetDir() {
  if (const char* env = std::getenv("KESTO_ASSETS"); env && *env) return env;
#ifdef KESTO_DEFAULT_ASSET_DIR
  return KESTO_DEFAULT_ASSET_DIR;
#else
  return "assets";
#endif
}

std::filesystem::path DefaultDataDir() {
  // A variable that is set but empty counts as unset, so the search moves on to HOME and then the
  // temporary folder.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "kesto";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "kesto";
  return std::filesystem::temp_directory_path() / "kesto";
}

std::filesystem::path& AssetDirStore() {
  static std::filesystem::path p = DefaultAssetDir();
  return p;
}
std::filesystem::path& DataDirStore() {
  static std::filesystem::path p = DefaultDataDir();
  return p;
}

}  // namespace

// An empty field means the whole file is at fault, and the message then leaves the field part out.
ConfigError::ConfigError(const std::string& file, const std::string& field, const std::string& problem)
    : std::runtime_error(field.empty() ? "config/" + file + ".json: " + problem
                                       : "config/" + file + ".json: field \"" + field + "\" " + problem),
      file_(file),
      field_(field) {}

void Config::SetAssetDir(const std::filesystem::path& dir) { AssetDirStore() = dir; }
const std::filesystem::path& Config::AssetDir() { return AssetDirStore(); }
void Config::SetDataDir(const std::filesystem::path& dir) { DataDirStore() = dir; }
const std::filesystem::path& Config::DataDir() { return DataDirStore(); }

nlohmann::json Config::Load(const std::string& name) {
  const std::filesystem::path file = AssetDir() / "config" / (name + ".json");
  std::string text;
  if (!engine::ReadFile(file, text)) throw ConfigError(name, "", "is missing (looked in " + file.string() + ")");
  // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false, /*ignore_comments=*/true);
  if (j.is_discarded()) throw ConfigError(name, "", "is not valid JSON");
  return j;
}

double Config::RealNumber(const nlohmann::json& v, const std::string& file, const std::string& label) {
  if (!v.is_number()) throw ConfigError(file, label, "has the wrong type");
  const double d = v.get<double>();
  // Must come before the magnitude test: NaN compares false with everything and would pass it.
  if (!std::isfinite(d)) throw ConfigError(file, label, "must be a finite number");
  if (std::abs(d) > kMaxMagnitude)
    throw ConfigError(file, label, "must lie in " + RangeText(-kMaxMagnitude, kMaxMagnitude));
  return d;
}

void Config::RefuseWhole(const std::string& file, const std::string& label, const std::string& problem) {
  throw ConfigError(file, label, problem);
}

// Default stream precision is six digits, so kMaxMagnitude prints as 1e+06.
std::string Config::RangeText(double lo, double hi) {
  std::ostringstream out;
  out << "[" << lo << ", " << hi << "]";
  return out.str();
}

const AppSettings& Config::App() {
  // Runs once, on the first call, so SetAssetDir must come earlier to matter here. After a failure
  // the id stays empty for the whole run.
  static const game::AppSettings settings = [] {
    game::AppSettings s;
    try {
      const nlohmann::json j = Load("app");
      s.crash_reporter_app_id = Get<std::string>(j, "app", "crashReporterAppId");
    } catch (const ConfigError& e) {
      engine::Log::Error(e.what());
    }
    return s;
  }();
  return settings;
}

}  // namespace game
