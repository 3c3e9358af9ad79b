#pragma once
// Stored key-value settings: ints, floats and texts in one file in the data
// folder. Changes are flushed at the end of the frame (or on Save) with
// write-to-temporary, flush, rename, so a crash never leaves a torn file.
#include <filesystem>
#include <string>

#include "engine/core/file_io.h"

namespace engine {

class Prefs {
 public:
  // Loads the settings file; a malformed, unreadable or oversized file is
  // logged, kept aside and replaced by empty settings (a file that cannot be
  // kept aside is never written over). Only regular files are read. Called
  // by the host once the data folder is known; before that, settings live in
  // memory only.
  static void Open(const std::filesystem::path& file);
  static const std::filesystem::path& File();

  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  static int GetInt(const std::string& key, int fallback = 0);
  static float GetFloat(const std::string& key, float fallback = 0.0f);
  static std::string GetString(const std::string& key, const std::string& fallback = "");
  static void SetInt(const std::string& key, int value);
  // A value that is not finite is refused (logged; the old value stays): it
  // has no form in the file.
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);

  // Writes pending changes now. Returns false when writing fails; the first
  // failure in a row is logged, and the next change tries again.
  static bool Save();
  static bool Dirty();
};

}  // namespace engine
