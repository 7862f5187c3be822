// A clock that always says the same date and time (the tests set them as they need).
#pragma once

#include "console/dos/clock.h"

namespace tincta::test_support {

class FixedClock : public Clock {
 public:
  FixedClock() = default;
  FixedClock(Date d, Time t) : date(d), time(t) {}
  Date GetDate() override { return date; }
  Time GetTime() override { return time; }

  Date date{1993, 2, 26, 5};
  Time time{13, 5, 9, 42};
};

}  // namespace tincta::test_support
