#include "viewer/config_hint.h"

#include <unistd.h>

#include "viewer/shell_text.h"

namespace tincta {

std::string config_hint(std::string_view found, std::string_view example) {
  if (!found.empty()) {
    return wrap_words("Tincta: " + shell_word(found) +
                      " is the first TINCTA.CFG in the current directory and along PATH, and "
                      "it cannot be opened.");
  }
  std::string text =
      "Tincta: no TINCTA.CFG in the current directory nor along PATH; TNCCFG, run in the "
      "board's directory, writes one";
  if (!example.empty())
    text += ", or copy the example " + shell_word(example) + " into the current directory";
  return wrap_words(text + "; --config FILE names one anywhere.");
}

std::string installed_example_config() {
  // Where the package puts it, and where this build installs it.
  for (const char* path :
       {TINCTA_EXAMPLES_DIR "/TINCTA.CFG", "/usr/share/doc/tincta/examples/TINCTA.CFG"}) {
    if (::access(path, R_OK) == 0) return path;
  }
  return {};
}

}  // namespace tincta
