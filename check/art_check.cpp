/*
 * Reads a whole art file into memory, runs the format's loader over the bytes its SAUCE record, if
 * any, counts as data, and turns the problems the loader lists into findings; the picture itself
 * goes unused.
 */
#include "check/art_check.h"

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "check/rules.h"
#include "console/dos/dos_error.h"
#include "console/dos/text_file.h"

namespace tincta {
namespace {

// Indexed by the number of a problem's kind, so the order here must follow that enum.
constexpr std::array<Rule, 4> kRuleOfKind = {Rule::kArtHeader, Rule::kArtCut, Rule::kArtSize,
                                             Rule::kArtRun};

}  // namespace

int check_art_file(TextFile& file, FileFormat format, ProblemSink& sink) {
  std::string bytes;
  if (const int err = file.ReadRaw(bytes, std::numeric_limits<std::size_t>::max()); err != kOk)
    return err;
  // Without the min, a file shorter than the tail would wrap the subtraction below, and substr
  // would throw; such a file is searched whole, from offset 0.
  const std::size_t keep = std::min(bytes.size(), kSauceTailMax);
  const std::optional<Sauce> sauce =
      read_sauce(std::string_view(bytes).substr(bytes.size() - keep), bytes.size());
  const std::size_t data = sauce ? static_cast<std::size_t>(sauce->data_size) : bytes.size();
  const TextImage image =
      load_format(format, {reinterpret_cast<const std::uint8_t*>(bytes.data()), data}, sauce);
  const std::string title(format_row(format).title);
  std::vector<Problem> found;
  for (const FormatProblem& p : image.problems) {
    const Rule rule = kRuleOfKind[static_cast<std::size_t>(p.kind)];
    found.push_back(Problem{1, static_cast<std::size_t>(p.offset) + 1, rule,
                            rule_message(rule, {title, p.text})});
  }
  if (!found.empty()) sink.report(found);
  return file.Close();
}

}  // namespace tincta
