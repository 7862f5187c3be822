#include "viewer/date_time.h"

namespace tincta {
namespace {

void AppendNumber(std::string& out, unsigned value) {
  out += std::to_string(value);
}

void AppendTwoDigits(std::string& out, unsigned value) {
  if (value < 10) out += '0';
  AppendNumber(out, value);
}

}  // namespace

std::string FormatDate(const Date& date) {
  std::string out;
  AppendTwoDigits(out, date.month);
  out += '/';
  AppendTwoDigits(out, date.day);
  out += '/';
  // Years of the last century show in two digits, later ones whole.
  const int year = date.year < 2000 ? date.year - 1900 : date.year;
  out += std::to_string(year);
  return out;
}

std::string FormatTime(const Time& time) {
  std::string out;
  AppendNumber(out, time.hour > 12 ? time.hour - 12u : time.hour);
  out += ':';
  AppendTwoDigits(out, time.minute);
  out += time.hour < 12 ? " am" : " pm";
  return out;
}

}  // namespace tincta
