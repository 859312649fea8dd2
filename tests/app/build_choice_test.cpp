/*
 * Pins down, with sample start contexts and device paths, which build chooseBuild picks and what
 * isTextConsoleName accepts.
 */
#include "app/build_choice.h"

#include <gtest/gtest.h>

namespace kolra::app {
namespace {

struct Case {
  StartContext context;
  BuildChoice expected;
};

TEST(BuildChoice, FollowsHowTheProgramWasStarted) {
  // The full-screen name must be the whole last path component: /opt/x/bin/kolra-fullscreen
  // matches, kolra-fullscreen-not and a directory of that name do not. A console gives full screen
  // too, unless a desktop display is there as well, as in the second row.
  const Case cases[] = {
      {{"kolra", ":0", "", false, {}}, BuildChoice::windowed},
      {{"/usr/bin/kolra", "", "wayland-0", true, {}}, BuildChoice::windowed},
      {{"./kolra", "", "", true, {}}, BuildChoice::fullScreen},
      {{"kolra", "", "", false, {}}, BuildChoice::windowed},
      {{"kolra-fullscreen", ":0", "wayland-0", false, {}}, BuildChoice::fullScreen},
      {{"/opt/x/bin/kolra-fullscreen", "", "", false, {}}, BuildChoice::fullScreen},
      {{"kolra-fullscreen-not", ":0", "", false, {}}, BuildChoice::windowed},
      {{"/home/kolra-fullscreen/kolra", "", "", false, {}}, BuildChoice::windowed},
      // A daemon's window wins over the desktop, the console and the name; a bad id is the
      // screensaver build's to refuse.
      {{"kolra", ":0", "", false, "0x1a00007"}, BuildChoice::screensaver},
      {{"kolra-fullscreen", ":0", "", true, "0x1a00007"}, BuildChoice::screensaver},
      {{"kolra", "", "", false, "not-a-number"}, BuildChoice::screensaver},
      {{"kolra", ":0", "", false, ""}, BuildChoice::screensaver},
  };
  // A mismatch does not stop the loop, so the message carries the path and DISPLAY to tell rows
  // apart.
  for (const Case& c : cases)
    EXPECT_EQ(chooseBuild(c.context), c.expected)
        << c.context.programPath << " DISPLAY=" << c.context.display;
}

TEST(BuildChoice, RecognisesTextConsoles) {
  EXPECT_TRUE(isTextConsoleName("/dev/tty1"));
  EXPECT_TRUE(isTextConsoleName("/dev/tty63"));
  EXPECT_TRUE(isTextConsoleName("/dev/console"));
  // /dev/tty is whatever terminal controls the process, and ttyS0 is a serial line, so the prefix
  // alone must not match.
  EXPECT_FALSE(isTextConsoleName("/dev/tty"));
  EXPECT_FALSE(isTextConsoleName("/dev/ttyS0"));
  EXPECT_FALSE(isTextConsoleName("/dev/pts/3"));
  EXPECT_FALSE(isTextConsoleName(""));
}

}  // namespace
}  // namespace kolra::app
