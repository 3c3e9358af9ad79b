#pragma once
// A save file that survives a crash mid-write and a file gone bad.
//
// Writes go to a temporary file in the same folder, are flushed, and are
// renamed over the target; the previous file then becomes "<name>.bak" (it
// was linked aside before the rename), so there is never a moment without a
// readable target, and a write that fails changes nothing on disk.
// Loading reads the file; only a file that is there and does not read falls
// back to its backup (a missing file is a fresh start, whatever lies beside
// it). A candidate that does not read is moved aside as
// "<name>.bad-<seconds>" (never deleted) and logged.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class DurableFile {
 public:
  explicit DurableFile(std::filesystem::path path);

  const std::filesystem::path& Path() const { return path_; }
  const std::filesystem::path& BackupPath() const { return backup_; }
  // A regular file is there.
  bool Exists() const;
  // Nothing at all is at the path (a directory in the way is not "missing").
  bool Missing() const;
  bool BackupExists() const;

  // Replaces the file atomically and keeps the one it replaced as the
  // backup. Returns false (and logs, with the system's reason) when the new
  // content could not be written; the file and the backup are then as they
  // were.
  bool Write(std::string_view bytes);

  enum class LoadOutcome { Loaded, LoadedBackup, NotFound, Unreadable };
  // `accept` decodes the bytes; on failure it fills `error` and returns false.
  // A failing candidate is logged as error_prefix + error and moved aside.
  LoadOutcome Load(const std::function<bool(const std::string& bytes, std::string& error)>& accept,
                   std::string_view error_prefix);

  // Removes the file and its backup (a deliberate fresh start).
  void Delete();
  // Moves a candidate aside; returns where it went (empty on failure).
  static std::filesystem::path MoveAside(const std::filesystem::path& file);

 private:
  std::filesystem::path path_;
  // Spelt out once: a file kept for many writes names them without
  // building paths each time.
  std::filesystem::path folder_, backup_, tmp_, staging_;
};

// The file of one name in the data folder, kept for its writes: named again
// only when the folder changes (a test or a host points it elsewhere).
class FolderFile {
 public:
  explicit FolderFile(std::string_view name) : name_(name) {}
  DurableFile& In(const std::filesystem::path& folder) {
    if (!file_ || folder_ != folder) {
      folder_ = folder;
      file_.emplace(folder / name_);
    }
    return *file_;
  }

 private:
  std::string name_;
  std::filesystem::path folder_;
  std::optional<DurableFile> file_;
};

}  // namespace game
