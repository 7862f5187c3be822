#include "pictures/png_writer.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "console/vga_look.h"
#include "pictures/cell_pixels.h"

namespace tincta {
namespace {

constexpr std::uint64_t kPngMaxDimension = 0x7FFFFFFF;

// Everything the encoder touches after its setjmp: libpng may longjmp out of any of its
// calls, so the encoding frame holds nothing that needs destroying.
struct Encoding {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const PsfFont* font = nullptr;
  PngLook look;
  ByteSink* out = nullptr;
  RowSpool* spool = nullptr;
  std::uint32_t width = 0;
  std::size_t cell_rows = 0;       // rows in the image (at least one)
  std::uint8_t* cells = nullptr;   // kSpoolRowBytes
  std::uint8_t* pixels = nullptr;  // one pixel a byte, `width` of them (+ 8 of slack)
  std::uint8_t* packed = nullptr;  // two pixels a byte, as the PNG holds them
  char message[200] = {};
};

void on_error(png_structp png, png_const_charp message) {
  auto* enc = static_cast<Encoding*>(png_get_error_ptr(png));
  if (enc->message[0] == '\0') {
    std::snprintf(enc->message, sizeof enc->message, "PNG encoder: %s", message);
  }
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, png_size_t size) {
  auto* enc = static_cast<Encoding*>(png_get_io_ptr(png));
  bool written = false;
  try {  // nothing may unwind through libpng
    written = (*enc->out)(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (...) {
    written = false;
  }
  if (!written) {
    std::snprintf(enc->message, sizeof enc->message, "cannot write the PNG");
    png_error(png, enc->message);
  }
}

void on_flush(png_structp) {}

// Two 4-bit pixels a byte, the first in the high nibble. Done here rather than by
// libpng's packing transform, which works a bit at a time and cost a quarter of the time.
void pack_pixels(const std::uint8_t* pixels, std::uint32_t width, std::uint8_t* packed) {
  for (std::uint32_t i = 0; i < width / 2; ++i) {
    packed[i] = static_cast<std::uint8_t>(pixels[2 * i] << 4 | pixels[2 * i + 1]);
  }
  if (width % 2 != 0) packed[width / 2] = static_cast<std::uint8_t>(pixels[width - 1] << 4);
}

// The pixel rows of one row of cells (character and attribute bytes), one by one.
void write_cell_row(Encoding& enc) {
  for (int y = 0; y < enc.font->height; ++y) {
    cell_row_pixels(*enc.font, enc.look, enc.cells, enc.spool->cols(), y, enc.pixels);
    pack_pixels(enc.pixels, enc.width, enc.packed);
    png_write_row(enc.png, enc.packed);
  }
}

// Returns false with enc.message set when libpng or the output failed.
bool Encode(Encoding& enc) {
  if (setjmp(png_jmpbuf(enc.png))) return false;
  png_set_user_limits(enc.png, static_cast<png_uint_32>(kPngMaxDimension),
                      static_cast<png_uint_32>(kPngMaxDimension));
  png_set_write_fn(enc.png, &enc, on_write, on_flush);
  const auto height =
      static_cast<png_uint_32>(enc.cell_rows * static_cast<std::size_t>(enc.font->height));
  png_set_IHDR(enc.png, enc.info, enc.width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (std::size_t i = 0; i < 16; ++i) {
    palette[i] = png_color{enc.look.palette[i].r, enc.look.palette[i].g, enc.look.palette[i].b};
  }
  png_set_PLTE(enc.png, enc.info, palette, 16);
  // Filters rarely help a palette image; text pixels repeat, which deflate finds anyway.
  png_set_filter(enc.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  // Deflate's fastest level: text pixels repeat in long runs that it finds anyway. Against
  // the default level a tall picture takes a third of the time for a file 29% larger.
  png_set_compression_level(enc.png, 1);
  png_write_info(enc.png, enc.info);
  if (enc.spool->rows() == 0) {
    std::memset(enc.cells, 0, enc.spool->row_bytes());
    write_cell_row(enc);
  } else {
    if (!enc.spool->rewind()) return false;
    for (std::size_t r = 0; r < enc.cell_rows; ++r) {
      if (!enc.spool->next(enc.cells)) return false;
      write_cell_row(enc);
    }
  }
  png_write_end(enc.png, enc.info);
  return true;
}

}  // namespace

PngWriter::PngWriter(const PsfFont& font, PngLook look, ByteSink out)
    : font_(&font), look_(look), out_(std::move(out)) {
  if (look_.cell_width != 8) look_.cell_width = 9;
}

void PngWriter::set_look(const FileLook& look) {
  look_ = png_look_of(look);
  if (look.glyphs) font_ = &own_font_.emplace(psf_of(*look.glyphs));
  spool_.set_cols(look.columns);
}

void PngWriter::add_row(const Cell* cells) {
  spool_.append(cells);
}

std::string PngWriter::finish() {
  if (!spool_.error().empty()) return spool_.error();
  if (!font_->whole()) return "the font lacks glyphs";
  const std::size_t cell_rows = std::max<std::size_t>(spool_.rows(), 1);
  if (cell_rows > kPngMaxDimension / static_cast<std::uint64_t>(font_->height)) {
    return "the picture is too tall for a PNG (" + std::to_string(cell_rows) + " rows)";
  }
  std::vector<std::uint8_t> cells(spool_.row_bytes());
  const auto width = static_cast<std::uint32_t>(spool_.cols() * look_.cell_width);
  std::vector<std::uint8_t> pixels(width + 8);
  std::vector<std::uint8_t> packed((width + 1) / 2);
  Encoding enc;
  enc.font = font_;
  enc.look = look_;
  enc.out = &out_;
  enc.spool = &spool_;
  enc.width = width;
  enc.cell_rows = cell_rows;
  enc.cells = cells.data();
  enc.pixels = pixels.data();
  enc.packed = packed.data();
  enc.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &enc, on_error, on_warning);
  if (enc.png) enc.info = png_create_info_struct(enc.png);
  if (!enc.png || !enc.info) {
    png_destroy_write_struct(&enc.png, &enc.info);
    return "cannot start the PNG encoder";
  }
  const bool ok = Encode(enc);
  png_destroy_write_struct(&enc.png, &enc.info);
  if (ok) return {};
  if (!spool_.error().empty()) return spool_.error();
  return enc.message;
}

}  // namespace tincta
