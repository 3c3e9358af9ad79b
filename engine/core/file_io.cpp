/*
 * Writes files so that a target is replaced as a whole, and reads them with checks on kind and
 * size. WriteFileAtomic puts the bytes into a temporary file through WriteAndSync, moves it into
 * place with RenameFile, then syncs the folder. ReadRegularFile asks KindOf what is at the path
 * before opening it, then reads through a descriptor. The fault hook and the off switch are
 * process-wide state; Injected consults the hook before the open, write, fsync, rename and link
 * steps of writing.
 */
#include "engine/core/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace engine {
namespace {

FileFaultHook& Hook() {
  static FileFaultHook hook;
  return hook;
}

bool& Off() {
  static bool off = false;
  return off;
}

// The injected error of a step, or 0 to run it.
int Injected(FileStep step, const std::filesystem::path& path) { return Hook() ? Hook()(step, path) : 0; }

std::string Reason(const char* what, int err) { return std::string(what) + ": " + std::strerror(err); }

}  // namespace

void SetFileFaultHook(FileFaultHook hook) { Hook() = std::move(hook); }

void SetWritesOff(bool off) { Off() = off; }
bool WritesOff() { return Off(); }

bool WriteAndSync(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
  if (Off()) {
    error = "writing is off for this session";
    return false;
  }
  int err = Injected(FileStep::Open, file);
  const int fd = err != 0 ? -1 : ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Reason("cannot create the temporary file", err != 0 ? err : errno);
    return false;
  }
  // e is passed by value, so an errno given as the argument is read before close and unlink can
  // change it.
  auto fail = [&](const char* what, int e) {
    ::close(fd);
    ::unlink(file.c_str());
    error = Reason(what, e);
    return false;
  };
  std::size_t written = 0;
  // write may take only part of the bytes, so the loop goes on from what was written; empty input
  // skips it and leaves an empty, synced file. A signal (EINTR) repeats the step, and the hook is
  // asked again.
  while (written < bytes.size()) {
    if ((err = Injected(FileStep::Write, file)) != 0) return fail("write failed", err);
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write failed", errno);
    }
    written += static_cast<std::size_t>(n);
  }
  if ((err = Injected(FileStep::Fsync, file)) != 0) return fail("flush failed", err);
  if (::fsync(fd) != 0) return fail("flush failed", errno);
  if (::close(fd) != 0) {
    // close may report a write the device refused late; the bytes are not safe.
    err = errno;
    ::unlink(file.c_str());
    error = Reason("flush failed", err);
    return false;
  }
  return true;
}

bool RenameFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
  const int err = Injected(FileStep::Rename, to);
  if (err == 0 && std::rename(from.c_str(), to.c_str()) == 0) return true;
  error = Reason("rename failed", err != 0 ? err : errno);
  return false;
}

bool LinkFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
  const int err = Injected(FileStep::Link, to);
  if (err == 0 && ::link(from.c_str(), to.c_str()) == 0) return true;
  error = Reason("link failed", err != 0 ? err : errno);
  return false;
}

void SyncFolder(const std::filesystem::path& folder) {
  if (folder.empty()) return;
  // A rename changes the folder's entries, so the folder itself needs the fsync.
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

bool WriteFileAtomic(const std::filesystem::path& path, const std::string& bytes, std::string* error) {
  std::string reason;
  auto fail = [&] {
    // A caller that passes error gets the reason there and nothing is logged, even with writes
    // off.
    if (error) {
      *error = reason;
    } else if (!Off()) {
      Log::ErrorF("Could not write {}: {}", path.string(), reason);
    }
    return false;
  };
  if (Off()) {
    reason = "writing is off for this session";
    return fail();
  }
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  // Sits beside the target because rename cannot cross file systems; for save.dat it is
  // save.dat.tmp.
  const std::filesystem::path tmp = path.string() + ".tmp";
  if (!WriteAndSync(tmp, bytes, reason)) return fail();
  if (!RenameFile(tmp, path, reason)) {
    ::unlink(tmp.c_str());
    return fail();
  }
  SyncFolder(path.parent_path());
  return true;
}

bool ReadFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  // An empty file sets failbit on ss, not on in, so it counts as read and gives an empty out.
  return static_cast<bool>(in) || in.eof();
}

PathKind KindOf(const std::filesystem::path& path, std::string* reason) {
  struct stat st {};
  // stat looks without opening, so a pipe cannot block it. It follows links, so a link to nothing
  // gives ENOENT and counts as Missing; other errors, such as a denied folder, are Unreachable.
  if (::stat(path.c_str(), &st) != 0) {
    const int err = errno;
    if (err == ENOENT) return PathKind::Missing;
    if (reason) *reason = std::strerror(err);
    return PathKind::Unreachable;
  }
  if (S_ISREG(st.st_mode)) return PathKind::Regular;
  if (S_ISDIR(st.st_mode)) {
    if (reason) *reason = "it is a directory";
    return PathKind::Directory;
  }
  if (reason) *reason = S_ISFIFO(st.st_mode) ? "it is a pipe" : "it is not a regular file";
  return PathKind::Other;
}

ReadOutcome ReadRegularFile(const std::filesystem::path& path, std::string& out, std::size_t max_bytes,
                            std::string& error) {
  out.clear();
  switch (KindOf(path, &error)) {
    case PathKind::Missing: return ReadOutcome::Missing;
    case PathKind::Regular: break;
    case PathKind::Unreachable: return ReadOutcome::Failed;
    default: return ReadOutcome::NotRegular;
  }
  // O_NONBLOCK: if the path was swapped for a FIFO since the look, the open
  // must not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = std::strerror(errno);
    return ReadOutcome::Failed;
  }
  struct stat st {};
  // Checks the opened descriptor, since the path may lead elsewhere by now than when KindOf
  // looked.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "it is not a regular file";
    return ReadOutcome::NotRegular;
  }
  if (static_cast<std::size_t>(st.st_size) > max_bytes) {
    ::close(fd);
    error = "it is larger than " + std::to_string(max_bytes) + " bytes";
    return ReadOutcome::TooLarge;
  }
  char buffer[8192];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      ::close(fd);
      out.clear();
      return ReadOutcome::Failed;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    // With max_bytes 10000, a file that grew to 12000 can give 8192 and then 3808 bytes, and the
    // second read passes the limit. Exactly 10000 is still accepted.
    if (out.size() > max_bytes) {
      // It grew while we read it.
      ::close(fd);
      out.clear();
      error = "it is larger than " + std::to_string(max_bytes) + " bytes";
      return ReadOutcome::TooLarge;
    }
  }
  ::close(fd);
  return ReadOutcome::Read;
}

}  // namespace engine
