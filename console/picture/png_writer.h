// A picture as a PNG of the VGA text screen: each cell drawn with a PSF font in the VGA
// palette, blinking cells in their visible phase. The rows are spooled (see row_spool.h)
// until finish() knows the height; then the image is encoded by libpng one pixel row at
// a time, so memory stays bounded however tall the picture. A 16-colour palette image.
#pragma once

#include <string>

#include "console/picture/byte_sink.h"
#include "console/picture/psf_font.h"
#include "console/picture/row_sink.h"
#include "console/picture/row_spool.h"

namespace tincta {

struct PngLook {
  // 9 as the VGA draws text: characters 0xC0-0xDF (the line drawing that joins to the
  // right) repeat their eighth column in the ninth, the others leave it background. Or 8.
  int cell_width = 9;
  // Ice colours: the blink bit gives a bright background instead of blinking.
  bool ice = false;
};

class PngWriter final : public RowSink {
 public:
  // `font` must outlive the writer. A picture without rows is one blank row.
  PngWriter(const PsfFont& font, PngLook look, ByteSink out);

  // Takes the file's ice colours and cell width over the look it was made with.
  void set_look(const FileLook& look) override;

  void add_row(const Cell* cells) override;
  std::string finish() override;

 private:
  const PsfFont& font_;
  PngLook look_;
  ByteSink out_;
  RowSpool spool_;
};

}  // namespace tincta
