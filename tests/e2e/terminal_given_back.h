// The check that a program gave its terminal back, whatever ended it: the settings,
// autowrap, the cursor shown, the whole screen as the scroll region and the default
// colours as they were found (the content stays).
#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "tests/e2e/pty_harness.h"

namespace tincta::e2e {

inline void expect_terminal_given_back(PtySession& session) {
  EXPECT_EQ(session.settings(), session.settings_before());
  EXPECT_TRUE(session.screen().autowrap());
  EXPECT_TRUE(session.screen().cursor_visible());
  EXPECT_EQ(session.screen().scroll_region(), (std::pair{0, session.screen().rows() - 1}));
  EXPECT_TRUE(session.screen().pen_is_default());
}

}  // namespace tincta::e2e
