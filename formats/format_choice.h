// Which way a file is read: as text (every byte a glyph, as DOS shows it), as ANSI (its
// escape sequences acting), or by the loader of one of the binary formats. The formats
// are rows of one table: their --type name, their title and their file name extension.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "formats/text_image.h"
#include "shared/sauce.h"

namespace tincta {

enum class FileFormat : std::uint8_t {
  kText,
  kAnsi,
  kBinaryText,
  kXbin,
  kArtworx,
  kIceDraw,
  kTundra
};

struct FormatRow {
  FileFormat format;
  std::string_view type_name;  // as --type takes it
  std::string_view title;      // as a person reads it
  std::string_view extension;  // upper case, without the dot; empty for none
};

// Every format, in the order --help lists them.
std::span<const FormatRow> format_rows();
const FormatRow& format_row(FileFormat format);

// The format of a --type name; nullopt for a name that is none.
std::optional<FileFormat> format_named(std::string_view type_name);

// The binary format a file is in, by its SAUCE record's data type and file type first,
// then by its name's extension; nullopt when neither names one (the file is then read as
// the options say: text, or ANSI with --ansi). The record has no type for iCE Draw and
// Artworx files, which come as binary text: their extension tells them.
std::optional<FileFormat> binary_format_of(const std::optional<Sauce>& sauce,
                                           std::string_view file_name);

bool is_binary_format(FileFormat format);

// The image of a file in a binary format; `data` is the file without its SAUCE record.
TextImage load_format(FileFormat format, std::span<const std::uint8_t> data,
                      const std::optional<Sauce>& sauce);

// The width binary text has by its record: twice the file type, or nullopt.
std::optional<int> binary_text_width(const Sauce& sauce);

}  // namespace tincta
