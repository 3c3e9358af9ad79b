/*
 * Turns instants into calendar fields, taking the current time and the UTC offset from one
 * replaceable source. Calls that need either go through Source(), which starts as the system clock
 * and is shared by the whole process. A conversion reduces the instant to milliseconds since 1970;
 * Split cuts those into days and a time of day, and CivilFromDays turns the days into a date.
 */
#include "engine/core/clock.h"

#include <ctime>

namespace engine {
namespace {

class SystemClock final : public ClockSource {
 public:
  SystemTime UtcNow() const override { return std::chrono::system_clock::now(); }
  std::int64_t UtcOffsetSeconds(SystemTime at) const override {
    const std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_gmtoff;
  }
};

std::unique_ptr<ClockSource>& Source() {
  static std::unique_ptr<ClockSource> s = std::make_unique<SystemClock>();
  return s;
}

LocalDateTime Split(std::int64_t ms_since_epoch) {
  std::int64_t days = ms_since_epoch / 86400000;
  std::int64_t rem = ms_since_epoch % 86400000;
  // Division truncates toward zero, so an instant before 1970 leaves a negative remainder and a
  // day is borrowed. For -1 ms, 0 days and -1 become -1 days and 86399999, which is 1969-12-31
  // 23:59:59.999.
  if (rem < 0) {
    rem += 86400000;
    --days;
  }
  LocalDateTime out;
  CivilFromDays(days, out.year, out.month, out.day);
  out.hour = static_cast<int>(rem / 3600000);
  out.minute = static_cast<int>(rem / 60000 % 60);
  out.second = static_cast<int>(rem / 1000 % 60);
  out.millisecond = static_cast<int>(rem % 1000);
  return out;
}

std::int64_t MsSinceEpoch(SystemTime t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

}  // namespace

// Howard Hinnant's civil-date algorithms.
std::int64_t DaysFromCivil(int y, int m, int d) {
  // Years start in March here, so the leap day falls last and January and February count to the
  // year before. 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 +
  // 135080 - 719468 is 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

SystemTime Clock::UtcNow() { return Source()->UtcNow(); }

std::int64_t Clock::UtcOffsetSeconds(SystemTime at) { return Source()->UtcOffsetSeconds(at); }

LocalDateTime Clock::ToUtc(SystemTime t) { return Split(MsSinceEpoch(t)); }

LocalDateTime Clock::ToLocal(SystemTime t) { return Split(MsSinceEpoch(t) + UtcOffsetSeconds(t) * 1000); }

LocalDateTime Clock::LocalNow() { return ToLocal(UtcNow()); }

void Clock::SetSource(std::unique_ptr<ClockSource> source) {
  Source() = source ? std::move(source) : std::make_unique<SystemClock>();
}

}  // namespace engine
