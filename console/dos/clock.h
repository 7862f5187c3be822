// The clock the programs read: date and time as DOS gives them, behind an interface so
// that tests supply a fixed one.
#pragma once

#include <cstdint>

namespace tincta {

struct Date {
  std::uint16_t year = 1980, month = 1, day = 1, day_of_week = 2;  // 0 = Sunday
};
struct Time {
  std::uint16_t hour = 0, minute = 0, second = 0, sec100 = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date GetDate() = 0;
  virtual Time GetTime() = 0;
};

// The host's local time.
class SystemClock : public Clock {
 public:
  Date GetDate() override;
  Time GetTime() override;
};

}  // namespace tincta
