/*
 * Lists, in the order they were sent, the erase and scroll sequences that went out while a
 * background colour was set. It walks the CSI sequences once and carries a single flag from each
 * SGR to the sequences after it.
 */
#include "tests/e2e/byte_checks.h"

#include <regex>
#include <sstream>

namespace tincta::e2e {

std::vector<std::string> erases_in_colour(std::string_view bytes) {
  const std::string text(bytes);
  std::vector<std::string> found;
  bool coloured = false;
  const std::regex csi("\x1b\\[([0-9;:]*)([A-Za-z])");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), csi); it != std::sregex_iterator();
       ++it) {
    const std::string params = (*it)[1];
    const char final = std::string((*it)[2])[0];
    if (final == 'm') {
      std::stringstream list(params.empty() ? "0" : params);
      std::string p;
      int skip = 0;  // the colour values after 38 or 48
      while (std::getline(list, p, ';')) {
        const int n = p.empty() ? 0 : std::stoi(p);
        if (skip > 0) {
          // In 48;5;49 the 5 cuts the skip to 2, so the index 49 is passed over too and does not
          // clear the flag.
          if (skip == 5 && n != 2) skip = 2;  // 38;5;n
          --skip;
          continue;
        }
        if (n == 0 || n == 49) coloured = false;
        if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) coloured = true;
        if (n == 48) coloured = true;
        if (n == 38 || n == 48) skip = 5;  // 2;r;g;b (or 5;n)
      }
    } else if (coloured &&
               (final == 'K' || final == 'J' || final == 'X' || final == 'S' || final == 'T')) {
      found.push_back((*it)[0]);
    }
  }
  return found;
}

}  // namespace tincta::e2e
