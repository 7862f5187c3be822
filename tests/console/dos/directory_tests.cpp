// The files under a directory: sorted by name at each level, hidden names passed over,
// links to files taken and links to directories not followed, a subdirectory that
// cannot be read listed itself.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/dos/directory.h"
#include "console/dos/dos_error.h"
#include "tests/console/dos/dos_fixture.h"

namespace tincta {
namespace {

using testing::TempTree;
using Files = std::vector<std::string>;

TEST(ListFiles, WalksSubdirectoriesInNameOrderAndFollowsNoLinkIntoADirectory) {
  TempTree tree;
  for (const char* name :
       {"top/b", "top/B", "top/a/z", "top/a/y/x", "top/.hid/f", "top/.f", "top/c"})
    tree.write(name, "text");
  std::filesystem::create_symlink(tree.path("top/c"), tree.path("top/link-to-file"));
  std::filesystem::create_directory_symlink(tree.path("top/a"), tree.path("top/link-to-dir"));
  std::filesystem::create_symlink(tree.path("nowhere"), tree.path("top/dangling"));
  ::mkfifo(tree.path("top/fifo").c_str(), 0600);

  Files files;
  ASSERT_EQ(list_files(tree.path("top"), files), kOk);
  EXPECT_EQ(files, (Files{"B", "a/y/x", "a/z", "b", "c", "link-to-file"}));
  EXPECT_TRUE(is_directory(tree.path("top/link-to-dir")));
  EXPECT_FALSE(is_directory(tree.path("top/c")));
}

TEST(ListFiles, ASubdirectoryThatCannotBeReadIsListedAndAMissingDirectoryIsAnError) {
  TempTree tree;
  tree.write("top/locked/f", "text");
  tree.write("top/open", "text");
  Files files;
  EXPECT_EQ(list_files(tree.path("missing"), files), kFileNotFound);
  EXPECT_TRUE(files.empty());
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every directory";
  ::chmod(tree.path("top/locked").c_str(), 0);
  ASSERT_EQ(list_files(tree.path("top"), files), kOk);
  EXPECT_EQ(files, (Files{"locked", "open"}));
  ::chmod(tree.path("top/locked").c_str(), 0700);
}

}  // namespace
}  // namespace tincta
