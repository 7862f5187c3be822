// The run-time error report that ends the program with a DOS I/O or run-time error number.
#include <array>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/program_exit.h"

namespace tincta {
namespace {

struct ErrorReason {
  int code;
  std::string_view reason;
};

constexpr std::array<ErrorReason, 12> kErrorReasons{{
    {2, "file not found"},
    {3, "path not found"},
    {4, "too many open files"},
    {5, "file access denied"},
    {6, "invalid file handle"},
    {15, "invalid drive number"},
    {100, "disk read error"},
    {101, "disk write error"},
    {102, "file not assigned"},
    {103, "file not open"},
    {106, "invalid numeric format"},
    {152, "drive not ready"},
}};

}  // namespace

// Does not return normally: the report reaches the console first, then the throw unwinds to
// whoever catches ProgramExit. Code 2 gives "Runtime error 2: file not found"; a code absent from
// the table, such as 200, gives just "Runtime error 200".
void RunError(Console& console, int code) {
  std::string report = "Runtime error " + std::to_string(code);
  for (const ErrorReason& row : kErrorReasons) {
    if (row.code == code) {
      report += ": ";
      report += row.reason;
      break;
    }
  }
  console.write_line(report);
  throw ProgramExit{code};
}

// Zero means success and returns silently; any other code, negative included, ends in RunError's
// throw.
void CheckIo(Console& console, int code) {
  if (code != 0) RunError(console, code);
}

}  // namespace tincta
