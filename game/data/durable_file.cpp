#include "game/data/durable_file.h"

#include <chrono>
#include <system_error>

#include "engine/core/file_io.h"
#include "engine/core/log.h"

namespace game {

DurableFile::DurableFile(std::filesystem::path path)
    : path_(std::move(path)),
      folder_(path_.parent_path()),
      backup_(path_.string() + ".bak"),
      tmp_(path_.string() + ".tmp"),
      staging_(path_.string() + ".bak.tmp") {}

bool DurableFile::Exists() const { return engine::KindOf(path_) == engine::PathKind::Regular; }

bool DurableFile::Missing() const { return engine::KindOf(path_) == engine::PathKind::Missing; }

bool DurableFile::BackupExists() const { return engine::KindOf(BackupPath()) == engine::PathKind::Regular; }

bool DurableFile::Write(std::string_view bytes) {
  if (engine::WritesOff()) return false;  // said once, when the folder was refused
  const auto name = [&] { return path_.filename().string(); };
  std::string error;
  std::error_code ec;
  if (!folder_.empty() && engine::KindOf(folder_) != engine::PathKind::Directory)
    std::filesystem::create_directories(folder_, ec);
  const std::filesystem::path& tmp = tmp_;
  if (!engine::WriteAndSync(tmp, bytes, error)) {
    engine::Log::ErrorF("Could not write {}: {}", name(), error);
    return false;
  }
  // The file about to be replaced is linked aside first and becomes the
  // backup only once the new one is in place.
  const std::filesystem::path& staging = staging_;
  bool staged = false;
  if (Exists()) {
    std::filesystem::remove(staging, ec);
    staged = engine::LinkFile(path_, staging, error);
    if (!staged) {
      std::filesystem::copy_file(path_, staging, std::filesystem::copy_options::overwrite_existing, ec);
      staged = !ec;
      if (!staged) engine::Log::WarningF("Could not keep a backup of {}: {}", name(), error);
    }
  }
  if (!engine::RenameFile(tmp, path_, error)) {
    std::filesystem::remove(tmp, ec);
    if (staged) std::filesystem::remove(staging, ec);
    engine::Log::ErrorF("Could not write {}: {}", name(), error);
    return false;
  }
  if (staged && !engine::RenameFile(staging, BackupPath(), error)) {
    std::filesystem::remove(staging, ec);
    engine::Log::WarningF("Could not keep a backup of {}: {}", name(), error);
  }
  engine::SyncFolder(folder_);
  return true;
}

std::filesystem::path DurableFile::MoveAside(const std::filesystem::path& file) {
  const auto stamp =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::filesystem::path aside = file.string() + ".bad-" + std::to_string(stamp);
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(aside, ec) && n < 1000; ++n)
    aside = file.string() + ".bad-" + std::to_string(stamp) + "-" + std::to_string(n);
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    // Keep going without it rather than load the same bad bytes again.
    std::filesystem::remove(file, ec);
    return {};
  }
  return aside;
}

DurableFile::LoadOutcome DurableFile::Load(
    const std::function<bool(const std::string& bytes, std::string& error)>& accept, std::string_view error_prefix) {
  // Far above any real save; a bigger file is not one of ours.
  constexpr std::size_t kMaxBytes = 64u << 20;
  const std::string name = path_.filename().string();
  for (const bool backup : {false, true}) {
    const std::filesystem::path candidate = backup ? BackupPath() : path_;
    std::string bytes;
    std::string error;
    const engine::ReadOutcome read = engine::ReadRegularFile(candidate, bytes, kMaxBytes, error);
    if (read == engine::ReadOutcome::Missing) {
      // A missing file is a fresh start; a backup beside it does not bring
      // back what was removed.
      if (!backup) return LoadOutcome::NotFound;
      break;
    }
    if (read == engine::ReadOutcome::NotRegular) {
      // Not ours to move: say what is in the way and leave it.
      engine::Log::Error(std::string(error_prefix) + candidate.filename().string() + " cannot be read: " + error);
      continue;
    }
    if (read != engine::ReadOutcome::Read) {
      error = "the file cannot be read: " + error;
    } else if (accept(bytes, error)) {
      if (backup) engine::Log::WarningF("{} did not load; continuing from its backup", name);
      return backup ? LoadOutcome::LoadedBackup : LoadOutcome::Loaded;
    }
    const std::filesystem::path aside = MoveAside(candidate);
    engine::Log::Error(std::string(error_prefix) + error +
                       (aside.empty() ? std::string() : " (kept as " + aside.filename().string() + ")"));
  }
  return LoadOutcome::Unreadable;
}

void DurableFile::Delete() {
  std::error_code ec;
  std::filesystem::remove(path_, ec);
  std::filesystem::remove(BackupPath(), ec);
}

}  // namespace game
