#pragma once
// Small file layer under the settings and the save files: atomic writes
// (temporary file, flush, rename), bounded reads of regular files only, and
// a fault hook that tests switch on to make a step fail as the system would.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The steps of a write that can fail on a real device.
enum class FileStep { Open, Write, Fsync, Rename, Link };

// When set, called before each step with the path it works on; a non-zero
// errno value makes the step fail with that error instead of running it.
using FileFaultHook = std::function<int(FileStep step, const std::filesystem::path& path)>;
void SetFileFaultHook(FileFaultHook hook);

// The data folder could not be used: the game plays on and writes nothing.
// Writes then fail quietly (the one error was given when the folder was
// refused).
void SetWritesOff(bool off);
bool WritesOff();

// Writes bytes to path atomically: a temporary file in the same folder,
// flushed to disk, then renamed over the target. On failure the target is
// untouched; the reason (with the system's message) goes to *error when
// given, else to the log.
bool WriteFileAtomic(const std::filesystem::path& path, const std::string& bytes, std::string* error = nullptr);

// The pieces of an atomic write, for callers that keep a backup between
// them. Each returns false with the reason in error.
bool WriteAndSync(const std::filesystem::path& file, std::string_view bytes, std::string& error);
bool RenameFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);
bool LinkFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);
// Makes a rename in the folder durable; best effort.
void SyncFolder(const std::filesystem::path& folder);

bool ReadFile(const std::filesystem::path& path, std::string& out);

// What is at a path, without following it into a hang (FIFOs, devices).
enum class PathKind { Missing, Regular, Directory, Other, Unreachable };
PathKind KindOf(const std::filesystem::path& path, std::string* reason = nullptr);

enum class ReadOutcome { Read, Missing, NotRegular, TooLarge, Failed };
// Reads a regular file of at most max_bytes. A FIFO, device or directory is
// never opened for reading; the reason of any failure goes to error.
ReadOutcome ReadRegularFile(const std::filesystem::path& path, std::string& out, std::size_t max_bytes,
                            std::string& error);

}  // namespace engine
