#pragma once
// Stored key-value settings: ints, floats and texts in one file in the data
// folder. Changes are flushed at the end of the frame (or on Save) with
// write-to-temporary, flush, rename, so a crash never leaves a torn file.
#include <filesystem>
#include <string>

namespace engine {

class Prefs {
 public:
  // Loads the settings file; a malformed file is logged, kept aside as a copy
  // and replaced by empty settings. Called by the host once the data folder
  // is known; before that, settings live in memory only.
  static void Open(const std::filesystem::path& file);
  static const std::filesystem::path& File();

  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  static int GetInt(const std::string& key, int fallback = 0);
  static float GetFloat(const std::string& key, float fallback = 0.0f);
  static std::string GetString(const std::string& key, const std::string& fallback = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);

  // Writes pending changes now. Returns false (and logs) when writing fails.
  static bool Save();
  static bool Dirty();
};

// Writes bytes to path atomically: a temporary file in the same folder,
// flushed to disk, then renamed over the target. Returns false on failure.
bool WriteFileAtomic(const std::filesystem::path& path, const std::string& bytes);
bool ReadFile(const std::filesystem::path& path, std::string& out);

}  // namespace engine
