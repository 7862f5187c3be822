// The check in another board's dialect: the dialect given or said by the file, one note
// where the options named none, and each code of the dialect that is cut off or unknown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/file_check.h"
#include "check/mci_codes.h"
#include "shared/sauce.h"
#include "tests/check/collected_problems.h"
#include "tests/viewer/viewer_rig.h"

namespace tincta {
namespace {

using testing_check::brief;
using testing_check::Collected;
using testing_rig::ViewerRig;

// A Ctrl-Z and a SAUCE record whose types make the check take the file as Avatar when no dialect
// is given. size is the number of text bytes before the Ctrl-Z.
std::string avatar_record(std::uint32_t size) {
  Sauce sauce;
  sauce.data_type = kSauceCharacter;
  sauce.file_type = 5;
  sauce.file_size = size;
  return "\x1a" + encode_sauce(sauce);
}

// Checks one file in a rig of its own and returns the short form of its findings. how is a copy,
// so setting its name leaves the case untouched.
std::vector<std::string> checked(const std::string& name, const std::string& content,
                                 FileCheck how) {
  ViewerRig rig;
  rig.dir.write(name, content);
  Collected collected;
  const MciCodes codes(rig.state);
  // The same name goes to the disk and to the check, since the ending may choose the dialect, as
  // with M.PCB.
  how.name = name;
  EXPECT_EQ(check_file(rig.dos.host_path(name), codes, how, collected), 0);
  return brief(collected.problems);
}

TEST(DialectCheck, ReportsTheDialectsCutAndUnknownCodesWhereTheyAre) {
  const std::string avatar = "\x16\x01\x1fHi\r\n\x19-\x1a\x16\x7f\r\nx\x16\x08\x01";
  struct Case {
    const char* what;
    std::string name;
    std::string content;
    FileCheck how;
    std::vector<std::string> want;
  };
  // The two heart cases differ in every_finding alone. '|#5' fills columns 1 to 3, so the unknown
  // codes are at 4 and 7; both start with '|', and without every_finding only the first is
  // reported.
  const Case cases[] = {
      {"given: no note; an @X left open by the line's end is text",
       "M",
       "@X1F@NOPE@ @POS:3@\r\n\r\n@X0",
       {.dialect = Dialect::kPcboard},
       {"1:5 dialect-code"}},
      {"a Ctrl-A code cut off by the line's end",
       "M",
       "\x01h\r\nx\x01\r\n",
       {.dialect = Dialect::kCtrlA},
       {"2:2 cut-code"}},
      {"auto: no note", "M.PCB", "@NOPE@", {.dialect_auto = true}, {"1:1 dialect-code"}},
      {"said by the name: one note",
       "M.PCB",
       "@NOPE@",
       {},
       {"1:1 other-dialect", "1:1 dialect-code"}},
      {"Avatar read as bytes: lines counted at CR LF outside codes, the record not read",
       "M",
       avatar + avatar_record(static_cast<std::uint32_t>(avatar.size())),
       {.dialect = Dialect::kAvatar},
       {"2:4 dialect-code", "3:2 cut-code"}},
      {"Avatar by its record, whose bytes would make no display file",
       "M",
       std::string("\x16\x01\x00", 3) + "Hi\r\n" + avatar_record(6),
       {.display_files_only = true},
       {"1:1 other-dialect"}},
      {"in a folder, a record file given a dialect not read as bytes is passed over",
       "M.DAT",
       std::string("\0\0\x01\x02\0\0", 6),
       {.display_files_only = true, .dialect = Dialect::kPcboard},
       {"1:1 not-display-file"}},
      {"Ctrl-A: the file's text ends at Ctrl-A Z",
       "M",
       "\x01h\x01rHi\x01Z\x01~\r\n\x01~",
       {.dialect = Dialect::kCtrlA},
       {}},
      {"heart and pipe-extended, each where it is",
       "M",
       "|#5|#x|@?\r\n",
       {.every_finding = true, .dialect = Dialect::kHeart},
       {"1:4 dialect-code", "1:7 dialect-code"}},
      {"the unknown codes that start with one byte, said once",
       "M",
       "|#5|#x|@?\r\n",
       {.dialect = Dialect::kHeart},
       {"1:4 dialect-code"}},
      {"an ESC ends no code where escapes are inert",
       "M",
       "|ZZ\x1b[0m|CR",
       {.dialect = Dialect::kPipeExtended},
       {"1:1 dialect-code"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole list is compared, in order, so a finding too many fails as surely as a missing
    // one.
    EXPECT_EQ(checked(c.name, c.content, c.how), c.want);
  }
}

}  // namespace
}  // namespace tincta
