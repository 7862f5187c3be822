#include "viewer/escape_hint.h"

#include "viewer/shell_text.h"

namespace tincta {

std::string escape_hint(std::string_view file_name) {
  if (file_name == "-") {
    return wrap_words(
        "Standard input held ANSI escape sequences; Tincta --ansi - shows them as a caller "
        "would see them.");
  }
  const std::string name = shell_word(file_name);
  const std::string_view end_of_options = file_name.starts_with('-') ? "-- " : "";
  return wrap_words(name + " holds ANSI escape sequences; Tincta --ansi " +
                    std::string(end_of_options) + name + " shows them as a caller would see them.");
}

}  // namespace tincta
