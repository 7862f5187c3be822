#include "pictures/psf_font.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "console/cp437.h"
#include "console/dos/dos_error.h"
#include "console/dos/file_open.h"
#include "console/shown_name.h"

namespace tincta {
namespace {

// Larger than any console font of 8-pixel glyphs with its table; a gzipped file that
// inflates beyond it is refused rather than followed.
constexpr std::size_t kMaxFontBytes = 4 * 1024 * 1024;

constexpr std::uint8_t kPsf1Magic[] = {0x36, 0x04};
constexpr std::uint8_t kPsf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::uint8_t kGzipMagic[] = {0x1F, 0x8B};

constexpr std::uint8_t kPsf1Mode512 = 0x01;
constexpr std::uint8_t kPsf1ModeHasTab = 0x02;
constexpr std::uint8_t kPsf1ModeSeq = 0x04;
constexpr std::uint32_t kPsf2HasUnicodeTable = 0x01;
constexpr std::size_t kPsf2HeaderSize = 32;

constexpr char32_t kReplacement = 0xFFFD;

// No font: `message` says why; `error` the DOS error of the read that failed (a file that
// holds no font is one that could not be read as one).
PsfLoad Fail(std::string message, int error = kDiskReadError) {
  return PsfLoad{std::nullopt, FileResult::failed(error, std::move(message))};
}

bool starts_with(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

std::uint32_t Le32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Inflates a gzip stream, refusing output beyond kMaxFontBytes.
std::optional<std::vector<std::uint8_t>> Gunzip(std::span<const std::uint8_t> in,
                                                std::string& error) {
  z_stream zs{};
  if (inflateInit2(&zs, 15 + 16) != Z_OK) {
    error = "cannot start gzip decompression";
    return std::nullopt;
  }
  std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&zs, inflateEnd);
  std::vector<std::uint8_t> out;
  std::array<std::uint8_t, 64 * 1024> chunk;
  zs.next_in = const_cast<Bytef*>(in.data());  // zlib's interface is not const-correct
  zs.avail_in = static_cast<uInt>(in.size());
  for (;;) {
    zs.next_out = chunk.data();
    zs.avail_out = static_cast<uInt>(chunk.size());
    const int rc = inflate(&zs, Z_NO_FLUSH);
    const std::size_t got = chunk.size() - zs.avail_out;
    if (out.size() + got > kMaxFontBytes) {
      error = "gzip data inflates beyond " + std::to_string(kMaxFontBytes) + " bytes";
      return std::nullopt;
    }
    out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    if (rc == Z_STREAM_END) return out;
    if (rc == Z_BUF_ERROR || (rc == Z_OK && zs.avail_in == 0 && got == 0)) {
      error = "gzip data cut short";
      return std::nullopt;
    }
    if (rc != Z_OK) {
      error = "broken gzip data";
      return std::nullopt;
    }
  }
}

// The codes of code page 437 by the character each shows (0x00 and 0x20 share the blank).
struct CodeOfChar {
  char32_t ch;
  std::uint8_t code;
  friend bool operator<(const CodeOfChar& a, const CodeOfChar& b) { return a.ch < b.ch; }
};

std::array<CodeOfChar, 256> codes_by_char() {
  std::array<CodeOfChar, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const auto code = static_cast<std::uint8_t>(c);
    table[static_cast<std::size_t>(c)] = CodeOfChar{cp437_to_unicode(code), code};
  }
  std::sort(table.begin(), table.end());
  return table;
}

// Which glyph each code takes, built from the entries of a font's Unicode table: the
// first glyph listed for a character wins.
class GlyphChooser {
 public:
  GlyphChooser() : codes_(codes_by_char()) { glyph_.fill(kNone); }

  void add(char32_t ch, std::uint32_t glyph) {
    if (ch == kReplacement && replacement_ == kNone) replacement_ = glyph;
    const auto [first, last] = std::equal_range(codes_.begin(), codes_.end(), CodeOfChar{ch, 0});
    for (auto it = first; it != last; ++it) {
      std::uint32_t& slot = glyph_[it->code];
      if (slot == kNone) slot = glyph;
    }
  }

  // The glyph of the code, or nullopt for a blank.
  std::optional<std::uint32_t> glyph_of(std::uint8_t code) const {
    const std::uint32_t g = glyph_[code] != kNone ? glyph_[code] : replacement_;
    if (g == kNone) return std::nullopt;
    return g;
  }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  std::array<CodeOfChar, 256> codes_;
  std::array<std::uint32_t, 256> glyph_;
  std::uint32_t replacement_ = kNone;
};

// PSF 1 table: 16-bit little-endian characters per glyph; 0xFFFE starts the glyph's
// character sequences (which say nothing about single characters), 0xFFFF ends it.
void read_psf1_table(std::span<const std::uint8_t> table, std::uint32_t glyphs,
                     GlyphChooser& chooser) {
  std::uint32_t glyph = 0;
  bool in_sequences = false;
  for (std::size_t i = 0; i + 1 < table.size() && glyph < glyphs; i += 2) {
    const char32_t ch = static_cast<char32_t>(table[i] | table[i + 1] << 8);
    if (ch == 0xFFFF) {
      ++glyph;
      in_sequences = false;
    } else if (ch == 0xFFFE) {
      in_sequences = true;
    } else if (!in_sequences) {
      chooser.add(ch, glyph);
    }
  }
}

// One UTF-8 character from the front of `bytes`, which it advances; nullopt for a byte
// that starts no well-formed character (it is passed over).
std::optional<char32_t> next_utf8(std::span<const std::uint8_t>& bytes) {
  const std::uint8_t lead = bytes[0];
  int extra = 0;
  char32_t ch = 0;
  if (lead < 0x80) {
    ch = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    ch = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    ch = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    ch = lead & 0x07;
  } else {
    bytes = bytes.subspan(1);
    return std::nullopt;
  }
  if (bytes.size() < static_cast<std::size_t>(extra) + 1) {
    bytes = bytes.subspan(1);
    return std::nullopt;
  }
  for (int k = 1; k <= extra; ++k) {
    const std::uint8_t b = bytes[static_cast<std::size_t>(k)];
    if ((b & 0xC0) != 0x80) {
      bytes = bytes.subspan(1);
      return std::nullopt;
    }
    ch = ch << 6 | (b & 0x3F);
  }
  bytes = bytes.subspan(static_cast<std::size_t>(extra) + 1);
  return ch;
}

// PSF 2 table: UTF-8 characters per glyph; 0xFE starts the glyph's sequences, 0xFF ends
// it (neither byte occurs in UTF-8).
void read_psf2_table(std::span<const std::uint8_t> table, std::uint32_t glyphs,
                     GlyphChooser& chooser) {
  std::uint32_t glyph = 0;
  bool in_sequences = false;
  while (!table.empty() && glyph < glyphs) {
    if (table[0] == 0xFF) {
      ++glyph;
      in_sequences = false;
      table = table.subspan(1);
    } else if (table[0] == 0xFE) {
      in_sequences = true;
      table = table.subspan(1);
    } else if (const std::optional<char32_t> ch = next_utf8(table); ch && !in_sequences) {
      chooser.add(*ch, glyph);
    }
  }
}

// What the headers of both versions come down to.
struct PsfLayout {
  std::uint32_t glyphs = 0;
  std::uint32_t height = 0;
  std::size_t data_at = 0;  // first glyph's offset
  bool has_table = false;
  bool utf8_table = false;
};

PsfLoad Build(std::span<const std::uint8_t> bytes, const PsfLayout& layout) {
  const std::size_t glyph_bytes = layout.height;  // one byte a row: 8 pixels wide
  const std::uint64_t data_size = std::uint64_t{layout.glyphs} * glyph_bytes;
  if (layout.data_at > bytes.size() || data_size > bytes.size() - layout.data_at) {
    return Fail("cut short: " + std::to_string(layout.glyphs) + " glyphs of " +
                std::to_string(glyph_bytes) + " bytes do not fit in the file");
  }
  const auto data = bytes.subspan(layout.data_at, static_cast<std::size_t>(data_size));
  GlyphChooser chooser;
  if (layout.has_table) {
    const auto table = bytes.subspan(layout.data_at + static_cast<std::size_t>(data_size));
    if (layout.utf8_table) {
      read_psf2_table(table, layout.glyphs, chooser);
    } else {
      read_psf1_table(table, layout.glyphs, chooser);
    }
  }
  PsfFont font;
  font.height = static_cast<int>(layout.height);
  font.rows.assign(256 * glyph_bytes, 0);
  for (int c = 0; c < 256; ++c) {
    const auto code = static_cast<std::uint8_t>(c);
    const std::optional<std::uint32_t> glyph =
        layout.has_table ? chooser.glyph_of(code) : std::optional<std::uint32_t>(code);
    if (!glyph || *glyph >= layout.glyphs) continue;  // left blank
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(*glyph * glyph_bytes), glyph_bytes,
                font.rows.begin() + static_cast<std::ptrdiff_t>(code * glyph_bytes));
  }
  return PsfLoad{std::move(font), {}};
}

std::string height_error(std::uint32_t height) {
  return "glyphs " + std::to_string(height) + " pixels high; 1 to " +
         std::to_string(kPsfMaxHeight) + " can be drawn";
}

PsfLoad parse_psf1(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4) return Fail("cut short in its header");
  const std::uint8_t mode = bytes[2];
  PsfLayout layout;
  layout.height = bytes[3];
  if (layout.height < 1 || layout.height > kPsfMaxHeight) return Fail(height_error(layout.height));
  layout.glyphs = (mode & kPsf1Mode512) ? 512 : 256;
  layout.data_at = 4;
  layout.has_table = (mode & (kPsf1ModeHasTab | kPsf1ModeSeq)) != 0;
  return Build(bytes, layout);
}

PsfLoad parse_psf2(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kPsf2HeaderSize) return Fail("cut short in its header");
  const std::uint32_t header_size = Le32(bytes, 8);
  const std::uint32_t flags = Le32(bytes, 12);
  const std::uint32_t length = Le32(bytes, 16);
  const std::uint32_t char_size = Le32(bytes, 20);
  const std::uint32_t height = Le32(bytes, 24);
  const std::uint32_t width = Le32(bytes, 28);
  if (width != 8) {
    return Fail("glyphs " + std::to_string(width) +
                " pixels wide; only fonts 8 pixels wide can be drawn");
  }
  if (height < 1 || height > kPsfMaxHeight) return Fail(height_error(height));
  if (char_size != height) {
    return Fail("glyphs of " + std::to_string(char_size) + " bytes do not match 8x" +
                std::to_string(height) + " pixels");
  }
  if (header_size < kPsf2HeaderSize) return Fail("header size " + std::to_string(header_size));
  if (length == 0) return Fail("no glyphs");
  PsfLayout layout;
  layout.glyphs = length;
  layout.height = height;
  layout.data_at = header_size;
  layout.has_table = (flags & kPsf2HasUnicodeTable) != 0;
  layout.utf8_table = true;
  return Build(bytes, layout);
}

}  // namespace

PsfLoad parse_psf_font(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxFontBytes) {
    return Fail("larger than " + std::to_string(kMaxFontBytes) + " bytes, not a console font");
  }
  std::vector<std::uint8_t> inflated;
  if (starts_with(bytes, kGzipMagic)) {
    std::string error;
    std::optional<std::vector<std::uint8_t>> out = Gunzip(bytes, error);
    if (!out) return Fail(error);
    inflated = std::move(*out);
    bytes = inflated;
  }
  if (starts_with(bytes, kPsf2Magic)) return parse_psf2(bytes);
  if (starts_with(bytes, kPsf1Magic)) return parse_psf1(bytes);
  return Fail("not a PSF font");
}

namespace {

// Reads the whole file (bounded) and parses it; open_errno is set when it cannot be
// opened.
PsfLoad load_file(const std::string& path, int& open_errno) {
  // Only a regular file opens, without waiting: a FIFO or a device is refused at once.
  int fd = -1;
  std::string why;
  if (const int err = open_regular_file(path, O_RDONLY, 0, fd, &why); err != kOk) {
    open_errno = err == kFileNotFound || err == kPathNotFound ? ENOENT : EACCES;
    return Fail(shown_name(path) + ": " + why, err);
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(::fdopen(fd, "rb"), std::fclose);
  if (!file) {
    open_errno = errno;
    ::close(fd);
    return Fail(shown_name(path) + ": " + std::strerror(open_errno));
  }
  std::vector<std::uint8_t> bytes;
  std::array<std::uint8_t, 64 * 1024> chunk;
  for (;;) {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get());
    if (bytes.size() + got > kMaxFontBytes) {
      return Fail(shown_name(path) + ": larger than " + std::to_string(kMaxFontBytes) +
                  " bytes, not a console font");
    }
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    if (got < chunk.size()) break;
  }
  if (std::ferror(file.get())) return Fail(shown_name(path) + ": " + std::strerror(errno));
  PsfLoad load = parse_psf_font(bytes);
  if (!load.font) load.failure.reason = shown_name(path) + ": " + load.failure.reason;
  return load;
}

}  // namespace

PsfLoad load_psf_font(const std::string& path) {
  int open_errno = 0;
  return load_file(path, open_errno);
}

PsfLoad load_default_font(const std::string& path) {
  int open_errno = 0;
  PsfLoad load = load_file(path, open_errno);
  if (open_errno == ENOENT) {
    load.failure.reason = "no console font at " + shown_name(path) +
                          ": install the Debian package " + std::string(kDefaultFontPackage) +
                          ", or name a PSF font with --font FILE";
  }
  return load;
}

}  // namespace tincta
