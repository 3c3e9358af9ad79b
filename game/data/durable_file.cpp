#include "game/data/durable_file.h"

#include <chrono>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/prefs.h"

namespace game {

bool DurableFile::Exists() const {
  std::error_code ec;
  return std::filesystem::is_regular_file(path_, ec);
}

bool DurableFile::BackupExists() const {
  std::error_code ec;
  return std::filesystem::is_regular_file(BackupPath(), ec);
}

bool DurableFile::Write(const std::string& bytes) {
  std::error_code ec;
  if (Exists()) {
    // Link first, rename second: the backup is always either the old
    // backup or the whole previous file.
    const std::filesystem::path staging = path_.string() + ".bak.tmp";
    std::filesystem::remove(staging, ec);
    std::filesystem::create_hard_link(path_, staging, ec);
    if (ec) {
      ec.clear();
      std::filesystem::copy_file(path_, staging, std::filesystem::copy_options::overwrite_existing, ec);
    }
    if (!ec) std::filesystem::rename(staging, BackupPath(), ec);
    if (ec) engine::Log::WarningF("Could not keep a backup of {}: {}", path_.filename().string(), ec.message());
  }
  return engine::WriteFileAtomic(path_, bytes);
}

std::filesystem::path DurableFile::MoveAside(const std::filesystem::path& file) {
  const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::filesystem::path aside = file.string() + ".bad-" + std::to_string(stamp);
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(aside, ec) && n < 1000; ++n) aside = file.string() + ".bad-" + std::to_string(stamp) + "-" + std::to_string(n);
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    // Keep going without it rather than load the same bad bytes again.
    std::filesystem::remove(file, ec);
    return {};
  }
  return aside;
}

DurableFile::LoadOutcome DurableFile::Load(const std::function<bool(const std::string& bytes, std::string& error)>& accept,
                                           std::string_view error_prefix) {
  bool any = false;
  for (const bool backup : {false, true}) {
    const std::filesystem::path candidate = backup ? BackupPath() : path_;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(candidate, ec)) continue;
    any = true;
    std::string bytes;
    std::string error;
    if (!engine::ReadFile(candidate, bytes)) {
      error = "the file cannot be read";
    } else if (accept(bytes, error)) {
      if (backup) engine::Log::WarningF("{} did not load; continuing from its backup", path_.filename().string());
      return backup ? LoadOutcome::LoadedBackup : LoadOutcome::Loaded;
    }
    const std::filesystem::path aside = MoveAside(candidate);
    engine::Log::Error(std::string(error_prefix) + error + (aside.empty() ? std::string() : " (kept as " + aside.filename().string() + ")"));
  }
  return any ? LoadOutcome::Unreadable : LoadOutcome::NotFound;
}

void DurableFile::Delete() {
  std::error_code ec;
  std::filesystem::remove(path_, ec);
  std::filesystem::remove(BackupPath(), ec);
}

}  // namespace game
