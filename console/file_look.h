// The look of the file being shown, beyond the attribute bytes of its cells: whether the
// blink bit blinks or brightens the background, how wide a character cell is drawn in a
// picture, and how many columns the file was drawn for. Settled by the viewer once the
// file is open and before its first cell is drawn (viewer/file_look.h), and handed to the
// back end through Console::set_look(), which every presenting back end obeys from then
// on (see Presenter::set_look in console/backend.h).
#pragma once

#include <string>

#include "console/screen.h"

namespace tincta {

struct FileLook {
  // Ice colours: the blink bit gives a bright background (colours 8-15) instead of
  // blinking.
  bool ice = false;
  // Pixels across a character cell in a picture: 9 as the VGA draws text, or 8.
  int cell_width = 9;
  // The width the file was drawn for. A back end that takes it (a picture, see
  // Presenter::takes_columns) draws that many columns; every other draws kScreenCols.
  int columns = kScreenCols;
  // The console font the file was drawn for, as the file names it ("IBM VGA"); empty
  // when it names none. A picture drawn with a font of its own takes the one that
  // matches, where there is one.
  std::string font{};
};

}  // namespace tincta
