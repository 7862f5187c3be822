// The date and time as the MCI codes show them.
#include "viewer/date_time.h"

#include <gtest/gtest.h>

namespace tincta {
namespace {

TEST(DateTime, ShowsTheDateMonthFirstWithTheLastCenturysYearsInTwoDigits) {
  const struct {
    Date date;
    const char* shown;
  } cases[] = {
      {{1999, 12, 31, 5}, "12/31/99"},
      {{1905, 3, 7, 2}, "03/07/5"},
      {{2000, 1, 1, 6}, "01/01/2000"},
      {{2027, 10, 4, 1}, "10/04/2027"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_date(c.date), c.shown);
}

TEST(DateTime, ShowsTheTimeOnATwelveHourClock) {
  const struct {
    Time time;
    const char* shown;
  } cases[] = {
      {{0, 5, 0, 0}, "0:05 am"},  {{11, 59, 59, 99}, "11:59 am"}, {{12, 0, 0, 0}, "12:00 pm"},
      {{13, 7, 0, 0}, "1:07 pm"}, {{23, 45, 0, 0}, "11:45 pm"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_time(c.time), c.shown);
}

}  // namespace
}  // namespace tincta
