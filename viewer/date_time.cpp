#include "viewer/date_time.h"

namespace tincta {
namespace {

void append_number(std::string& out, unsigned value) {
  out += std::to_string(value);
}

void append_two_digits(std::string& out, unsigned value) {
  if (value < 10) out += '0';
  append_number(out, value);
}

}  // namespace

std::string format_date(const Date& date) {
  std::string out;
  append_two_digits(out, date.month);
  out += '/';
  append_two_digits(out, date.day);
  out += '/';
  // Years of the last century show in two digits, later ones whole.
  const int year = date.year < 2000 ? date.year - 1900 : date.year;
  out += std::to_string(year);
  return out;
}

std::string format_time(const Time& time) {
  std::string out;
  append_number(out, time.hour > 12 ? time.hour - 12u : time.hour);
  out += ':';
  append_two_digits(out, time.minute);
  out += time.hour < 12 ? " am" : " pm";
  return out;
}

}  // namespace tincta
