#include "tests/pictures/test_fonts.h"

#include <zlib.h>

#include <stdexcept>

#include "console/cp437.h"

namespace tincta::test_fonts {
namespace {

void put_le32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::string Utf8(char32_t ch) {
  std::string out;
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | ch >> 6);
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | ch >> 12);
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> glyph_rows(std::uint8_t code, int height) {
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(height), 0);
  if (code == 0x00 || code == 0x20 || code == 0xFF) return rows;
  for (int y = 0; y < height; ++y) {
    std::uint8_t bits = 0;
    if (code == 0xDB) {
      bits = 0xFF;
    } else if (code == 0xC4) {
      bits = (y == 7 || y == 8) ? 0xFF : 0x00;
    } else if (y > 0) {
      bits = static_cast<std::uint8_t>((code * 167 + y * 53) ^ (code >> 2) * y);
    }
    rows[static_cast<std::size_t>(y)] = bits;
  }
  return rows;
}

std::vector<std::uint8_t> psf2_bytes(const Psf2Spec& spec) {
  std::vector<std::uint8_t> out = {0x72, 0xB5, 0x4A, 0x86};
  put_le32(out, 0);   // version
  put_le32(out, 32);  // header size
  put_le32(out, spec.flags);
  put_le32(out, static_cast<std::uint32_t>(spec.glyphs.size()));
  put_le32(out, spec.char_size);
  put_le32(out, spec.height);
  put_le32(out, spec.width);
  for (const auto& glyph : spec.glyphs) out.insert(out.end(), glyph.begin(), glyph.end());
  for (const std::string& entry : spec.table) {
    out.insert(out.end(), entry.begin(), entry.end());
    out.push_back(0xFF);
  }
  return out;
}

Psf2Spec table_font(int height, int missing, bool replacement) {
  Psf2Spec spec;
  spec.height = spec.char_size = static_cast<std::uint32_t>(height);
  for (int g = 0; g < 256; ++g) {
    const auto code = static_cast<std::uint8_t>(255 - g);
    spec.glyphs.push_back(glyph_rows(code, height));
    std::string entry;
    if (code != missing) {
      // Code 0 shares the blank with the space: its own glyph is listed under another
      // character, as console fonts do.
      entry = code == 0 ? Utf8(0x2008) : Utf8(cp437_to_unicode(code));
    }
    if (code == 'A') entry += Utf8(0x0391);  // Greek capital alpha looks the same
    // A sequence (e and a combining acute) says nothing about the single e-acute of 0x82,
    // whose own glyph comes later.
    if (code == 0xFE) entry += "\xFE" + Utf8(0x00E9) + Utf8(0x0301);
    spec.table.push_back(entry);
  }
  if (replacement) {
    spec.glyphs.push_back(std::vector<std::uint8_t>(static_cast<std::size_t>(height), 0xAA));
    spec.table.push_back(Utf8(0xFFFD));
  }
  return spec;
}

std::vector<std::uint8_t> psf1_no_table(int height) {
  std::vector<std::uint8_t> out = {0x36, 0x04, 0x00, static_cast<std::uint8_t>(height)};
  for (int c = 0; c < 256; ++c) {
    const auto rows = glyph_rows(static_cast<std::uint8_t>(c), height);
    out.insert(out.end(), rows.begin(), rows.end());
  }
  return out;
}

std::vector<std::uint8_t> Gzip(std::span<const std::uint8_t> bytes) {
  z_stream zs{};
  if (deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  std::vector<std::uint8_t> out(deflateBound(&zs, static_cast<uLong>(bytes.size())) + 64);
  zs.next_in = const_cast<Bytef*>(bytes.data());
  zs.avail_in = static_cast<uInt>(bytes.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}

}  // namespace tincta::test_fonts
