/*
 * Tests the file store under the save game: a write replaces the file and keeps the previous
 * content as a backup, and a load tries the file and then the backup. One test kills a forked
 * writer at random moments, while others inject an error at a chosen step or place good and bad
 * files by hand. The tests share one scratch directory, emptied before and after each of them, and
 * the two table tests empty it again for every row.
 */
#include "game/data/durable_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/core/file_io.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "game/data/save_file.h"
#include "tests/peer/peer_states.h"

namespace game {
namespace {

class DurableFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs at the same time apart, and the removal clears what a crashed run
    // with the same id may have left.
    dir_ = std::filesystem::temp_directory_path() / ("kesto_durable_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

// A full save whose high score tells which write it was; padded so that a
// write takes long enough to be cut in the middle.
std::string SaveNumber(int n) {
  SaveData s = peer::FullSave();
  s.Highscore = n;
  for (int i = 0; i < 60; ++i)
    s.GameStats->Set("STAT_PAD_" + std::to_string(i), GameStat("STAT_PAD", "padding padding padding", i, "", false));
  return *EncodeSaveData(s);
}

// A writer process is killed at random moments while it saves again and
// again. Whatever moment it dies, the file on disk reads, and holds the state
// of a write that was made (the last one finished, or the one after it).
TEST_F(DurableFileTest, AKilledWriterAlwaysLeavesAReadableFile) {
  const std::filesystem::path path = dir_ / "SARNICData.KESTO";
  DurableFile file(path);
  // Encoding is slow under the sanitizers; make the files up front.
  std::vector<std::string> saves;
  for (int n = 0; n < 300; ++n) saves.push_back(SaveNumber(n));
  // Written before the first fork, so that there is a file to read even if the first child dies
  // before it finishes a write.
  ASSERT_TRUE(file.Write(saves[0]));
  // The fixed seed repeats the delays from run to run, but the step a kill lands on still depends
  // on how the processes are scheduled.
  std::mt19937 rng(1234);
  int last_seen = 0;
  for (int round = 0; round < 25; ++round) {
    // Each round goes on from the number found on disk, so scores only rise and an older file
    // shows by its lower number. If one round leaves 12 on disk, the next child starts at 13.
    const int first = last_seen + 1;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child has to leave through _exit. If it returned, a second process would run the rest of
    // the test and TearDown, which deletes the directory the parent still uses.
    if (child == 0) {
      engine::Log::SetConsoleEnabled(false);
      DurableFile own(path);
      // A child that gets through all the saves leaves 299 on disk. Later children then start at
      // 300 and write nothing, which the check for an equal or higher score allows.
      for (int n = first; n < static_cast<int>(saves.size()); ++n) own.Write(saves[static_cast<std::size_t>(n)]);
      ::_exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(100, 20000)(rng)));
    ::kill(child, SIGKILL);
    // Waiting makes sure that the child is gone before the parent reads; otherwise a write could
    // still land between reading the file and reading its backup.
    int status = 0;
    ::waitpid(child, &status, 0);

    std::string bytes;
    ASSERT_TRUE(engine::ReadFile(path, bytes)) << "round " << round;
    const auto s = DecodeSaveData(bytes);
    ASSERT_TRUE(s) << "round " << round << ": " << s.error();
    EXPECT_GE(s->Highscore, last_seen) << "never older than what was already on disk";
    last_seen = s->Highscore;
    std::string backup;
    // A missing backup is accepted, because only a write over an existing file makes one and the
    // kill may come before that.
    if (engine::ReadFile(file.BackupPath(), backup)) {
      EXPECT_TRUE(DecodeSaveData(backup)) << "round " << round;
    }
  }
  EXPECT_GT(last_seen, 0) << "the writer got some writes done";
  RecordProperty("writes_seen", last_seen);
}

TEST_F(DurableFileTest, KeepsThePreviousFileAsTheBackup) {
  DurableFile file(dir_ / "f");
  ASSERT_TRUE(file.Write("one"));
  EXPECT_FALSE(file.BackupExists());
  ASSERT_TRUE(file.Write("two"));
  ASSERT_TRUE(file.Write("three"));
  std::string main, backup;
  engine::ReadFile(file.Path(), main);
  engine::ReadFile(file.BackupPath(), backup);
  EXPECT_EQ(main, "three");
  EXPECT_EQ(backup, "two");
}

TEST_F(DurableFileTest, LoadTriesTheFileThenTheBackupAndMovesFailuresAside) {
  DurableFile file(dir_ / "f");
  // Load leaves the judgement of the bytes to this callback. The text it puts in error reaches the
  // log after the prefix given to Load, as in "Load failed: bad bytes".
  auto accept_good = [](const std::string& bytes, std::string& error) {
    if (bytes.rfind("good", 0) == 0) return true;
    error = "bad bytes";
    return false;
  };
  struct Case {
    const char* what;
    const char* main;    // nullptr: no file
    const char* backup;  // nullptr: no file
    // Each refused candidate costs one error and one move aside, so one bad file gives 1 and 1 and
    // two give 2 and 2. In the good file row the backup is bad as well, but it is not tried and
    // stays where it is.
    DurableFile::LoadOutcome outcome;
    int errors;
    int moved_aside;
  };
  const Case cases[] = {
      {"nothing there", nullptr, nullptr, DurableFile::LoadOutcome::NotFound, 0, 0},
      {"good file", "good 1", "bad", DurableFile::LoadOutcome::Loaded, 0, 0},
      {"bad file, good backup", "bad", "good 0", DurableFile::LoadOutcome::LoadedBackup, 1, 1},
      {"only a backup: a removed file is a fresh start", nullptr, "good 0", DurableFile::LoadOutcome::NotFound, 0, 0},
      {"both bad", "bad", "worse", DurableFile::LoadOutcome::Unreadable, 2, 2},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    if (c.main) {
      ASSERT_TRUE(engine::WriteFileAtomic(file.Path(), c.main));
    }
    if (c.backup) {
      ASSERT_TRUE(engine::WriteFileAtomic(file.BackupPath(), c.backup));
    }
    engine::LogCapture log;
    EXPECT_EQ(file.Load(accept_good, "Load failed: "), c.outcome) << c.what;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), c.errors) << c.what;
    if (c.errors > 0) {
      EXPECT_TRUE(log.Contains("Load failed: bad bytes")) << c.what;
    }
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      aside += e.path().filename().string().find(".bad-") != std::string::npos;
    EXPECT_EQ(aside, c.moved_aside) << c.what;
  }
}

// Writes that the device refuses at each step: the file and its backup stay
// as they were, nothing is left behind, and the log gives the system's reason.
TEST_F(DurableFileTest, AFailedWriteChangesNothingOnDisk) {
  struct Case {
    const char* what;
    engine::FileStep step;
    // Only the file itself ends in f, because temporary files end in .tmp and the backup in .bak.
    // The ending .tmp also matches the backup's .bak.tmp.
    const char* on;  // the path the step fails on ends with this
    int error;
    bool written;
    const char* reason;
  };
  const Case cases[] = {
      {"disk full on create", engine::FileStep::Open, ".tmp", ENOSPC, false, "No space left on device"},
      {"disk full while writing", engine::FileStep::Write, ".tmp", ENOSPC, false, "No space left on device"},
      {"I/O error on fsync", engine::FileStep::Fsync, ".tmp", EIO, false, "Input/output error"},
      {"rename over the file fails", engine::FileStep::Rename, "f", EACCES, false, "Permission denied"},
      {"no hard links: the backup is copied", engine::FileStep::Link, ".bak.tmp", EPERM, true, ""},
      {"the backup rename fails: the write stands", engine::FileStep::Rename, ".bak", EIO, true, "Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    DurableFile file(dir_ / "f");
    ASSERT_TRUE(file.Write("one"));
    ASSERT_TRUE(file.Write("two"));
    // The hook answers with the error number the step should fail with, or 0 to let it go through.
    engine::SetFileFaultHook([&](engine::FileStep step, const std::filesystem::path& p) {
      const std::string s = p.string();
      const std::string end = c.on;
      return step == c.step && s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0
                 ? c.error
                 : 0;
    });
    engine::LogCapture log;
    EXPECT_EQ(file.Write("three"), c.written);
    // Removed before the checks because the hook refers to this row and must not outlive it.
    engine::SetFileFaultHook(nullptr);
    std::string main, backup;
    ASSERT_TRUE(engine::ReadFile(file.Path(), main));
    ASSERT_TRUE(engine::ReadFile(file.BackupPath(), backup));
    if (c.written) {
      EXPECT_EQ(main, "three");
      // Without hard links a copy still makes "two" the backup. When the rename of the backup
      // fails, the older "one" remains although the file already holds "three".
      EXPECT_EQ(backup, c.step == engine::FileStep::Link ? "two" : "one");
    } else {
      EXPECT_EQ(main, "two");
      EXPECT_EQ(backup, "one");
    }
    if (*c.reason) {
      EXPECT_TRUE(log.Contains(c.reason)) << (log.Lines().empty() ? "" : log.Lines().back().text);
    }
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"f", "f.bak"})) << "no temporary file is left";
  }
}

}  // namespace
}  // namespace game
