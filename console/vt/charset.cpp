#include "console/vt/charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

#include "console/cp437.h"

namespace tincta {
namespace {

constexpr const char* kAscii = "ANSI_X3.4-1968";

// The ASCII look-alike of every code page 437 glyph, sixteen a row.
constexpr std::string_view kLookAlikes =
    " oo*****o#o#oo**"   // 00 ☺☻♥♦♣♠•◘○◙♂♀♪♫☼
    "><|!PS-|^v><L-^v"   // 10 ►◄↕‼¶§▬↨↑↓→←∟↔▲▼
    " !\"#$%&'()*+,-./"  // 20
    "0123456789:;<=>?"   // 30
    "@ABCDEFGHIJKLMNO"   // 40
    "PQRSTUVWXYZ[\\]^_"  // 50
    "`abcdefghijklmno"   // 60
    "pqrstuvwxyz{|}~^"   // 70 ⌂
    "CueaaaaceeeiiiAA"   // 80 ÇüéâäàåçêëèïîìÄÅ
    "EaAooouuyOUcLYPf"   // 90 ÉæÆôöòûùÿÖÜ¢£¥₧ƒ
    "aiounNao?--%%!<>"   // A0 áíóúñÑªº¿⌐¬½¼¡«»
    "###|++++++|+++++"   // B0 ░▒▓│┤╡╢╖╕╣║╗╝╜╛┐
    "++++-++++++++-++"   // C0 └┴┬├─┼╞╟╚╔╩╦╠═╬╧
    "+++++++++++#####"   // D0 ╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀
    "aBGnEoutOOOd8oen"   // E0 αßΓπΣσµτΦΘΩδ∞φε∩
    "=+><||/~o..vn2# ";  // F0 ≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ and the no-break space
static_assert(kLookAlikes.size() == 256);

// A byte a terminal in an 8-bit set shows as a character rather than acts on.
bool Printable(unsigned char byte) {
  return (byte >= 0x20 && byte < 0x7F) || byte >= 0xA0;
}

// One iconv conversion descriptor; names iconv does not know leave it unusable.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (usable()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // `in` converted exactly, closing shift sequence included; nullopt when the target set
  // lacks a character or the input is incomplete.
  std::optional<std::string> convert(std::string_view in) {
    if (!usable()) return std::nullopt;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char out[16];
    char* out_at = out;
    std::size_t out_left = sizeof out;
    char* in_at = const_cast<char*>(in.data());  // iconv's signature; it only reads
    std::size_t in_left = in.size();
    if (iconv(cd_, &in_at, &in_left, &out_at, &out_left) != 0 || in_left != 0) {
      return std::nullopt;  // -1: failed; more than 0: approximated
    }
    if (iconv(cd_, nullptr, nullptr, &out_at, &out_left) != 0) return std::nullopt;
    return std::string(out, static_cast<std::size_t>(out_at - out));
  }

 private:
  iconv_t cd_;
};

std::array<char, 256> glyph_bytes(const char* codeset) {
  Converter to_set(codeset, "UTF-8");
  std::array<char, 256> bytes{};
  for (int code = 0; code < 256; ++code) {
    const auto cp437 = static_cast<std::uint8_t>(code);
    const std::optional<std::string> converted = to_set.convert(cp437_glyph_utf8(cp437));
    const bool single = converted && converted->size() == 1 &&
                        Printable(static_cast<unsigned char>((*converted)[0]));
    bytes[cp437] = single ? (*converted)[0] : kLookAlikes[cp437];
  }
  return bytes;
}

KeyByteTable key_table_for(const char* codeset) {
  Converter from_set("UTF-32LE", codeset);
  KeyByteTable table{};
  for (int byte = 0; byte < 0x80; ++byte) table[byte] = static_cast<std::uint8_t>(byte);
  for (int byte = 0x80; byte < 256; ++byte) {
    const std::string in(1, static_cast<char>(byte));
    const std::optional<std::string> converted = from_set.convert(in);
    if (!converted || converted->size() != 4) continue;  // a lead byte, or nothing
    char32_t cp = 0;
    for (int i = 3; i >= 0; --i) cp = (cp << 8) | static_cast<unsigned char>((*converted)[i]);
    if (cp < 0xA0) continue;  // a control character is no key
    table[byte] = unicode_to_cp437(cp);
  }
  return table;
}

}  // namespace

TerminalCharset::TerminalCharset(std::string_view codeset) : utf8_(is_utf8_codeset(codeset)) {
  if (utf8_) return;
  // An empty name would make iconv take the process's own locale.
  const std::string name = codeset.empty() ? kAscii : std::string(codeset);
  bytes_ = glyph_bytes(name.c_str());
  key_bytes_ = key_table_for(name.c_str());
}

std::string_view TerminalCharset::glyph(std::uint8_t code) const {
  if (utf8_) return cp437_glyph_utf8(code);
  return {&bytes_[code], 1};
}

bool is_utf8_codeset(std::string_view codeset) {
  std::string letters;
  for (const char c : codeset) {
    if (c == '-' || c == '_') continue;
    letters.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return letters == "UTF8";
}

std::string codeset_of_locale(std::string_view locale) {
  const std::string name = locale.empty() ? "C" : std::string(locale);
  if (const locale_t loaded = newlocale(LC_CTYPE_MASK, name.c_str(), locale_t{})) {
    std::string codeset = nl_langinfo_l(CODESET, loaded);
    freelocale(loaded);
    if (!codeset.empty()) return codeset;
  }
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos) {
    std::string stated = name.substr(dot + 1);
    stated = stated.substr(0, stated.find('@'));
    if (!stated.empty()) return stated;
  }
  return kAscii;
}

std::string environment_codeset() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return codeset_of_locale(value);
  }
  return codeset_of_locale("C");
}

}  // namespace tincta
