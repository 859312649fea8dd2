/*
 * Feeds argument lists to the screensaver's parser and checks the parsed options or the refusal.
 * The first two tests go through parse(), which hands a list to parseScreensaverOptions(), and the
 * last calls parseWindowId() directly. A result carries either options or an error with an exit
 * status, so a test asserts on the options before reading through them. No state passes from one
 * test to the next.
 */
#include "app/screensaver_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace kolra::app {
namespace {

ScreensaverParse parse(std::vector<const char*> arguments) {
  return parseScreensaverOptions(arguments);
}

TEST(ScreensaverOptions, TakesWhatTheSettingsDialogAndTheDaemonWrite) {
  ScreensaverParse none = parse({});
  ASSERT_TRUE(none.options) << none.error;
  EXPECT_FALSE(none.options->speed);
  EXPECT_EQ(none.options->family, StartingFamily::pixel);
  EXPECT_FALSE(none.options->windowId);

  // One and two dashes are mixed on purpose, and --root and -window are taken without changing the
  // values checked below. 0x2c is 44.
  ScreensaverParse full =
      parse({"--root", "--speed", "2.5", "--family", "oval", "-window", "-window-id", "0x2c"});
  ASSERT_TRUE(full.options) << full.error;
  EXPECT_EQ(full.options->speed, (screen::SpeedSetting{false, 2.5}));
  EXPECT_EQ(full.options->family, StartingFamily::oval);
  EXPECT_EQ(full.options->windowId, 0x2cu);

  ScreensaverParse single = parse({"-speed", "max", "-family", "rect"});
  ASSERT_TRUE(single.options) << single.error;
  EXPECT_TRUE(single.options->speed->unlimited);
  EXPECT_EQ(single.options->family, StartingFamily::rect);
}

TEST(ScreensaverOptions, RefusesWithOneLineNamingTheArgument) {
  struct Case {
    std::vector<const char*> arguments;
    const char* named;
    // Status 2 holds for each case but the two bad window ids, which set 1.
    int status = 2;
  };
  const Case cases[] = {
      {{"--speed"}, "--speed"},
      {{"--speed", "0"}, "\"0\""},
      {{"--speed", "fast"}, "\"fast\""},
      {{"--family", "Oval"}, "\"Oval\""},
      {{"--family", ""}, "--family"},
      // A window id that names no window ends the program as XSCREENSAVER_WINDOW's would.
      {{"--window-id", "0"}, "\"0\" is not a window id", 1},
      {{"--window-id", "abc"}, "\"abc\" is not a window id", 1},
      {{"--fps"}, "--fps"},
      {{"stray"}, "\"stray\""},
      {{"--speed", "1\n2"}, "1\\x0a2"},
  };
  for (const Case& c : cases) {
    ScreensaverParse result = parse(c.arguments);
    EXPECT_FALSE(result.options) << c.named;
    EXPECT_EQ(result.status, c.status) << c.named;
    EXPECT_NE(result.error.find(c.named), std::string::npos) << result.error;
    // The value 1\n2 holds a real newline; it must come back as the four characters \x0a, or the
    // message would break into two lines.
    EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
  }
}

TEST(ScreensaverOptions, ReadsWindowIdsAsDaemonsAndToolsWriteThem) {
  EXPECT_EQ(parseWindowId("0x1A00007"), 0x1A00007u);
  EXPECT_EQ(parseWindowId("0x1a00007"), 0x1A00007u);
  EXPECT_EQ(parseWindowId("27262983"), 27262983u);
  // The largest 32-bit id is taken; 0x100000000 below is one past it, and the twenty nines
  // overflow even 64 bits.
  EXPECT_EQ(parseWindowId("0xFFFFFFFF"), 0xFFFFFFFFu);
  for (const char* bad : {"", "0", "0x", "0x0", "-5", "+5", "12abc", "0x1g", " 12", "0x100000000",
                          "99999999999999999999"})
    EXPECT_FALSE(parseWindowId(bad)) << '"' << bad << '"';
}

}  // namespace
}  // namespace kolra::app
