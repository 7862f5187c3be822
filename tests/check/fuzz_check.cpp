// Fuzzing the line checks with whatever a display file may hold: they must never crash or
// read outside the line, and every problem must lie on its line (a column from 1 to one
// past its end), in order; other boards' codes are said at a place of the text. The
// file's first look (the sniffer) takes the text in the same pieces. The first byte picks the mode
// and the size of the pieces, the next 617 are a TINCTA.CFG record (any sample values), the rest
// are lines ended by CR.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "check/file_sniff.h"
#include "check/line_check.h"
#include "check/mci_codes.h"
#include "console/dos/dos.h"
#include "multitask/mulaware.h"
#include "multitask/plain_dos.h"
#include "shared/tncrec.h"
#include "tests/support/fixed_clock.h"
#include "viewer/viewer_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool ansi = (data[0] & 1) != 0;
  const std::size_t piece = 1 + data[0] / 2 % 64;
  ++data;
  --size;
  std::array<std::uint8_t, tincta::kTincRecSize> record{};
  const std::size_t record_bytes = size < record.size() ? size : record.size();
  std::memcpy(record.data(), data, record_bytes);
  data += record_bytes;
  size -= record_bytes;

  tincta::test_support::FixedClock clock;
  tincta::Dos dos("/", {}, {}, clock);
  tincta::PlainDosInterrupts interrupts;
  tincta::Multitasker multitasker{interrupts};
  tincta::ViewerState state{.dos = dos, .multitasker = multitasker};
  tincta::fill_substitution_values(tincta::decode_tinc_rec(record), state.values);
  const tincta::MciCodes codes(state);
  tincta::LineChecker lines(codes, ansi);

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tincta::FileSniffer sniffer;
  for (std::size_t at = 0; at < text.size() && sniffer.add(text.substr(at, piece)); at += piece) {
  }
  (void)sniffer.not_display();
  lines.set_foreign_known(sniffer.foreign_known());
  std::vector<tincta::Problem> found;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\r', start);
    if (end == std::string_view::npos) end = text.size();
    const long line = lines.line();
    // The line in a heap block of exactly its size, given in pieces as a reader does.
    const std::string_view whole = text.substr(start, end - start);
    std::string carry;
    for (std::size_t at = 0; at <= whole.size(); at += piece) {
      carry.append(whole.substr(at, piece));
      const bool last = at + piece >= whole.size();
      const std::unique_ptr<char[]> block(new char[carry.size() + 1]);
      std::memcpy(block.get(), carry.data(), carry.size());
      carry.erase(0, lines.piece(std::string_view(block.get(), carry.size()), last));
      if (last) break;
    }
    lines.end_line(found);
    std::size_t previous = 0;
    for (const tincta::Problem& p : found) {
      if (p.line != line || p.column < 1 || p.column > whole.size() + 1) std::abort();
      if (p.column < previous || p.message.empty()) std::abort();
      previous = p.column;
    }
    found.clear();
    start = end + 1;
  }
  lines.foreign_codes(found);
  for (const tincta::Problem& p : found)
    if (p.line < 1 || p.line >= lines.line() || p.column < 1 || p.column > text.size())
      std::abort();
  return 0;
}
