#include "viewer/date_time.h"

#include <charconv>
#include <string_view>

namespace tincta {
namespace {

// A date or time is a few characters, put in place without a string for each number: a
// file may show one in every line.
struct Digits {
  char text[24];
  char* end = text;

  void number(unsigned value) { end = std::to_chars(end, text + sizeof text, value).ptr; }
  void two_digits(unsigned value) {
    if (value < 10) *end++ = '0';
    number(value);
  }
  void put(std::string_view s) {
    for (const char c : s) *end++ = c;
  }
  std::string str() const { return std::string(text, static_cast<std::size_t>(end - text)); }
};

}  // namespace

std::string format_date(const Date& date) {
  Digits out;
  out.two_digits(date.month);
  out.put("/");
  out.two_digits(date.day);
  out.put("/");
  // Years of the last century show in two digits, later ones whole.
  const int year = date.year < 2000 ? date.year - 1900 : date.year;
  out.end = std::to_chars(out.end, out.text + sizeof out.text, year).ptr;
  return out.str();
}

std::string format_time(const Time& time) {
  Digits out;
  out.number(time.hour > 12 ? time.hour - 12u : time.hour);
  out.put(":");
  out.two_digits(time.minute);
  out.put(time.hour < 12 ? " am" : " pm");
  return out.str();
}

}  // namespace tincta
