// The date and time as the MCI codes @a and @b show them: 03/07/94, 12/25/2024,
// 0:05 am, 1:07 pm.
#pragma once

#include <string>

#include "console/dos/dos.h"

namespace tincta {

std::string format_date(const Date& date);
std::string format_time(const Time& time);

}  // namespace tincta
