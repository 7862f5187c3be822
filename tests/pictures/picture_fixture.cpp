#include "tests/pictures/picture_fixture.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

#include "tests/support/files.h"

namespace tincta::picture_test {
namespace {

void Put(Row& row, int col, std::string_view text, std::uint8_t attr) {
  for (const char c : text)
    row[static_cast<std::size_t>(col++)] = Cell{static_cast<std::uint8_t>(c), attr};
}

}  // namespace

std::vector<Row> fixture_rows() {
  std::vector<Row> rows(6);
  Row& swatches = rows[kSwatchRow];
  for (int c = 0; c < 16; ++c)
    swatches[static_cast<std::size_t>(c)] = Cell{0xDB, static_cast<std::uint8_t>(c)};
  for (int bg = 0; bg < 8; ++bg) {
    swatches[static_cast<std::size_t>(16 + bg)] =
        Cell{static_cast<std::uint8_t>('a' + bg), static_cast<std::uint8_t>(bg << 4 | 0x0F)};
    swatches[static_cast<std::size_t>(24 + bg)] =
        Cell{static_cast<std::uint8_t>('A' + bg), static_cast<std::uint8_t>(bg << 4)};
  }
  Put(swatches, 34, "Tincta <&> \"quoted\" 'single'", 0x1E);
  Put(swatches, 64, "plain", 0x07);

  Row& lines = rows[kLineRow];
  for (int c = 0xB0; c <= 0xDF; ++c)
    lines[static_cast<std::size_t>(c - 0xB0)] = Cell{static_cast<std::uint8_t>(c), 0x1B};
  for (int x = 50; x < 70; ++x) lines[static_cast<std::size_t>(x)] = Cell{0xC4, 0x4F};
  lines[70] = Cell{0xC5, 0x4F};
  lines[71] = Cell{0xB4, 0x4F};

  Row& blink = rows[kBlinkRow];
  blink[kBlinkBlockCol] = Cell{0xDB, 0x8E};
  blink[kBlinkBlankCol] = Cell{' ', 0xC0};
  Put(blink, 3, "Blinking", 0x8E);
  Put(blink, 12, "on red", 0xCF);
  for (int c = 0; c < 32; ++c)
    blink[static_cast<std::size_t>(20 + c)] = Cell{static_cast<std::uint8_t>(c), 0x0A};
  blink[53] = Cell{0x7F, 0x0A};
  blink[54] = Cell{0xFF, 0x0A};

  Row& letters = rows[3];
  for (int c = 0x80; c < 0xB0; ++c)
    letters[static_cast<std::size_t>(c - 0x80)] = Cell{static_cast<std::uint8_t>(c), 0x07};
  for (int c = 0xE0; c < 0xFF; ++c)
    letters[static_cast<std::size_t>(48 + c - 0xE0)] = Cell{static_cast<std::uint8_t>(c), 0x0D};

  // Row 4 stays blank; row 5 is a bar of brown with dark grey text on it.
  Row& bar = rows[5];
  for (Cell& cell : bar) cell = Cell{' ', 0x60};
  Put(bar, 2, "brown bar", 0x68);
  return rows;
}

std::string Golden(const std::string& name, const std::string& fresh) {
  const std::filesystem::path path = test_support::source_path("tests/pictures/golden/" + name);
  const char* update = std::getenv("TINCTA_UPDATE_GOLDENS");
  if (update != nullptr && std::string_view(update) == "1") {
    std::ofstream(path, std::ios::binary) << fresh;
  }
  return test_support::read_file(path);
}

std::array<std::uint8_t, 3> Image::at(std::uint32_t x, std::uint32_t y) const {
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

Image decode_png(const std::string& bytes) {
  Image image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    image.error = png.message;
    return image;
  }
  png.format = PNG_FORMAT_RGB;
  image.width = png.width;
  image.height = png.height;
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
    image.error = png.message;
  }
  png_image_free(&png);
  return image;
}

namespace {

// The plays after the first that the loop extension among `blocks` asks for; -1 without one.
int loop_count(const ExtensionBlock* blocks, int count) {
  constexpr std::string_view kName = "NETSCAPE2.0";
  for (int i = 0; i + 1 < count; ++i) {
    const ExtensionBlock& name = blocks[i];
    const ExtensionBlock& data = blocks[i + 1];
    if (name.Function != APPLICATION_EXT_FUNC_CODE ||
        std::string_view(reinterpret_cast<const char*>(name.Bytes),
                         static_cast<std::size_t>(name.ByteCount)) != kName)
      continue;
    if (data.Function == CONTINUE_EXT_FUNC_CODE && data.ByteCount == 3 && data.Bytes[0] == 1)
      return data.Bytes[1] | data.Bytes[2] << 8;
  }
  return -1;
}

}  // namespace

Animation decode_gif(const std::string& bytes) {
  Animation animation;
  struct Reading {
    const std::string* bytes;
    std::size_t at = 0;
  } reading{&bytes};
  const InputFunc read = [](GifFileType* file, GifByteType* out, int size) {
    auto* r = static_cast<Reading*>(file->UserData);
    const std::size_t n = std::min(static_cast<std::size_t>(size), r->bytes->size() - r->at);
    std::memcpy(out, r->bytes->data() + r->at, n);
    r->at += n;
    return static_cast<int>(n);
  };
  int err = 0;
  GifFileType* gif = DGifOpen(&reading, read, &err);
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
    animation.error = "not a GIF: error " + std::to_string(gif ? gif->Error : err);
    if (gif != nullptr) DGifCloseFile(gif, &err);
    return animation;
  }
  const ColorMapObject* map = gif->SColorMap;
  Image& canvas = animation.last;
  canvas.width = static_cast<std::uint32_t>(gif->SWidth);
  canvas.height = static_cast<std::uint32_t>(gif->SHeight);
  std::vector<std::uint8_t> index(static_cast<std::size_t>(canvas.width) * canvas.height,
                                  static_cast<std::uint8_t>(gif->SBackGroundColor));
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    if (i == 0) animation.loops = loop_count(image.ExtensionBlocks, image.ExtensionBlockCount);
    const GifImageDesc& d = image.ImageDesc;
    GifFrame frame{d.Left, d.Top, d.Width, d.Height, 0};
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) frame.delay_cs = control.DelayTime;
    animation.frames.push_back(frame);
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const auto cx = static_cast<std::uint32_t>(d.Left + x);
        const auto cy = static_cast<std::uint32_t>(d.Top + y);
        if (cx >= canvas.width || cy >= canvas.height) continue;
        const std::uint8_t pixel =
            image.RasterBits[static_cast<std::size_t>(y) * static_cast<std::size_t>(d.Width) +
                             static_cast<std::size_t>(x)];
        if (pixel == control.TransparentColor) continue;  // the canvas shows through
        index[cy * canvas.width + cx] = pixel;
      }
    }
  }
  canvas.rgb.reserve(index.size() * 3);
  for (const std::uint8_t i : index) {
    const GifColorType c = map != nullptr && i < map->ColorCount ? map->Colors[i] : GifColorType{};
    canvas.rgb.insert(canvas.rgb.end(), {c.Red, c.Green, c.Blue});
  }
  DGifCloseFile(gif, &err);
  return animation;
}

}  // namespace tincta::picture_test
