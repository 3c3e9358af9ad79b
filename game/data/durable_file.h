#pragma once
// A save file that survives a crash mid-write and a file gone bad.
//
// Writes go to a temporary file in the same folder, are flushed, and are
// renamed over the target; the previous file is kept as "<name>.bak" first,
// by a hard link, so there is never a moment without a readable target.
// Loading tries the file, then its backup; a candidate that does not read is
// moved aside as "<name>.bad-<seconds>" (never deleted) and logged.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace game {

class DurableFile {
 public:
  explicit DurableFile(std::filesystem::path path) : path_(std::move(path)) {}

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path BackupPath() const { return path_.string() + ".bak"; }
  bool Exists() const;
  bool BackupExists() const;

  // Keeps the current file as the backup, then replaces it atomically.
  // Returns false (and logs) when the new content could not be written;
  // the old file is then untouched.
  bool Write(const std::string& bytes);

  enum class LoadOutcome { Loaded, LoadedBackup, NotFound, Unreadable };
  // `accept` decodes the bytes; on failure it fills `error` and returns false.
  // A failing candidate is logged as error_prefix + error and moved aside.
  LoadOutcome Load(const std::function<bool(const std::string& bytes, std::string& error)>& accept, std::string_view error_prefix);

  // Removes the file and its backup (a deliberate fresh start).
  void Delete();
  // Moves a candidate aside; returns where it went (empty on failure).
  static std::filesystem::path MoveAside(const std::filesystem::path& file);

 private:
  std::filesystem::path path_;
};

}  // namespace game
