#pragma once
// Configuration assets: JSON files under assets/config, one per kind, read
// through one loader. A missing or malformed required file stops start-up
// with a message naming the file and the field.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace game {

class ConfigError : public std::runtime_error {
 public:
  ConfigError(const std::string& file, const std::string& field, const std::string& problem);
  const std::string& File() const { return file_; }
  const std::string& Field() const { return field_; }

 private:
  std::string file_;
  std::string field_;
};

struct AppSettings {
  std::string crash_reporter_app_id;
};

class Config {
 public:
  // The assets folder (holds config/, xml/, audio/ ...).
  static void SetAssetDir(const std::filesystem::path& dir);
  static const std::filesystem::path& AssetDir();
  // The data folder (saves, settings, caches).
  static void SetDataDir(const std::filesystem::path& dir);
  static const std::filesystem::path& DataDir();

  // assets/config/<name>.json, parsed; throws ConfigError.
  static nlohmann::json Load(const std::string& name);
  static const AppSettings& App();

  // Typed field access that names the file and the field on failure; where
  // is the path of j inside the file ("items[3]"), for the message.
  template <typename T>
  static T Get(const nlohmann::json& j, const std::string& file, const std::string& field,
               const std::string& where = "") {
    const std::string label = where.empty() ? field : where + "." + field;
    if (!j.is_object() || !j.contains(field)) throw ConfigError(file, label, "is missing");
    try {
      return j.at(field).get<T>();
    } catch (const nlohmann::json::exception&) {
      throw ConfigError(file, label, "has the wrong type");
    }
  }
  template <typename T>
  static T GetOr(const nlohmann::json& j, const std::string& file, const std::string& field, T fallback,
                 const std::string& where = "") {
    if (!j.is_object() || !j.contains(field)) return fallback;
    return Get<T>(j, file, field, where);
  }
};

}  // namespace game
