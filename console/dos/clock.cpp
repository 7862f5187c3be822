#include "console/dos/clock.h"

#include <ctime>

namespace tincta {
namespace {

std::uint16_t u16(int v) {
  return static_cast<std::uint16_t>(v);
}

// The local time of `now`: a display file may show the date or the time in every line,
// so the conversion (a look at the time zone's rules) is made once a second.
const std::tm& local_time(std::time_t now) {
  thread_local bool known = false;
  thread_local std::time_t converted = 0;
  thread_local std::tm tm{};
  if (!known || now != converted) {
    ::localtime_r(&now, &tm);
    converted = now;
    known = true;
  }
  return tm;
}

}  // namespace

Date SystemClock::GetDate() {
  const std::tm& tm = local_time(std::time(nullptr));
  return Date{u16(tm.tm_year + 1900), u16(tm.tm_mon + 1), u16(tm.tm_mday), u16(tm.tm_wday)};
}

Time SystemClock::GetTime() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  const std::tm& tm = local_time(ts.tv_sec);
  return Time{u16(tm.tm_hour), u16(tm.tm_min), u16(tm.tm_sec),
              u16(static_cast<int>(ts.tv_nsec / 10'000'000))};
}

}  // namespace tincta
