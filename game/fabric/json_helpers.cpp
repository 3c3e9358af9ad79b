/*
 * Writes JSON text to files and reads it back, with lists carried in an object that has one array
 * member. Saving ends in WriteText and loading passes through Parse, which turns the JSON
 * library's exceptions into a log line and an empty result. The array loaders return an empty list
 * for a failure as well as for an empty array, so callers cannot tell the two apart by the result.
 */
#include "game/fabric/json_helpers.h"

#include <fstream>

#include "engine/core/file_io.h"
#include "engine/core/log.h"

namespace game {
namespace {

bool WriteText(const std::filesystem::path& path, const std::string& text, bool append) {
  if (!append) {
    std::string error;
    if (engine::WriteFileAtomic(path, text, &error)) return true;
    engine::Log::Error("JsonHelper: could not write " + path.string() + ": " + error);
    return false;
  }
  // Append mode creates a file that does not exist yet, and binary mode keeps line ends as they
  // are on Windows.
  std::ofstream out(path, std::ios::app | std::ios::binary);
  out << text;
  if (out) return true;
  engine::Log::Error("JsonHelper: could not append to " + path.string());
  return false;
}

std::optional<nlohmann::json> Parse(const std::string& text, const std::string& what) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    engine::Log::Error("JsonHelper: " + what + " is not JSON: " + e.what());
    return std::nullopt;
  }
}

std::vector<nlohmann::json> Unwrap(const std::optional<nlohmann::json>& j) {
  // The contains check has to come before the lookup, because operator[] on a const object
  // requires the key to exist.
  if (!j || !j->is_object() || !j->contains("array") || !(*j)["array"].is_array()) return {};
  return (*j)["array"].get<std::vector<nlohmann::json>>();
}

}  // namespace

bool JsonHelper::Save(const std::filesystem::path& path, const nlohmann::json& item, bool append) {
  return WriteText(path, item.dump(4), append);
}

bool JsonHelper::SaveArray(const std::filesystem::path& path, const std::vector<nlohmann::json>& items, bool append) {
  return WriteText(path, ToJsonArray(items), append);
}

std::optional<nlohmann::json> JsonHelper::Load(const std::filesystem::path& path) {
  std::string text;
  if (!engine::ReadFile(path, text)) return std::nullopt;
  return Parse(text, path.string());
}

std::vector<nlohmann::json> JsonHelper::LoadArray(const std::filesystem::path& path) {
  std::string text;
  if (!engine::ReadFile(path, text)) return {};
  return FromJsonArrayWithWrapper(text);
}

std::string JsonHelper::ToJsonArray(const std::vector<nlohmann::json>& items) {
  // The double braces make an object with one member: two items give { "array": [item, item] },
  // and an empty list gives { "array": [] }.
  return nlohmann::json{{"array", items}}.dump(4);
}

std::vector<nlohmann::json> JsonHelper::FromJsonArray(const std::string& text) {
  // The text "[1, 2]" becomes { "array": [1, 2]} and loads as two items. The text "5" also parses
  // once wrapped, but its member is not an array, so the result is an empty list.
  return Unwrap(Parse("{ \"array\": " + text + "}", "the array text"));
}

std::vector<nlohmann::json> JsonHelper::FromJsonArrayWithWrapper(const std::string& text) {
  return Unwrap(Parse(text, "the wrapped array text"));
}

}  // namespace game
