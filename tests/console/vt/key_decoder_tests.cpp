// The key decoder: every key of the reference table as xterm, tmux and the Linux console
// send it, the lone-Escape timeout, Alt forms, typed UTF-8, Ctrl-Break (Ctrl-\ and a tty
// BREAK), the cursor position report, the terminal's replies and control strings that
// are no keys, and sequences it does not know.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/vt/key_decoder.h"

namespace tincta {
namespace {

// The notation of the reference key table: \e is ESC, \xNN one byte, \r and \t as usual.
std::string Unescape(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      bytes.push_back(text[i]);
      continue;
    }
    const char c = text[++i];
    if (c == 'e') {
      bytes.push_back('\x1b');
    } else if (c == 'r') {
      bytes.push_back('\r');
    } else if (c == 't') {
      bytes.push_back('\t');
    } else if (c == 'x') {
      bytes.push_back(
          static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
      i += 2;
    } else {
      bytes.push_back(c);
    }
  }
  return bytes;
}

// What a program reading keys gets: DOS codes, with -1 for a Ctrl-Break.
std::vector<int> Drain(KeyDecoder& decoder) {
  std::vector<int> codes;
  while (decoder.has_key()) {
    const KeyInput key = decoder.pop();
    codes.push_back(key.kind == KeyInput::Kind::Break ? -1 : key.code);
  }
  return codes;
}

// Bytes arriving together at time 0, then (if asked) long enough a pause for any
// incomplete sequence to settle.
std::vector<int> Decode(std::string_view bytes, bool settle = true) {
  KeyDecoder decoder;
  decoder.add(bytes, 0);
  if (settle) decoder.timeout(1000);
  return Drain(decoder);
}

constexpr int kBreak = -1;

struct KeyCase {
  const char* sent;  // in the table's notation
  std::vector<int> codes;
  const char* key;
};

// From the reference key table: what xterm (normal and DECCKM mode), tmux and the
// Linux console send, and the DOS codes a PC's ReadKey returns for the key.
const KeyCase kTableKeys[] = {
    {R"(\e[A)", {0, 72}, "Up none xterm"},
    {R"(\eOA)", {0, 72}, "Up none DECCKM"},
    {R"(\e[1;2A)", {0, 72}, "Up Shift xterm"},
    {R"(\e[1;5A)", {0, 141}, "Up Ctrl xterm"},
    {R"(\e[1;3A)", {0, 152}, "Up Alt xterm"},
    {R"(\e[B)", {0, 80}, "Down none xterm"},
    {R"(\eOB)", {0, 80}, "Down none DECCKM"},
    {R"(\e[1;2B)", {0, 80}, "Down Shift xterm"},
    {R"(\e[1;5B)", {0, 145}, "Down Ctrl xterm"},
    {R"(\e[1;3B)", {0, 160}, "Down Alt xterm"},
    {R"(\e[C)", {0, 77}, "Right none xterm"},
    {R"(\eOC)", {0, 77}, "Right none DECCKM"},
    {R"(\e[1;2C)", {0, 77}, "Right Shift xterm"},
    {R"(\e[1;5C)", {0, 116}, "Right Ctrl xterm"},
    {R"(\e[1;3C)", {0, 157}, "Right Alt xterm"},
    {R"(\e[D)", {0, 75}, "Left none xterm"},
    {R"(\eOD)", {0, 75}, "Left none DECCKM"},
    {R"(\e[1;2D)", {0, 75}, "Left Shift xterm"},
    {R"(\e[1;5D)", {0, 115}, "Left Ctrl xterm"},
    {R"(\e[1;3D)", {0, 155}, "Left Alt xterm"},
    {R"(\e[H)", {0, 71}, "Home none xterm"},
    {R"(\eOH)", {0, 71}, "Home none DECCKM"},
    {R"(\e[1~)", {0, 71}, "Home none tmux"},
    {R"(\e[1;2H)", {0, 71}, "Home Shift xterm"},
    {R"(\e[1;5H)", {0, 119}, "Home Ctrl xterm"},
    {R"(\e[1;3H)", {0, 151}, "Home Alt xterm"},
    {R"(\e[F)", {0, 79}, "End none xterm"},
    {R"(\eOF)", {0, 79}, "End none DECCKM"},
    {R"(\e[4~)", {0, 79}, "End none tmux"},
    {R"(\e[1;2F)", {0, 79}, "End Shift xterm"},
    {R"(\e[1;5F)", {0, 117}, "End Ctrl xterm"},
    {R"(\e[1;3F)", {0, 159}, "End Alt xterm"},
    {R"(\e[5~)", {0, 73}, "PgUp none xterm"},
    {R"(\e[5;2~)", {0, 73}, "PgUp Shift xterm"},
    {R"(\e[5;5~)", {0, 132}, "PgUp Ctrl xterm"},
    {R"(\e[5;3~)", {0, 153}, "PgUp Alt xterm"},
    {R"(\e[6~)", {0, 81}, "PgDn none xterm"},
    {R"(\e[6;2~)", {0, 81}, "PgDn Shift xterm"},
    {R"(\e[6;5~)", {0, 118}, "PgDn Ctrl xterm"},
    {R"(\e[6;3~)", {0, 161}, "PgDn Alt xterm"},
    {R"(\e[2~)", {0, 82}, "Ins none xterm"},
    {R"(\e[2;2~)", {0, 82}, "Ins Shift xterm"},
    {R"(\e[2;5~)", {0, 146}, "Ins Ctrl xterm"},
    {R"(\e[2;3~)", {0, 162}, "Ins Alt xterm"},
    {R"(\e[3~)", {0, 83}, "Del none xterm"},
    {R"(\e[3;2~)", {0, 83}, "Del Shift xterm"},
    {R"(\e[3;5~)", {0, 147}, "Del Ctrl xterm"},
    {R"(\e[3;3~)", {0, 163}, "Del Alt xterm"},
    {R"(\eOP)", {0, 59}, "F1 none xterm"},
    {R"(\e[[A)", {0, 59}, "F1 none linux"},
    {R"(\e[1;2P)", {0, 84}, "F1 Shift xterm"},
    {R"(\e[1;5P)", {0, 94}, "F1 Ctrl xterm"},
    {R"(\e[1;3P)", {0, 104}, "F1 Alt xterm"},
    {R"(\eOQ)", {0, 60}, "F2 none xterm"},
    {R"(\e[[B)", {0, 60}, "F2 none linux"},
    {R"(\e[1;2Q)", {0, 85}, "F2 Shift xterm"},
    {R"(\e[1;5Q)", {0, 95}, "F2 Ctrl xterm"},
    {R"(\e[1;3Q)", {0, 105}, "F2 Alt xterm"},
    {R"(\eOR)", {0, 61}, "F3 none xterm"},
    {R"(\e[[C)", {0, 61}, "F3 none linux"},
    {R"(\e[1;2R)", {0, 86}, "F3 Shift xterm"},
    {R"(\e[25~)", {0, 86}, "F3 Shift linux"},
    {R"(\e[1;5R)", {0, 96}, "F3 Ctrl xterm"},
    {R"(\e[1;3R)", {0, 106}, "F3 Alt xterm"},
    {R"(\eOS)", {0, 62}, "F4 none xterm"},
    {R"(\e[[D)", {0, 62}, "F4 none linux"},
    {R"(\e[1;2S)", {0, 87}, "F4 Shift xterm"},
    {R"(\e[26~)", {0, 87}, "F4 Shift linux"},
    {R"(\e[1;5S)", {0, 97}, "F4 Ctrl xterm"},
    {R"(\e[1;3S)", {0, 107}, "F4 Alt xterm"},
    {R"(\e[15~)", {0, 63}, "F5 none xterm"},
    {R"(\e[[E)", {0, 63}, "F5 none linux"},
    {R"(\e[15;2~)", {0, 88}, "F5 Shift xterm"},
    {R"(\e[28~)", {0, 88}, "F5 Shift linux"},
    {R"(\e[15;5~)", {0, 98}, "F5 Ctrl xterm"},
    {R"(\e[15;3~)", {0, 108}, "F5 Alt xterm"},
    {R"(\e[17~)", {0, 64}, "F6 none xterm"},
    {R"(\e[17;2~)", {0, 89}, "F6 Shift xterm"},
    {R"(\e[29~)", {0, 89}, "F6 Shift linux"},
    {R"(\e[17;5~)", {0, 99}, "F6 Ctrl xterm"},
    {R"(\e[17;3~)", {0, 109}, "F6 Alt xterm"},
    {R"(\e[18~)", {0, 65}, "F7 none xterm"},
    {R"(\e[18;2~)", {0, 90}, "F7 Shift xterm"},
    {R"(\e[31~)", {0, 90}, "F7 Shift linux"},
    {R"(\e[18;5~)", {0, 100}, "F7 Ctrl xterm"},
    {R"(\e[18;3~)", {0, 110}, "F7 Alt xterm"},
    {R"(\e[19~)", {0, 66}, "F8 none xterm"},
    {R"(\e[19;2~)", {0, 91}, "F8 Shift xterm"},
    {R"(\e[32~)", {0, 91}, "F8 Shift linux"},
    {R"(\e[19;5~)", {0, 101}, "F8 Ctrl xterm"},
    {R"(\e[19;3~)", {0, 111}, "F8 Alt xterm"},
    {R"(\e[20~)", {0, 67}, "F9 none xterm"},
    {R"(\e[20;2~)", {0, 92}, "F9 Shift xterm"},
    {R"(\e[33~)", {0, 92}, "F9 Shift linux"},
    {R"(\e[20;5~)", {0, 102}, "F9 Ctrl xterm"},
    {R"(\e[20;3~)", {0, 112}, "F9 Alt xterm"},
    {R"(\e[21~)", {0, 68}, "F10 none xterm"},
    {R"(\e[21;2~)", {0, 93}, "F10 Shift xterm"},
    {R"(\e[34~)", {0, 93}, "F10 Shift linux"},
    {R"(\e[21;5~)", {0, 103}, "F10 Ctrl xterm"},
    {R"(\e[21;3~)", {0, 113}, "F10 Alt xterm"},
    {R"(\e[23~)", {0, 133}, "F11 none xterm"},
    {R"(\e[23;2~)", {0, 135}, "F11 Shift xterm"},
    {R"(\e[23;5~)", {0, 137}, "F11 Ctrl xterm"},
    {R"(\e[23;3~)", {0, 139}, "F11 Alt xterm"},
    {R"(\e[24~)", {0, 134}, "F12 none xterm"},
    {R"(\e[24;2~)", {0, 136}, "F12 Shift xterm"},
    {R"(\e[24;5~)", {0, 138}, "F12 Ctrl xterm"},
    {R"(\e[24;3~)", {0, 140}, "F12 Alt xterm"},
    {R"(\e)", {27}, "Esc none xterm"},
    {R"(\e\e)", {0, 1}, "Esc Alt xterm"},
    {R"(\r)", {13}, "Enter none xterm"},
    {R"(\e\r)", {0, 28}, "Enter Alt xterm"},
    {R"(\x7f)", {8}, "Backspace none xterm"},
    {R"(\e\x7f)", {0, 14}, "Backspace Alt xterm"},
    {R"(\t)", {9}, "Tab none xterm"},
    {R"(\e[Z)", {0, 15}, "Tab Shift xterm"},
    {R"(\e\t)", {0, 165}, "Tab Alt xterm"},
    {R"(\e[E)", {0, 76}, "Keypad 5 none xterm"},
    {R"(\eOE)", {0, 76}, "Keypad 5 none DECCKM"},
    {R"(\e[G)", {0, 76}, "Keypad 5 none linux"},
    {R"(\x00)", {0, 3}, "Ctrl+Space Ctrl xterm"},
    {R"(\eq)", {0, 16}, "Q Alt xterm"},
    {R"(\ew)", {0, 17}, "W Alt xterm"},
    {R"(\ee)", {0, 18}, "E Alt xterm"},
    {R"(\er)", {0, 19}, "R Alt xterm"},
    {R"(\et)", {0, 20}, "T Alt xterm"},
    {R"(\ey)", {0, 21}, "Y Alt xterm"},
    {R"(\eu)", {0, 22}, "U Alt xterm"},
    {R"(\ei)", {0, 23}, "I Alt xterm"},
    {R"(\eo)", {0, 24}, "O Alt xterm"},
    {R"(\ep)", {0, 25}, "P Alt xterm"},
    {R"(\ea)", {0, 30}, "A Alt xterm"},
    {R"(\es)", {0, 31}, "S Alt xterm"},
    {R"(\ed)", {0, 32}, "D Alt xterm"},
    {R"(\ef)", {0, 33}, "F Alt xterm"},
    {R"(\eg)", {0, 34}, "G Alt xterm"},
    {R"(\eh)", {0, 35}, "H Alt xterm"},
    {R"(\ej)", {0, 36}, "J Alt xterm"},
    {R"(\ek)", {0, 37}, "K Alt xterm"},
    {R"(\el)", {0, 38}, "L Alt xterm"},
    {R"(\ez)", {0, 44}, "Z Alt xterm"},
    {R"(\ex)", {0, 45}, "X Alt xterm"},
    {R"(\ec)", {0, 46}, "C Alt xterm"},
    {R"(\ev)", {0, 47}, "V Alt xterm"},
    {R"(\eb)", {0, 48}, "B Alt xterm"},
    {R"(\en)", {0, 49}, "N Alt xterm"},
    {R"(\em)", {0, 50}, "M Alt xterm"},
    {R"(\e1)", {0, 120}, "1 Alt xterm"},
    {R"(\e2)", {0, 121}, "2 Alt xterm"},
    {R"(\e3)", {0, 122}, "3 Alt xterm"},
    {R"(\e4)", {0, 123}, "4 Alt xterm"},
    {R"(\e5)", {0, 124}, "5 Alt xterm"},
    {R"(\e6)", {0, 125}, "6 Alt xterm"},
    {R"(\e7)", {0, 126}, "7 Alt xterm"},
    {R"(\e8)", {0, 127}, "8 Alt xterm"},
    {R"(\e9)", {0, 128}, "9 Alt xterm"},
    {R"(\e0)", {0, 129}, "0 Alt xterm"},
    {R"(\e-)", {0, 130}, "- Alt xterm"},
    {R"(\e=)", {0, 131}, "= Alt xterm"},
    {R"(\x01)", {1}, "A Ctrl xterm"},
    {R"(\x02)", {2}, "B Ctrl xterm"},
    {R"(\x03)", {3}, "C Ctrl xterm"},
    {R"(\x04)", {4}, "D Ctrl xterm"},
    {R"(\x05)", {5}, "E Ctrl xterm"},
    {R"(\x06)", {6}, "F Ctrl xterm"},
    {R"(\x07)", {7}, "G Ctrl xterm"},
    {R"(\x09)", {9}, "I Ctrl xterm"},
    {R"(\x0a)", {10}, "J Ctrl xterm"},
    {R"(\x0b)", {11}, "K Ctrl xterm"},
    {R"(\x0c)", {12}, "L Ctrl xterm"},
    {R"(\x0d)", {13}, "M Ctrl xterm"},
    {R"(\x0e)", {14}, "N Ctrl xterm"},
    {R"(\x0f)", {15}, "O Ctrl xterm"},
    {R"(\x10)", {16}, "P Ctrl xterm"},
    {R"(\x11)", {17}, "Q Ctrl xterm"},
    {R"(\x12)", {18}, "R Ctrl xterm"},
    {R"(\x13)", {19}, "S Ctrl xterm"},
    {R"(\x14)", {20}, "T Ctrl xterm"},
    {R"(\x15)", {21}, "U Ctrl xterm"},
    {R"(\x16)", {22}, "V Ctrl xterm"},
    {R"(\x17)", {23}, "W Ctrl xterm"},
    {R"(\x18)", {24}, "X Ctrl xterm"},
    {R"(\x19)", {25}, "Y Ctrl xterm"},
    {R"(\x1a)", {26}, "Z Ctrl xterm"},
};

TEST(KeyDecoder, DecodesEveryKeyOfTheReferenceTable) {
  for (const KeyCase& c : kTableKeys) {
    EXPECT_EQ(Decode(Unescape(c.sent)), c.codes) << c.key << ": " << c.sent;
  }
}

TEST(KeyDecoder, TellsALoneEscapeFromASequenceByTheTimeout) {
  KeyDecoder decoder;
  decoder.add(0x1b, 1000);
  EXPECT_FALSE(decoder.has_key());
  ASSERT_EQ(decoder.deadline(), 1000 + KeyDecoder::kEscapeTimeoutMs);
  decoder.timeout(1049);
  EXPECT_FALSE(decoder.has_key());
  decoder.timeout(1050);
  EXPECT_EQ(Drain(decoder), std::vector<int>{27});
  EXPECT_EQ(decoder.deadline(), std::nullopt);

  // A key typed after the pause is a key of its own, not Alt with it.
  decoder.add(0x1b, 2000);
  decoder.add('x', 2080);
  EXPECT_EQ(Drain(decoder), (std::vector<int>{27, 'x'}));

  // Within the pause it completes the sequence.
  decoder.add("\x1b[", 3000);
  decoder.add('A', 3040);
  EXPECT_EQ(Drain(decoder), (std::vector<int>{0, 72}));
}

TEST(KeyDecoder, ReadsAltFormsWithEitherCaseAndAnEscapePrefix) {
  const KeyCase cases[] = {
      {"\\eQ", {0, 16}, "Alt+Shift+Q"},
      {"\\eM", {0, 50}, "Alt+Shift+M"},
      {"\\eO", {0, 24}, "Alt+Shift+O, told from SS3 by the timeout"},
      {"\\e\\e[A", {0, 152}, "ESC ESC then Up: Alt+Up"},
      {"\\e\\eOP", {0, 104}, "ESC ESC then F1: Alt+F1"},
      {"\\e\\e[18~", {0, 110}, "Alt+F7"},
      {"\\e\\e\\e", {0, 1, 27}, "Alt+Escape, then Escape"},
      {"\\e[1;6A", {0, 141}, "Ctrl+Shift+Up: Ctrl wins over Shift"},
      {"\\e[1;7A", {0, 152}, "Ctrl+Alt+Up: Alt wins over Ctrl"},
      {"\\e[15;4~", {0, 108}, "Shift+Alt+F5"},
      {"\\e[1;9B", {0, 160}, "Meta+Down taken as Alt"},
      {"\\eO5P", {0, 94}, "old xterm Ctrl+F1"},
      {"\\eO2R", {0, 86}, "old xterm Shift+F3"},
      {"\\e[11~", {0, 59}, "old xterm F1"},
      {"\\e[7~", {0, 71}, "rxvt Home"},
      {"\\e[8~", {0, 79}, "rxvt End"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(Decode(Unescape(c.sent)), c.codes) << c.key;
}

TEST(KeyDecoder, ReadsCsiUAndModifyOtherKeysForms) {
  const KeyCase cases[] = {
      {"\\e[9;5u", {0, 148}, "Ctrl+Tab"},
      {"\\e[9;2u", {0, 15}, "Shift+Tab"},
      {"\\e[13;5u", {10}, "Ctrl+Enter"},
      {"\\e[27;5;13~", {10}, "Ctrl+Enter, modifyOtherKeys"},
      {"\\e[13;3u", {0, 28}, "Alt+Enter"},
      {"\\e[127;5u", {127}, "Ctrl+Backspace"},
      {"\\e[127;3u", {0, 14}, "Alt+Backspace"},
      {"\\e[27;3u", {0, 1}, "Alt+Escape"},
      {"\\e[27u", {27}, "Escape"},
      {"\\e[97;5u", {1}, "Ctrl+A"},
      {"\\e[32;5u", {0, 3}, "Ctrl+Space"},
      {"\\e[97;3u", {0, 30}, "Alt+A"},
      {"\\e[97;2u", {'A'}, "Shift+A"},
      {"\\e[233u", {130}, "e acute by code point"},
      {"\\e[92;5u", {kBreak}, "Ctrl+backslash"},
      {"\\e[0u", {0, 3}, "NUL by code point, never a lone 0"},
      {"\\e[1u", {1}, "Ctrl+A by code point"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(Decode(Unescape(c.sent)), c.codes) << c.key;
}

TEST(KeyDecoder, DropsUnknownSequencesWholeAndKeepsWhatFollows) {
  const KeyCase cases[] = {
      {"\\e[99~x", {'x'}, "unknown tilde number"},
      {"\\e[<0;10;5Mx", {'x'}, "mouse report"},
      {"\\e[Ix", {'x'}, "focus in"},
      {"\\e[?1;2cx", {'x'}, "device attributes"},
      {"\\e[1 qx", {'x'}, "intermediate byte"},
      {"\\e[4:3mx", {'x'}, "sub-parameters"},
      {"\\eOzx", {'x'}, "unknown SS3 key"},
      {"\\e[[Zx", {'x'}, "unknown Linux console key"},
      {"\\e!x", {'x'}, "Alt with a key a PC has no code for"},
      {"\\e[2;5Rx", {'x'}, "a position report nobody asked for"},
      {"\\e[1;", {}, "cut off, settled by the timeout"},
      {"\\e[1;\\x03", {3}, "cut off by a control key, which counts"},
      {"\\e\\x01", {27, 1}, "Escape just before Ctrl+A"},
      {"\\e\\xc3\\xa9x", {'x'}, "Alt with a non-ASCII character"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(Decode(Unescape(c.sent)), c.codes) << c.key;
}

TEST(KeyDecoder, MapsTypedUtf8BackToCodePage437) {
  const KeyCase cases[] = {
      {"\\xc3\\xa9", {130}, "e acute"},
      {"\\xe2\\x96\\x91", {176}, "light shade"},
      {"\\xe2\\x98\\xba", {1}, "smiling face"},
      {"\\xce\\xb2", {225}, "Greek beta for sharp s"},
      {"\\xe2\\x82\\xac", {}, "euro sign: no code page 437 form"},
      {"\\xf0\\x9f\\x98\\x80", {}, "emoji"},
      {"\\xa9x", {'x'}, "stray continuation byte"},
      {"\\xc3x", {'x'}, "cut-off character"},
      {"\\xe2\\x96", {}, "cut off at the end"},
      {"\\xe0\\x80\\x80x", {'x'}, "an overlong NUL is no key, and no half extended key"},
      {"\\xe0\\x80\\x89x", {'x'}, "an overlong Tab is no Tab"},
      {"\\xed\\xa0\\x80x", {'x'}, "a surrogate is no character"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(Decode(Unescape(c.sent)), c.codes) << c.key;

  // A character split across reads still arrives.
  KeyDecoder decoder;
  decoder.add(0xc3, 0);
  decoder.add(0xa9, 5);
  EXPECT_EQ(Drain(decoder), std::vector<int>{130});
}

TEST(KeyDecoder, GivesTheControlKeysTheirPcCodes) {
  const KeyCase cases[] = {
      {"\\x00", {0, 3}, "NUL is Ctrl+2, never a lone 0"},
      {"\\x7f", {8}, "DEL is Backspace"},
      {"\\x08", {8}, "so is BS"},
      {"\\x03", {3}, "Ctrl-C is an ordinary key"},
      {"\\x1a", {26}, "so is Ctrl-Z"},
      {"a\\x00b", {'a', 0, 3, 'b'}, ""},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(Decode(Unescape(c.sent)), c.codes) << c.key;
}

TEST(KeyDecoder, TakesCtrlBackslashAndTtyBreakAsCtrlBreakAheadOfTypedKeys) {
  const KeyCase cases[] = {
      {"ab\\x1c", {kBreak, 'a', 'b'}, "Ctrl-\\"},
      {"ab\\xff\\x00\\x00", {kBreak, 'a', 'b'}, "tty BREAK marked by PARMRK"},
      {"\\xff\\xffa", {'a'}, "a literal 0xFF byte is no break (and no UTF-8)"},
      {"\\xff\\x00a", {'a'}, "a byte received with an error"},
      {"\\e[1\\x1c", {kBreak}, "inside a sequence"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(Decode(Unescape(c.sent)), c.codes) << c.key;

  KeyDecoder decoder;
  decoder.add("x\x1c", 0);
  EXPECT_TRUE(decoder.break_pending());
  decoder.clear();
  EXPECT_FALSE(decoder.break_pending());
  EXPECT_FALSE(decoder.has_key());
}

TEST(KeyDecoder, TakesAPositionReportOnlyWhileOneIsAwaited) {
  KeyDecoder decoder;
  decoder.expect_cursor_report(true);
  decoder.add("ab\x1b[12;40R", 0);  // keys typed before the reply are kept
  EXPECT_EQ(decoder.take_cursor_report(), (Point{39, 11}));
  EXPECT_EQ(decoder.take_cursor_report(), std::nullopt);
  EXPECT_EQ(Drain(decoder), (std::vector<int>{'a', 'b'}));

  // The first report ends the wait: the same bytes are Shift+F3 again.
  decoder.add("\x1b[1;2R", 10);
  EXPECT_EQ(decoder.take_cursor_report(), std::nullopt);
  EXPECT_EQ(Drain(decoder), (std::vector<int>{0, 86}));

  decoder.expect_cursor_report(true);
  decoder.add("\x1b[1;6R", 20);  // what Ctrl+Shift+F3 also sends
  EXPECT_EQ(decoder.take_cursor_report(), (Point{5, 0}));
  EXPECT_FALSE(decoder.has_key());
}

TEST(KeyDecoder, SwallowsReportsNobodyAskedForAndKeepsTheKeysAroundThem) {
  const KeyCase cases[] = {
      {"a\\e[?64;1;2;6;9;15;16;17;18;21;22;28cx", {'a', 'x'}, "xterm's primary DA, 35 bytes"},
      {"\\e[?62;22cx", {'x'}, "a short primary DA"},
      {"\\e[>41;390;0cx", {'x'}, "secondary DA"},
      {"\\e[12;40Rx", {'x'}, "cursor position"},
      {"\\e[1;1Rx", {'x'}, "cursor position on row 1, column 1"},
      {"\\e[1;80Rx", {'x'}, "cursor position on row 1, beyond the modifiers"},
      {"\\e[1;5Rx", {0, 96, 'x'}, "the same bytes as Ctrl+F3 stay Ctrl+F3"},
      {"\\e[?12;40;1Rx", {'x'}, "extended cursor position"},
      {"\\e[0nx", {'x'}, "status report"},
      {"\\e[?2004;1$yx", {'x'}, "mode report"},
      {"\\e[?1ux", {'x'}, "keyboard protocol flags"},
      {"\\e[8;25;80tx", {'x'}, "window size"},
      {"\\e[Ox", {'x'}, "focus out"},
      {"\\e[M !!x", {'x'}, "old-form mouse report"},
      {"\\e[M\\xff\\xff!!x", {'x'}, "old-form mouse report, a 0xFF doubled by PARMRK"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(Decode(Unescape(c.sent)), c.codes) << c.key;
}

TEST(KeyDecoder, SwallowsControlStringsUpToBelOrSt) {
  const KeyCase cases[] = {
      {"a\\e]11;rgb:0000/0000/0000\\x07x", {'a', 'x'}, "OSC colour reply ended by BEL"},
      {"\\e]10;rgb:ffff/ffff/ffff\\e\\\\x", {'x'}, "OSC ended by ST"},
      {"\\e]l\\xc3\\xa9t\\xc3\\xa9\\e\\\\x", {'x'}, "a title in UTF-8"},
      {"\\eP1$r0m\\e\\\\x", {'x'}, "DECRQSS answer"},
      {"\\eP1+r636f6c6f7273=323536\\e\\\\x", {'x'}, "XTGETTCAP answer"},
      {"\\eP!|00000000\\e\\\\x", {'x'}, "tertiary DA"},
      {"\\e_Gi=1;OK\\e\\\\x", {'x'}, "APC"},
      {"\\e^note\\e\\\\x", {'x'}, "PM"},
      {"\\eXtext\\e\\\\x", {'x'}, "SOS"},
      {"\\e]11;rgb\\e[A", {0, 72}, "cut off by a new sequence, which counts"},
      {"\\e]11;rgb\\rx", {13, 'x'}, "cut off by a control key, which counts"},
      {"\\e]11;rgb\\x1cx", {kBreak, 'x'}, "Ctrl-\\ inside is Ctrl-Break"},
      {"\\e]11;rgb:0000", {}, "cut off at the end: dropped at the timeout"},
      {"\\e]11;rgb:0000\\e", {}, "cut off inside its ST"},
      {"\\e\\e]x", {'x'}, "Alt before the introducer: Alt+], no string"},
      {"\\e\\eP", {0, 25}, "Alt+Alt+P"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(Decode(Unescape(c.sent)), c.codes) << c.key;

  // A reply split across reads, each part within the timeout of the last.
  KeyDecoder decoder;
  decoder.add("\x1b]11;rgb:00", 0);
  decoder.add("00/0000/", 40);
  decoder.add("0000\x07x", 80);
  EXPECT_EQ(Drain(decoder), std::vector<int>{'x'});
}

TEST(KeyDecoder, SettlesAStringStartTypedByHandAsItsAltKeyAtTheTimeout) {
  const KeyCase cases[] = {
      {"\\e]", {}, "Alt+]: no PC code"},
      {"\\eP", {0, 25}, "Alt+Shift+P"},
      {"\\eX", {0, 45}, "Alt+Shift+X"},
      {"\\e_", {}, "Alt+_"},
      {"\\eP\\eP", {0, 25, 0, 25}, "Alt+Shift+P repeated"},
      {"\\eP\\r", {0, 25, 13}, "Alt+Shift+P, Enter"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(Decode(Unescape(c.sent)), c.codes) << c.key;

  // A key typed after the pause is a key again.
  KeyDecoder decoder;
  decoder.add("\x1b]", 1000);
  EXPECT_EQ(decoder.deadline(), 1000 + KeyDecoder::kEscapeTimeoutMs);
  decoder.add('n', 1000 + KeyDecoder::kEscapeTimeoutMs);
  EXPECT_EQ(Drain(decoder), std::vector<int>{'n'});
  EXPECT_EQ(decoder.deadline(), std::nullopt);
}

TEST(KeyDecoder, GivesUpAStringLongerThanAnyReplyAndReadsWhatFollows) {
  KeyDecoder decoder;
  decoder.add("\x1b]", 0);
  decoder.add(std::string(KeyDecoder::kMaxStringLength, 'a'), 0);
  EXPECT_FALSE(decoder.has_key()) << "as long as a reply may be";
  decoder.add("bc", 0);
  EXPECT_EQ(Drain(decoder), (std::vector<int>{'b', 'c'}));
}

}  // namespace
}  // namespace tincta
