#include "pictures/record_font.h"

#include "pictures/psf_font.h"

namespace tincta {
namespace {

// The fonts of the PC's display adapters, by the names SAUCE records give them.
struct RecordFont {
  std::string_view name;
  std::string_view cell;  // pixels across x down
  bool is_default;        // default8x16.psf.gz draws it
};

constexpr RecordFont kRecordFonts[] = {
    {"IBM VGA", "8x16", true},  {"IBM VGA50", "8x8", false}, {"IBM VGA25G", "8x19", false},
    {"IBM EGA", "8x14", false}, {"IBM EGA43", "8x8", false},
};

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string record_font_note(std::string_view name) {
  // A code page may follow the name ("IBM VGA 437"); none is code page 437.
  std::string_view base = name;
  std::string_view code_page = "437";
  if (const std::size_t blank = name.rfind(' ');
      blank != std::string_view::npos && all_digits(name.substr(blank + 1))) {
    base = name.substr(0, blank);
    code_page = name.substr(blank + 1);
  }
  const std::string drawn_with =
      ": drawn with " + std::string(kDefaultFontPath.substr(kDefaultFontPath.rfind('/') + 1));
  const std::string asks = "the file asks for the font '" + std::string(name) + "'";
  for (const RecordFont& font : kRecordFonts) {
    if (font.name != base) continue;
    if (code_page != "437") return asks + ", of code page " + std::string(code_page) + drawn_with;
    if (font.is_default) return {};
    return asks + " (" + std::string(font.cell) + " cells), which " +
           std::string(kDefaultFontPackage) + " has not in code page 437" + drawn_with;
  }
  return asks + ", which is no PC console font" + drawn_with;
}

}  // namespace tincta
