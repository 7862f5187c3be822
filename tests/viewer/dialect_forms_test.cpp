// One picture in ANSI and in each other board's dialect: every form draws the same cells,
// the ones the picture holds.
#include "tools/dialectforms/dialect_forms.h"

#include <gtest/gtest.h>

#include <string>

#include "shared/sauce.h"
#include "tests/viewer/viewer_rig.h"
#include "viewer/driver.h"

namespace tincta {
namespace {

using testing_forms::Picture;
using testing_forms::PictureCell;
using testing_rig::record_bytes;
using testing_rig::ViewerRig;

// The screen after the viewer shows `content` as a picture, read in `dialect` (ANSI with
// escape sequences acting for kBoard).
Picture shown(const std::string& content, Dialect dialect, int rows) {
  ViewerRig rig({.args = {"PICTURE"}});
  rig.dir.write("TINCTA.CFG", record_bytes(TINCTAREC{}));
  rig.dir.write("PICTURE", content);
  rig.state.output = OutputMode::kPicture;
  rig.state.ansi = dialect == Dialect::kBoard;
  rig.state.dialect = dialect;
  EXPECT_EQ(run_viewer(rig.state, rig.console, rig.console), 0);
  Picture picture;
  for (int y = 0; y < rows; ++y) {
    std::vector<PictureCell> row;
    for (int x = 0; x < testing_forms::kPictureCols; ++x) {
      const Cell& cell = rig.console.screen().at(x, y);
      row.push_back({cell.ch, cell.attr});
    }
    picture.push_back(std::move(row));
  }
  return picture;
}

TEST(DialectForms, EveryFormDrawsTheCellsOfItsAnsiForm) {
  constexpr int kRows = 20;
  for (const std::uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const Picture picture = testing_forms::make_picture(seed, kRows);
    EXPECT_EQ(shown(testing_forms::picture_file(picture, Dialect::kBoard), Dialect::kBoard, kRows),
              picture);
    for (const DialectRow& row : kDialects) {
      if (row.id == Dialect::kBoard) continue;
      SCOPED_TRACE(row.name);
      const std::string file = testing_forms::picture_file(picture, row.id);
      EXPECT_EQ(shown(file, row.id, kRows), picture);
    }
  }
}

TEST(DialectForms, TheAvatarFormHoldsRepeatCountsThatAreALineEndAndTheDosEndOfFile) {
  const Picture picture = testing_forms::make_picture(1, 8);
  const std::string file = testing_forms::picture_file(picture, Dialect::kAvatar);
  const struct {
    int row;
    char count;
  } repeats[] = {{1, '\x1a'}, {3, '\x0d'}, {5, '\x0a'}};
  for (const auto& [row, count] : repeats) {
    const std::string code{'\x19', static_cast<char>(picture[row][0].ch), count};
    EXPECT_NE(file.find(code), std::string::npos) << row;
  }
  // Read as this board's codes, the form shows otherwise: the comparison sees a fault.
  EXPECT_NE(shown(file, Dialect::kBoard, 8), picture);
}

// The first row of the screen as text, its last blanks left out.
std::string first_row(const Picture& picture) {
  std::string text;
  for (const PictureCell& cell : picture[0]) text += static_cast<char>(cell.ch);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(DialectForms, AvatarIsReadAsBytesToItsSauceRecordOrItsFirstCtrlZOutsideACode) {
  Sauce sauce;
  sauce.data_type = kSauceCharacter;
  sauce.file_type = 5;
  sauce.title = "TITLE";
  const std::string data = "\x19=\x1a\rAB\r\n";
  sauce.file_size = static_cast<std::uint32_t>(data.size());
  struct Case {
    const char* what;
    std::string content;
    std::string row0;
  };
  const Case cases[] = {
      {"a repeat count of 26, a lone CR, the record", data + "\x1a" + encode_sauce(sauce),
       "AB" + std::string(24, '=')},
      {"the record's size ends the text without a Ctrl-Z", data + encode_sauce(sauce),
       "AB" + std::string(24, '=')},
      {"a Ctrl-Z outside a code", "X\x1aY\r\n", "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Picture screen = shown(c.content, Dialect::kAvatar, 25);
    EXPECT_EQ(first_row(screen), c.row0);
    for (int y = 1; y < 25; ++y) EXPECT_EQ(first_row(Picture{screen[y]}), "") << y;
  }
}

}  // namespace
}  // namespace tincta
