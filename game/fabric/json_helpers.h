#pragma once
// JSON file helpers of the publisher modules: pretty-printed items, and
// arrays wrapped in an object with the one member "array". A missing file
// loads as nothing (or an empty list).
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace game {

class JsonHelper final {
 public:
  JsonHelper() = delete;

  // Returns whether the file was written.
  static bool Save(const std::filesystem::path& path, const nlohmann::json& item, bool append = false);
  static bool SaveArray(const std::filesystem::path& path, const std::vector<nlohmann::json>& items,
                        bool append = false);
  static std::optional<nlohmann::json> Load(const std::filesystem::path& path);
  static std::vector<nlohmann::json> LoadArray(const std::filesystem::path& path);
  static std::string ToJsonArray(const std::vector<nlohmann::json>& items);
  // Raw array text, wrapped as { "array": text } first.
  static std::vector<nlohmann::json> FromJsonArray(const std::string& text);
  // Text that already is { "array": [...] }.
  static std::vector<nlohmann::json> FromJsonArrayWithWrapper(const std::string& text);
};

}  // namespace game
