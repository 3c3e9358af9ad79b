#pragma once
// Wall-clock time from one injectable source, so tests can set the date.
#include <chrono>
#include <cstdint>
#include <memory>

namespace engine {

using SystemTime = std::chrono::system_clock::time_point;

struct LocalDateTime {
  int year = 1;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

class ClockSource {
 public:
  virtual ~ClockSource() = default;
  virtual SystemTime UtcNow() const = 0;
  // Seconds east of UTC for the given instant (daylight saving included).
  virtual std::int64_t UtcOffsetSeconds(SystemTime at) const = 0;
};

class Clock {
 public:
  static SystemTime UtcNow();
  static std::int64_t UtcOffsetSeconds(SystemTime at);
  static LocalDateTime LocalNow();
  static LocalDateTime ToLocal(SystemTime t);
  static LocalDateTime ToUtc(SystemTime t);
  // Replaces the source (nullptr restores the system clock).
  static void SetSource(std::unique_ptr<ClockSource> source);
};

// A clock that stands still unless moved; for tests.
class FixedClock final : public ClockSource {
 public:
  FixedClock(SystemTime now, std::int64_t utc_offset_seconds) : now_(now), offset_(utc_offset_seconds) {}
  SystemTime UtcNow() const override { return now_; }
  std::int64_t UtcOffsetSeconds(SystemTime) const override { return offset_; }
  void Set(SystemTime now) { now_ = now; }
  void Advance(std::chrono::seconds s) { now_ += s; }

 private:
  SystemTime now_;
  std::int64_t offset_;
};

// Days since 1970-01-01 for a civil date, and back.
std::int64_t DaysFromCivil(int y, int m, int d);
void CivilFromDays(std::int64_t z, int& y, int& m, int& d);

}  // namespace engine
