// The console font a display file's SAUCE record names ("IBM VGA", "IBM EGA 437"), as a
// PNG can draw it: Debian's console-data has a full code page 437 font of the VGA's 8x16
// cells only (default8x16.psf.gz, the picture's default), and none of the VGA50's 8x8 or
// the EGA's 8x14 cells (its fonts of those sizes lack most line-drawing glyphs), so every
// other name is drawn with the default font and said so.
#pragma once

#include <string>
#include <string_view>

namespace tincta {

// Empty when the default font is the one `name` names; else the one-line note that the
// picture is drawn with the default font instead.
std::string record_font_note(std::string_view name);

}  // namespace tincta
