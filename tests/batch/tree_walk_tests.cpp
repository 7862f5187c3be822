// The walk of a directory tree: sorted by name at each level, hidden names passed over,
// links to files taken and links to directories not followed, and every entry said for
// what it is: a file, something passed over, or what cannot be read and why; through
// directory descriptors, so that a tree deeper than any path can name is walked whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/tree_walk.h"
#include "console/dos/dos_error.h"
#include "tests/console/dos/dos_fixture.h"
#include "tests/support/deep_chain.h"

namespace tincta {
namespace {

using testing::TempTree;
using Kind = TreeEntry::Kind;
using test_support::DeepChain;

struct Seen {
  std::string path;
  Kind kind;
  std::string reason;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
  *os << s.path << " " << static_cast<int>(s.kind) << " " << s.reason;
}

std::vector<Seen> walk(const std::string& top, int* result = nullptr) {
  std::vector<Seen> seen;
  const int err = walk_tree(top, [&](const TreeEntry& e) {
    seen.push_back({std::string(e.path), e.kind, std::string(e.reason)});
    if (e.kind == Kind::kFile) {
      int fd = -1;
      EXPECT_EQ(open_tree_file(e, fd), kOk) << e.path;
      if (fd >= 0) ::close(fd);
    }
    return true;
  });
  if (result != nullptr) *result = err;
  return seen;
}

// A link to a file is taken where the file lies in the tree, and passed over where it
// leads out of it.
TEST(WalkTree, GoesInNameOrderAndSaysOfEachEntryWhatItIs) {
  TempTree tree;
  for (const char* name :
       {"top/b", "top/B", "top/a/z", "top/a/y/x", "top/.hid/f", "top/.f", "top/c"})
    tree.write(name, "text");
  std::filesystem::create_symlink(tree.path("top/c"), tree.path("top/link-to-file"));
  tree.write("secret", "hashes");
  std::filesystem::create_symlink(tree.path("secret"), tree.path("top/link-out"));
  std::filesystem::create_symlink("../z", tree.path("top/a/y/link-up"));
  std::filesystem::create_directory_symlink(tree.path("top/a"), tree.path("top/link-to-dir"));
  std::filesystem::create_symlink(tree.path("nowhere"), tree.path("top/dangling"));
  ASSERT_EQ(::mkfifo(tree.path("top/fifo").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/null", tree.path("top/null").c_str()), 0);

  int err = -1;
  const std::vector<Seen> seen = walk(tree.path("top"), &err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(seen, (std::vector<Seen>{
                      {"B", Kind::kFile, ""},
                      {"a/y/link-up", Kind::kFile, ""},
                      {"a/y/x", Kind::kFile, ""},
                      {"a/z", Kind::kFile, ""},
                      {"b", Kind::kFile, ""},
                      {"c", Kind::kFile, ""},
                      {"dangling", Kind::kUnreadable, "a link to nothing"},
                      {"fifo", Kind::kPassedOver, "a FIFO"},
                      {"link-out", Kind::kPassedOver, "a link out of the tree"},
                      {"link-to-dir", Kind::kPassedOver, "a link to a directory"},
                      {"link-to-file", Kind::kFile, ""},
                      {"null", Kind::kPassedOver, "a device"},
                  }));
  EXPECT_TRUE(is_directory(tree.path("top/link-to-dir")));
  EXPECT_FALSE(is_directory(tree.path("top/c")));
}

// A file seen by the walk may be swapped before it is opened: what took its place is
// refused, a FIFO without waiting for a writer, a link without being followed, whether
// the open is done at once or finished later by the thread that reads the file.
TEST(WalkTree, AFileSwappedAfterTheWalkSawItIsRefusedAtTheOpen) {
  const struct {
    const char* what;
    void (*swap)(const std::string& name, const std::string& outside);
  } cases[] = {
      {"a FIFO", [](const std::string& name, const std::string&) { ::mkfifo(name.c_str(), 0600); }},
      {"a link out of the tree",
       [](const std::string& name, const std::string& outside) {
         std::filesystem::create_symlink(outside, name);
       }},
      {"a device", [](const std::string& name,
                      const std::string&) { std::filesystem::create_symlink("/dev/zero", name); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    tree.write("top/a", "text");
    tree.write("secret", "hashes");
    int opened = 0;
    walk_tree(tree.path("top"), [&](const TreeEntry& e) {
      EXPECT_EQ(e.kind, Kind::kFile);
      std::filesystem::remove(tree.path("top/a"));
      c.swap(tree.path("top/a"), tree.path("secret"));
      int fd = -1;
      EXPECT_NE(open_tree_file(e, fd), kOk);
      EXPECT_EQ(fd, -1);
      // In two halves, the second one refuses it where the first one could open it.
      if (start_tree_file(e, fd) == kOk) {
        EXPECT_NE(finish_tree_file(fd), kOk);
        EXPECT_EQ(fd, -1);
      }
      ++opened;
      return true;
    });
    EXPECT_EQ(opened, 1);
  }
}

TEST(WalkTree, AnUnreadableSubdirectoryIsAnEntryAndAMissingTopAnError) {
  TempTree tree;
  tree.write("top/locked/f", "text");
  tree.write("top/open", "text");
  int err = 0;
  EXPECT_TRUE(walk(tree.path("missing"), &err).empty());
  EXPECT_EQ(err, ENOENT);
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every directory";
  ::chmod(tree.path("top/locked").c_str(), 0);
  EXPECT_EQ(walk(tree.path("top")), (std::vector<Seen>{
                                        {"locked", Kind::kUnreadable, "permission denied"},
                                        {"open", Kind::kFile, ""},
                                    }));
  ::chmod(tree.path("top/locked").c_str(), 0700);
}

TEST(WalkTree, APseudoFileOrAPseudoFileSystemIsPassedOver) {
  if (!is_directory("/proc/self")) GTEST_SKIP() << "no /proc";
  TempTree tree;
  tree.write("top/real", "text");
  ASSERT_EQ(::symlink("/proc/self/pagemap", tree.path("top/pagemap").c_str()), 0);
  EXPECT_EQ(walk(tree.path("top")),
            (std::vector<Seen>{{"pagemap", Kind::kPassedOver, "a pseudo-file of the kernel"},
                               {"real", Kind::kFile, ""}}));
  EXPECT_EQ(walk("/proc/self"),
            (std::vector<Seen>{{"", Kind::kPassedOver, "a pseudo-file of the kernel"}}));
}

// Each entry as its depth and last name, so that a failure stays readable.
std::vector<std::string> depths(const std::vector<Seen>& seen) {
  std::vector<std::string> out;
  for (const Seen& s : seen) {
    const auto depth = std::count(s.path.begin(), s.path.end(), '/');
    out.push_back(std::to_string(depth) + ":" + s.path.substr(s.path.rfind('/') + 1) +
                  (s.kind == Kind::kFile ? "" : " " + s.reason));
  }
  return out;
}

TEST(WalkTree, ATreeDeeperThanAPathCanNameIsWalkedWhole) {
  TempTree tree;
  tree.mkdir("top");
  DeepChain chain(tree.path("top"), "");
  ASSERT_TRUE(chain.built());
  // Sorted at each level, the deeper directory's name comes before "f".
  std::vector<std::string> want;
  for (int depth = DeepChain::kLevels - 1; depth >= 0; --depth)
    want.push_back(std::to_string(depth) + ":f");
  const std::vector<Seen> seen = walk(tree.path("top"));
  ASSERT_FALSE(seen.empty());
  EXPECT_GT(seen.front().path.size(), static_cast<std::size_t>(PATH_MAX));
  EXPECT_EQ(depths(seen), want);
}

}  // namespace
}  // namespace tincta
