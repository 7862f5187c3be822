// The console font a display file's SAUCE record names ("IBM VGA", "IBM EGA 850"), as a
// picture can draw it. Debian's console-data installs fonts in a code page's own order
// (glyph c is the code page's character c) for these names, which are drawn with their
// own font: the VGA's 8x16 cells in code page 437 (default8x16.psf.gz, the picture's
// default), and in code pages 850 and 865 the VGA's 8x16, the EGA's 8x14 and the 8x8 of
// the VGA50 and the EGA43 (cp850-8x16.psf.gz...), and in code page 866 the VGA's 8x16.
// No package has a whole code page 437 font of 8x14 or 8x8 cells (those of console-data
// and console-setup lack line-drawing glyphs or the arrows), nor one of code page 852 in
// its own order: every other name is drawn with the default font and said so.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tincta {

// Empty when the default font is the one `name` names, or when record_font_file() has
// one for it; else the one-line note that the picture is drawn with the default font.
std::string record_font_note(std::string_view name);

// The installed font that draws `name`, other than the default.
struct RecordFontFile {
  std::string path;
  std::string_view package;
};
std::optional<RecordFontFile> record_font_file(std::string_view name);

}  // namespace tincta
