/*
 * Reads the host's clock and splits it into local date and time fields.
 */
#include "console/dos/clock.h"

#include <ctime>

namespace tincta {
namespace {

std::uint16_t u16(int v) {
  return static_cast<std::uint16_t>(v);
}

}  // namespace

Date SystemClock::GetDate() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  // tm counts years from 1900 and months from 0.
  return Date{u16(tm.tm_year + 1900), u16(tm.tm_mon + 1), u16(tm.tm_mday), u16(tm.tm_wday)};
}

Time SystemClock::GetTime() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  ::localtime_r(&ts.tv_sec, &tm);
  // Nanoseconds become whole hundredths, rounded down: 987,654,321 gives 98.
  return Time{u16(tm.tm_hour), u16(tm.tm_min), u16(tm.tm_sec),
              u16(static_cast<int>(ts.tv_nsec / 10'000'000))};
}

}  // namespace tincta
