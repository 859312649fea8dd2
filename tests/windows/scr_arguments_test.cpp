// kolra.scr's command line, every form Windows uses, as a table; and the stored settings read
// back through the screensaver's own option words.

#include "app/scr_arguments.h"

#include <gtest/gtest.h>

#include <vector>

namespace kolra::app {
namespace {

// Runs tables of command lines through parseScrArguments and checks either the action with its
// optional window handle or the error text. A last test feeds stored speed and family words to
// storedScreensaverSettings and checks that unusable ones fall back to defaults. The helper lets
// each table row hold a plain vector of arguments.
ScrParse parse(std::vector<std::string_view> arguments) {
  return parseScrArguments(arguments);
}

TEST(ScrArguments, EveryFormWindowsUsesInEitherCaseAndWithEitherMark) {
  struct Case {
    std::vector<std::string_view> arguments;
    ScrRequest expected;
  };
  // The handle may follow as its own argument or after a colon, and both forms must give the same
  // request. With /c it is optional, with /p it is required.
  const Case cases[] = {
      {{}, {ScrAction::configure, std::nullopt}},
      {{"/s"}, {ScrAction::run, std::nullopt}},
      {{"/S"}, {ScrAction::run, std::nullopt}},
      {{"-s"}, {ScrAction::run, std::nullopt}},
      {{"-S"}, {ScrAction::run, std::nullopt}},
      {{"/p", "1234"}, {ScrAction::preview, 1234}},
      {{"/P", "1234"}, {ScrAction::preview, 1234}},
      {{"/p:1234"}, {ScrAction::preview, 1234}},
      {{"-P:66226"}, {ScrAction::preview, 66226}},
      {{"/c"}, {ScrAction::configure, std::nullopt}},
      {{"/C"}, {ScrAction::configure, std::nullopt}},
      {{"-c"}, {ScrAction::configure, std::nullopt}},
      {{"/c:4012"}, {ScrAction::configure, 4012}},
      {{"/C:4012"}, {ScrAction::configure, 4012}},
      {{"/c", "4012"}, {ScrAction::configure, 4012}},
      // The largest handle a 64-bit Windows gives out fits in 32 bits.
      {{"/p", "4294967295"}, {ScrAction::preview, 4294967295u}},
  };
  for (const Case& c : cases) {
    // The arguments are joined only to name the failing row in the messages.
    std::string line;
    for (std::string_view argument : c.arguments)
      line.append(argument).append(" ");
    ScrParse parsed = parse(c.arguments);
    // Stops the test before an empty request is dereferenced on the next line.
    ASSERT_TRUE(parsed.request) << line << ": " << parsed.error;
    EXPECT_EQ(*parsed.request, c.expected) << line;
  }
}

TEST(ScrArguments, RefusesWithOneLineSayingWhatWasWrong) {
  struct Case {
    std::vector<std::string_view> arguments;
    // Only a part of the error has to match, so a row can give the telling words and leave out the
    // rest.
    const char* says;
  };
  // The handle limits meet the accepted table: 0 is refused, and 4294967296 is one more than the
  // largest value accepted there. Extra arguments are refused by name, together with the one they
  // follow.
  const Case cases[] = {
      {{"/x"}, "unknown argument \"/x\": expected /s, /p HWND, /c or nothing"},
      {{"s"}, "unknown argument \"s\""},
      {{"/"}, "unknown argument \"/\""},
      {{"/save"}, "unknown argument \"/save\""},
      {{"--s"}, "unknown argument \"--s\""},
      {{""}, "unknown argument \"\""},
      {{"/p"}, "/p needs the window to draw in: /p HWND"},
      {{"/p:"}, "\"\" after /p is not a window handle"},
      {{"/p", "window"}, "\"window\" after /p is not a window handle"},
      {{"/p", "0"}, "\"0\" after /p is not a window handle"},
      {{"/p", "-5"}, "\"-5\" after /p is not a window handle"},
      {{"/p", "4294967296"}, "\"4294967296\" after /p is not a window handle"},
      {{"/c:x1"}, "\"x1\" after /c is not a window handle"},
      {{"/s:12"}, "\"/s:12\": /s takes no window"},
      {{"/s", "12"}, "unexpected argument \"12\" after \"/s\""},
      {{"/p", "12", "/s"}, "unexpected argument \"/s\" after \"/p\""},
      {{"/p:12", "13"}, "unexpected argument \"13\" after \"/p:12\""},
  };
  for (const Case& c : cases) {
    ScrParse parsed = parse(c.arguments);
    EXPECT_FALSE(parsed.request) << c.says;
    EXPECT_NE(parsed.error.find(c.says), std::string::npos) << parsed.error;
    // A caller can print the error as a single line.
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
  }
}

TEST(ScrArguments, StoredSettingsTakeTheDaemonsValuesAndIgnoreOthers) {
  ScreensaverOptions stored = storedScreensaverSettings("2", "oval");
  // A plain number is a limited speed with that factor, so "2" gives 2.0 with the unlimited flag
  // off.
  EXPECT_EQ(stored.speed, (screen::SpeedSetting{false, 2.0}));
  EXPECT_EQ(stored.family, StartingFamily::oval);
  EXPECT_TRUE(storedScreensaverSettings("max", "rect").speed->unlimited);
  EXPECT_EQ(storedScreensaverSettings("", "rect").family, StartingFamily::rect);

  ScreensaverOptions never = storedScreensaverSettings("", "");
  EXPECT_FALSE(never.speed);
  EXPECT_EQ(never.family, StartingFamily::pixel);
  // Each word is judged by itself and neither is an error: the speed stays unset and the family
  // falls back to pixel.
  ScreensaverOptions damaged = storedScreensaverSettings("fast", "hexagon");
  EXPECT_FALSE(damaged.speed);
  EXPECT_EQ(damaged.family, StartingFamily::pixel);
  // Being a number is not enough: 1001 is refused as a speed and leaves it unset.
  EXPECT_FALSE(storedScreensaverSettings("1001", "").speed);
}

}  // namespace
}  // namespace kolra::app
