// Seeded pictures for the picture benchmarks: lines of coloured words, shading and line
// drawing, written through a console on the recorder as the viewer writes a file. The
// same seed always gives the same picture.
#pragma once

#include <cstdint>

#include "pictures/psf_font.h"
#include "pictures/row_sink.h"

namespace tincta::bench {

// Writes `lines` generated lines (each one picture row) to a console on a ScreenRecorder
// that hands them to `sink`; returns what the sink's finish() said.
std::string record_generated_lines(RowSink& sink, long lines, std::uint32_t seed = 1);

// The default font where it is installed, else a generated stand-in of the same size.
PsfFont bench_font(bool& is_default);

}  // namespace tincta::bench
