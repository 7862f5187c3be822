/*
 * Runs CHOP over a table of strings and lengths and compares what comes back.
 */
#include "shared/strings.h"

#include <gtest/gtest.h>

namespace tincta {
namespace {

struct ChopCase {
  std::string s;
  int len;
  std::string expected;
};

class Chop : public testing::TestWithParam<ChopCase> {};

TEST_P(Chop, GivesTheFirstLenCharactersOrTheWholeString) {
  EXPECT_EQ(CHOP(GetParam().s, GetParam().len), GetParam().expected);
}

// A length past the end, such as 300 for "abc", gives the whole string, and zero or a negative
// length gives an empty one, even for an empty input.
INSTANTIATE_TEST_SUITE_P(Cases, Chop,
                         testing::Values(ChopCase{"C:\\BBS\\", 6, "C:\\BBS"},
                                         ChopCase{"C:\\BBS\\", 0, ""}, ChopCase{"abc", 5, "abc"},
                                         ChopCase{"abc", 3, "abc"}, ChopCase{"abc", 300, "abc"},
                                         ChopCase{"abc", -1, ""}, ChopCase{"", -1, ""},
                                         ChopCase{"", 0, ""}));

}  // namespace
}  // namespace tincta
