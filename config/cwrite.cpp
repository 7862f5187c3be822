// The caret-code writer: the shared scan of the colour codes, in the writer's dialect.
#include "config/cwrite.h"

#include <cstdint>

#include "console/console.h"
#include "shared/code_scan.h"
#include "shared/colour_codes.h"

namespace tincta {
namespace {

struct Writing {
  Console& console;

  void text(std::size_t, std::string_view run) { console.write(run); }
  void pipe(std::size_t, int nn) { apply_pipe(console, nn, kCaretCodeWriter); }
  void stray_pipe(std::size_t) {}
  void caret(std::size_t, std::uint8_t ch) { apply_caret(console, ch, kCaretCodeWriter); }
  void mci(std::size_t, std::uint8_t) {}
  void cut_by_escape(std::size_t, std::size_t) {}
};

}  // namespace

// A code cut off by the end of the string is dropped: nothing past the end is read.
void CWRITE(Console& console, std::string_view S) {
  Writing writing{console};
  scan_codes(S, kCaretCodeWriter, writing);
}

}  // namespace tincta
