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

// The code pages console-data has fonts of in the code page's own order, and the cells
// it has them in.
struct CodePageFonts {
  std::string_view code_page;
  std::string_view cells[3];  // empty where there is none
};

constexpr CodePageFonts kCodePageFonts[] = {
    {"850", {"8x16", "8x14", "8x8"}},
    {"865", {"8x16", "8x14", "8x8"}},
    {"866", {"8x16", "", ""}},
};

constexpr std::string_view kFontDir = "/usr/share/consolefonts/";

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

struct NamedFont {
  const RecordFont* font = nullptr;  // nullptr: no PC console font
  std::string_view code_page = "437";
};

// A code page may follow the name ("IBM VGA 437"); none is code page 437.
NamedFont named(std::string_view name) {
  std::string_view base = name;
  NamedFont out;
  if (const std::size_t blank = name.rfind(' ');
      blank != std::string_view::npos && all_digits(name.substr(blank + 1))) {
    base = name.substr(0, blank);
    out.code_page = name.substr(blank + 1);
  }
  for (const RecordFont& font : kRecordFonts)
    if (font.name == base) out.font = &font;
  return out;
}

}  // namespace

std::optional<RecordFontFile> record_font_file(std::string_view name) {
  const NamedFont font = named(name);
  if (font.font == nullptr) return std::nullopt;
  for (const CodePageFonts& row : kCodePageFonts) {
    if (row.code_page != font.code_page) continue;
    for (const std::string_view cells : row.cells) {
      if (cells.empty() || cells != font.font->cell) continue;
      return RecordFontFile{std::string(kFontDir) + "cp" + std::string(row.code_page) + "-" +
                                std::string(cells) + ".psf.gz",
                            kDefaultFontPackage};
    }
  }
  return std::nullopt;
}

std::string record_font_note(std::string_view name) {
  const NamedFont font = named(name);
  const std::string drawn_with =
      ": drawn with " + std::string(kDefaultFontPath.substr(kDefaultFontPath.rfind('/') + 1));
  const std::string asks = "the file asks for the font '" + std::string(name) + "'";
  if (font.font == nullptr) return asks + ", which is no PC console font" + drawn_with;
  if (record_font_file(name)) return {};
  if (font.code_page != "437")
    return asks + " (" + std::string(font.font->cell) + " cells), which " +
           std::string(kDefaultFontPackage) + " has not in code page " +
           std::string(font.code_page) + drawn_with;
  if (font.font->is_default) return {};
  return asks + " (" + std::string(font.font->cell) + " cells), which " +
         std::string(kDefaultFontPackage) + " has not in code page 437" + drawn_with;
}

}  // namespace tincta
