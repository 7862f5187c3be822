#include "formats/format_choice.h"

#include <array>
#include <cctype>
#include <string>

#include "formats/artworx.h"
#include "formats/binary_text.h"
#include "formats/ice_draw.h"
#include "formats/tundra.h"
#include "formats/xbin.h"

namespace tincta {
namespace {

constexpr std::array<FormatRow, 7> kFormats = {{
    {FileFormat::kAnsi, "ansi", "ANSI", ""},
    {FileFormat::kText, "text", "text", ""},
    {FileFormat::kBinaryText, "bin", "binary text", "BIN"},
    {FileFormat::kXbin, "xbin", "XBin", "XB"},
    {FileFormat::kArtworx, "adf", "Artworx", "ADF"},
    {FileFormat::kIceDraw, "idf", "iCE Draw", "IDF"},
    {FileFormat::kTundra, "tundra", "TundraDraw", "TND"},
}};

constexpr std::uint8_t kSauceXbin = 6;
constexpr std::uint8_t kSauceTundraDraw = 8;  // a file type of character data

std::string extension_of(std::string_view file_name) {
  const std::size_t slash = file_name.find_last_of("/\\");
  const std::string_view base =
      slash == std::string_view::npos ? file_name : file_name.substr(slash + 1);
  const std::size_t dot = base.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  std::string ext(base.substr(dot + 1));
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

std::optional<FileFormat> by_extension(std::string_view file_name) {
  const std::string ext = extension_of(file_name);
  if (ext.empty()) return std::nullopt;
  for (const FormatRow& row : kFormats)
    if (row.extension == ext) return row.format;
  return std::nullopt;
}

}  // namespace

std::span<const FormatRow> format_rows() {
  return kFormats;
}

const FormatRow& format_row(FileFormat format) {
  for (const FormatRow& row : kFormats)
    if (row.format == format) return row;
  return kFormats[1];
}

std::optional<FileFormat> format_named(std::string_view type_name) {
  for (const FormatRow& row : kFormats)
    if (row.type_name == type_name) return row.format;
  return std::nullopt;
}

bool is_binary_format(FileFormat format) {
  return format != FileFormat::kText && format != FileFormat::kAnsi;
}

std::optional<int> binary_text_width(const Sauce& sauce) {
  if (sauce.data_type != kSauceBinaryText || sauce.file_type == 0) return std::nullopt;
  return 2 * int{sauce.file_type};
}

std::optional<FileFormat> binary_format_of(const std::optional<Sauce>& sauce,
                                           std::string_view file_name) {
  const std::optional<FileFormat> named = by_extension(file_name);
  if (sauce) {
    if (sauce->data_type == kSauceXbin) return FileFormat::kXbin;
    if (sauce->data_type == kSauceCharacter && sauce->file_type == kSauceTundraDraw)
      return FileFormat::kTundra;
    // The record has no type of its own for these two: they come as binary text.
    if (sauce->data_type == kSauceBinaryText)
      return named == FileFormat::kArtworx || named == FileFormat::kIceDraw
                 ? *named
                 : FileFormat::kBinaryText;
  }
  return named;
}

TextImage load_format(FileFormat format, std::span<const std::uint8_t> data,
                      const std::optional<Sauce>& sauce) {
  switch (format) {
    case FileFormat::kXbin:
      return load_xbin(data);
    case FileFormat::kArtworx:
      return load_artworx(data);
    case FileFormat::kIceDraw:
      return load_ice_draw(data);
    case FileFormat::kTundra:
      return load_tundra(data, sauce && sauce->width ? *sauce->width : kTundraWidth);
    default: {
      const std::optional<int> width = sauce ? binary_text_width(*sauce) : std::nullopt;
      return load_binary_text(data, width.value_or(kBinaryTextWidth), sauce && sauce->ice);
    }
  }
}

}  // namespace tincta
