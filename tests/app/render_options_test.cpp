/*
 * Checks how command-line arguments become render options, and how text is escaped for one-line
 * messages. Argument lists go through parse(), whose result holds either the options or an error
 * text, and the tests look at one or the other. Refusal runs a single test body over a table of
 * bad argument lists, and shown() turns each list into its case name and its failure text. The
 * ShownText tests call os::shownText directly with single bytes, whole UTF-8 characters and length
 * limits. The last test closes the circle: renderArguments turns options back into arguments,
 * which are parsed once more.
 */
#include "app/render_options.h"

#include "host/os/shown_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/case_names.h"

namespace kolra::app {
namespace {

using screen::Key;

// The views own no text, so what they point to has to outlive the call. String literals do; the
// round-trip test at the end keeps its strings in `made` for this.
ParsedRenderOptions parse(std::vector<std::string_view> arguments) {
  return parseRenderOptions(arguments);
}

TEST(RenderOptions, DefaultsFollowTheContract) {
  // An empty list is refused for want of --steps, as the Refusal cases show, so the defaults are
  // read from a list that gives just the step count.
  auto parsed = parse({"--steps", "10"});
  // ASSERT, not EXPECT: the options are dereferenced next, and after a refusal there are none to
  // read.
  ASSERT_TRUE(parsed.options) << parsed.error;
  const RenderOptions& options = *parsed.options;
  EXPECT_FALSE(options.fullScreen);
  EXPECT_EQ(options.width, 640);
  EXPECT_EQ(options.height, 480);
  EXPECT_EQ(options.colours, 16);
  EXPECT_FALSE(options.noGraphics);
  EXPECT_EQ(options.steps, 10);
  EXPECT_TRUE(options.script.empty());
  EXPECT_FALSE(options.trace);
  EXPECT_FALSE(options.png);
}

TEST(RenderOptions, EveryOptionIsRead) {
  // 2147483647 is the largest step count taken, the top of a 32-bit int; 2147483648 is among the
  // refused values below.
  auto parsed = parse({"--fullscreen", "--size", "320x200", "--colours", "256", "--no-graphics",
                       "--steps", "2147483647", "--trace"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_TRUE(parsed.options->fullScreen);
  EXPECT_EQ(parsed.options->width, 320);
  EXPECT_EQ(parsed.options->height, 200);
  EXPECT_EQ(parsed.options->colours, 256);
  EXPECT_TRUE(parsed.options->noGraphics);
  EXPECT_EQ(parsed.options->steps, 2147483647);
  EXPECT_TRUE(parsed.options->trace);

  // The ends of the ranges: 0 steps and a side of 1 are valid, and so is a side of 32767. Refusal
  // has the values just outside, 0x480 and 640x32768.
  parsed = parse({"--steps", "0", "--png", "out.png", "--size", "1x32767"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->png, "out.png");
  EXPECT_EQ(parsed.options->width, 1);
  EXPECT_EQ(parsed.options->height, 32767);
}

// --option=value reads as --option value, also where the value holds '=' or is empty.
TEST(RenderOptions, AValueAfterAnEqualsSignIsTheSame) {
  // --fullscreen is there for the raw key event key:0x3B00, which a windowed script is refused.
  // --png=a=b.png splits into --png and a=b.png.
  auto joined = parse({"--fullscreen", "--size=320x200", "--colours=4", "--steps=7",
                       "--script=0:F5,1:key:0x3B00", "--png=a=b.png"});
  auto spaced = parse({"--fullscreen", "--size", "320x200", "--colours", "4", "--steps", "7",
                       "--script", "0:F5,1:key:0x3B00", "--png", "a=b.png"});
  ASSERT_TRUE(joined.options) << joined.error;
  ASSERT_TRUE(spaced.options) << spaced.error;
  EXPECT_EQ(*joined.options, *spaced.options);
  // The value is what follows the first '=', and the next argument is an argument again.
  joined = parse({"--steps=3", "--trace"});
  ASSERT_TRUE(joined.options) << joined.error;
  EXPECT_TRUE(joined.options->trace);
}

// A mistyped option is refused with the one meant, when one is close; others get none.
TEST(RenderOptions, AnUnknownOptionNamesTheNearestKnownOne) {
  // With --stpes=4 the hint has to come from the name alone, the attached value left out; -trace
  // is short of one dash.
  const std::pair<std::vector<std::string_view>, std::string_view> cases[] = {
      {{"--step", "5"}, "did you mean --steps?"},
      {{"--steps", "1", "--colors", "4"}, "did you mean --colours?"},
      {{"--steps", "1", "--full"}, "did you mean --fullscreen?"},
      {{"--steps", "1", "-trace"}, "did you mean --trace?"},
      {{"--steps", "1", "--nographics"}, "did you mean --no-graphics?"},
      {{"--stpes=4"}, "did you mean --steps?"},
      {{"--hepl"}, "did you mean --help?"},
  };
  for (const auto& [arguments, meant] : cases) {
    auto parsed = parse(arguments);
    EXPECT_NE(parsed.error.find(meant), std::string::npos) << parsed.error;
  }
  for (std::string_view far : {"--frobnicate", "--x", "-", "steps"}) {
    // The valid --steps in front makes sure that the list is not refused merely for lacking a step
    // count. The bare word steps gets no hint although its letters match an option.
    auto parsed = parse({"--steps", "1", far});
    EXPECT_FALSE(parsed.options) << far;
    EXPECT_EQ(parsed.error.find("did you mean"), std::string::npos) << parsed.error;
  }
}

TEST(RenderOptions, ScriptEventsAreReadAndOrderedByStep) {
  // Events of one step keep the order they were given in: 5:F5 stays before 5:Shift+F1, and 3:size
  // before 3:close. In size:0x32767 the 0x is no hexadecimal prefix: it means width 0, height
  // 32767. A script may ask for a width of 0, which --size refuses.
  auto parsed = parse({"--steps", "9", "--script",
                       "5:F5,0:menu:9,5:Shift+F1,3:size:0x32767,3:close,7:Ctrl+Alt+a,7:0,1:Esc"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  using Kind = ScriptEvent::Kind;
  // After step, kind, key and modifiers comes a number that depends on the kind: the 9 of menu:9
  // here, the code 0x4D00 of a raw key below. The last two are width and height, 0 unless the
  // event is a size.
  std::vector<ScriptEvent> expected = {
      {0, Kind::menu, Key::none, {}, 9, 0, 0},
      {1, Kind::key, Key::escape, {}, 0, 0, 0},
      {3, Kind::size, Key::none, {}, 0, 0, 32767},
      {3, Kind::close, Key::none, {}, 0, 0, 0},
      {5, Kind::key, Key::f5, {}, 0, 0, 0},
      {5, Kind::key, Key::f1, {.shift = true}, 0, 0, 0},
      {7, Kind::key, Key('a'), {.ctrl = true, .alt = true}, 0, 0, 0},
      {7, Kind::key, Key('0'), {}, 0, 0, 0},
  };
  EXPECT_EQ(parsed.options->script, expected);

  // A raw code is kept as written and its key is Key::none, also for the code 0x0000. Raw and
  // named keys may be mixed in one full-screen script.
  parsed = parse({"--fullscreen", "--steps", "1", "--script", "0:key:0x0000,1:key:0x4D00,1:Space"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  expected = {{0, Kind::rawKey, Key::none, {}, 0, 0, 0},
              {1, Kind::rawKey, Key::none, {}, 0x4D00, 0, 0},
              {1, Kind::key, Key::space, {}, 0, 0, 0}};
  EXPECT_EQ(parsed.options->script, expected);
}

// One case for Refusal. `named` is looked up as a substring of the message, so it can be an
// option's name or pin down a longer phrase.
struct BadArguments {
  std::vector<std::string_view> arguments;
  std::string_view named;  // what the message must name
};

// In a failure message and as the case's name: the arguments as given, control characters
// as \xNN so that a listing of the cases stays one line each.
std::string shown(const BadArguments& bad) {
  std::string text;
  for (std::string_view argument : bad.arguments) {
    if (!text.empty()) text += ' ';
    for (char c : argument) {
      // Unsigned before the shift: where char is signed, a byte from 0x80 up would be negative and
      // would index kHex out of range.
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0x20 && byte < 0x7F) {
        text += c;
      } else {
        constexpr char kHex[] = "0123456789abcdef";
        // The high four bits pick the first digit and the low four the second: 0x1b gives 1 and
        // 11, written \x1b.
        text += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
      }
    }
  }
  // The empty list gets words of its own, so that its failure text is not blank.
  return text.empty() ? "no arguments" : text;
}

// GoogleTest finds this function by its name and by the namespace of BadArguments, so it has to
// stay in that namespace; without it a failing case would be printed as raw bytes.
void PrintTo(const BadArguments& bad, std::ostream* out) {
  *out << '[' << shown(bad) << "] naming " << bad.named;
}

// Needs no set-up: the fixture lets each entry of the table run as a test of its own, which can
// fail without stopping the others.
class Refusal : public ::testing::TestWithParam<BadArguments> {};

// Named in one line that ends by saying where the usage is.
TEST_P(Refusal, NamesTheArgument) {
  auto parsed = parse(GetParam().arguments);
  EXPECT_FALSE(parsed.options);
  EXPECT_NE(parsed.error.find(GetParam().named), std::string::npos) << parsed.error;
  EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << "one line only";
  EXPECT_TRUE(parsed.error.ends_with("(kolra-render --help shows the usage)")) << parsed.error;
}

// Where a list carries a valid --steps, the refusal must be for something else in it. Several
// limits are tried one past their end: 257 colours, a side of 32768, menu 0 and 10. The mode
// decides which events a script may hold: raw key codes are refused in a window, while menu, size
// and close are refused in full screen.
INSTANTIATE_TEST_SUITE_P(
    Render, Refusal,
    ::testing::Values(
        BadArguments{{}, "--steps"}, BadArguments{{"--steps"}, "--steps"},
        BadArguments{{"--steps", "-1"}, "--steps"},
        BadArguments{{"--steps", "2147483648"}, "--steps"},
        BadArguments{{"--steps", "12a"}, "--steps"}, BadArguments{{"--steps", "+3"}, "--steps"},
        BadArguments{{"--steps", "1", "--frobnicate"}, "--frobnicate"},
        BadArguments{{"--steps", "1", "--size", "0x480"}, "--size"},
        BadArguments{{"--steps", "1", "--size", "640x32768"}, "--size"},
        BadArguments{{"--steps", "1", "--size", "640*480"}, "--size"},
        BadArguments{{"--steps", "1", "--size"}, "--size"},
        BadArguments{{"--steps", "1", "--colours", "0"}, "--colours"},
        BadArguments{{"--steps", "1", "--colours", "257"}, "--colours"},
        BadArguments{{"--steps", "1", "--png"}, "--png"},
        BadArguments{{"--steps", "1", "--script", "F1"}, "F1"},
        BadArguments{{"--steps", "1", "--script", "1:F13"}, "1:F13"},
        BadArguments{{"--steps", "1", "--script", "1:A"}, "1:A"},
        BadArguments{{"--steps", "1", "--script", "1:F1,"}, "--script"},
        BadArguments{{"--steps", "1", "--script", "x:F1"}, "x:F1"},
        BadArguments{{"--steps", "1", "--script", "2147483648:F1"}, "2147483648:F1"},
        BadArguments{{"--steps", "1", "--script", "1:menu:0"}, "1:menu:0"},
        BadArguments{{"--steps", "1", "--script", "1:menu:10"}, "1:menu:10"},
        BadArguments{{"--steps", "1", "--script", "1:size:32768x1"}, "1:size:32768x1"},
        BadArguments{{"--steps", "1", "--script", "1:key:0x3B00"}, "1:key:0x3B00"},
        BadArguments{{"--fullscreen", "--steps", "1", "--script", "1:menu:1"}, "1:menu:1"},
        BadArguments{{"--fullscreen", "--steps", "1", "--script", "1:size:5x5"}, "1:size:5x5"},
        BadArguments{{"--fullscreen", "--steps", "1", "--script", "1:close"}, "1:close"},
        BadArguments{{"--fullscreen", "--steps", "1", "--script", "1:key:0x12345"},
                     "1:key:0x12345"},
        BadArguments{{"--fullscreen", "--steps", "1", "--script", "1:key:3B00"}, "1:key:3B00"},
        BadArguments{{"--fullscreen", "--no-graphics", "--steps", "1", "--png", "a.png"}, "--png"},
        // A second value would win unchecked over the first.
        BadArguments{{"--steps", "1", "--steps", "2"}, "--steps"},
        BadArguments{{"--steps", "1", "--script", "0:nope", "--script", "0:F1"}, "--script"},
        BadArguments{{"--trace", "--steps", "1", "--trace"}, "--trace"},
        BadArguments{{"--steps", "1", "--png", "a.png", "--png", "b.png"}, "--png"},
        // Control characters are shown escaped, so the message stays one line.
        BadArguments{{"--steps", "1\n2"}, "1\\x0a2"},
        BadArguments{{"--steps", "1", "--script", "0:\x1b[31mF1"}, "0:\\x1b[31mF1"},
        BadArguments{{"--steps", "1", "--\r\x7f"}, "--\\x0d\\x7f"},
        // The value after '=' is checked as the one after a space; a flag takes none.
        BadArguments{{"--steps=-1"}, "--steps"}, BadArguments{{"--steps="}, "got ''"},
        BadArguments{{"--steps=1", "--size=640x"}, "--size"},
        BadArguments{{"--steps=1", "--png="}, "--png: missing value"},
        BadArguments{{"--steps=1", "--trace=yes"}, "--trace: takes no value"},
        BadArguments{{"--steps=1", "--steps=2"}, "given more than once"},
        BadArguments{{"--step", "5"}, "unknown argument '--step'"},
        BadArguments{{"--steps", "1", "--help=x"}, "unknown argument '--help=x'"}),
    [](const ::testing::TestParamInfo<BadArguments>& info) {
      // GoogleTest wants case names that are unique and made of letters, digits and underscores,
      // while the shown text has spaces and dashes; so it goes through caseName together with the
      // index.
      return testing::caseName(info.index, shown(info.param));
    });

TEST(ShownText, HoldsNoControlCharactersAndCutsAtItsLimit) {
  // Byte 0 is left out here; the next test, which goes through the single bytes from 0 to 255,
  // includes it.
  std::string every;
  for (int c = 1; c < 128; ++c)
    every += static_cast<char>(c);
  const std::string shown = os::shownText(every);
  for (char c : shown)
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(c);
  // With a single backslash, a name that really contains the four characters \x0a would look the
  // same as an escaped line break.
  EXPECT_EQ(os::shownText("a\\x0a"), "a\\\\x0a") << "a backslash is escaped too";
  EXPECT_EQ(os::shownText("caf\xc3\xa9.png"), "caf\xc3\xa9.png") << "UTF-8 stays as it is";
  // A limit cuts the text itself, before escaping, and says so.
  EXPECT_EQ(os::shownText("12345", 5), "12345");
  EXPECT_EQ(os::shownText("123456", 5), "12345...");
  // The limit of 2 takes the line break and the 2; escaping then makes them five characters, and
  // the dots stand for the four left out.
  EXPECT_EQ(os::shownText("\n23456", 2), "\\x0a2...");
}

// Every byte value alone: what a terminal could take as a control, and every byte that is not
// well-formed UTF-8 by itself, is \xHH; the rest is itself, the backslash doubled.
TEST(ShownText, EscapesEveryByteThatIsNoPrintableCharacter) {
  for (int value = 0; value < 256; ++value) {
    // Built from a count and a character, so that byte 0 gives a string of length one; as a C
    // string it would be empty.
    const std::string byte(1, static_cast<char>(value));
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", value);
    // The backslash is tested first because 0x5c lies in the printable range and would otherwise
    // be expected unchanged.
    const std::string expected = value == '\\'                   ? "\\\\"
                                 : value < 0x20 || value >= 0x7F ? std::string(escaped)
                                                                 : byte;
    EXPECT_EQ(os::shownText(byte), expected) << value;
  }
}

TEST(ShownText, KeepsWellFormedUtf8AndEscapesC1ControlsAndBrokenSequences) {
  // Some literals are split because a hexadecimal escape takes in as many hex digits as follow: in
  // one piece, \x9b31m would be read as the number 0x9b31, and \x80 would swallow the b. The C1
  // controls, c2 80 to c2 9f, are well-formed UTF-8 and yet escaped.
  const struct {
    const char* what;
    std::string_view text;
    std::string_view shown;
  } cases[] = {
      {"two bytes", "caf\xc3\xa9", "caf\xc3\xa9"},
      {"three bytes", "\xe2\x82\xac", "\xe2\x82\xac"},
      {"four bytes", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      {"the first character after the C1 controls", "\xc2\xa0", "\xc2\xa0"},
      {"the last character", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
      {"C1: the first", "\xc2\x80", "\\xc2\\x80"},
      {"C1: the control sequence introducer",
       "a\xc2\x9b"
       "31m",
       "a\\xc2\\x9b"
       "31m"},
      {"C1: the last", "\xc2\x9f", "\\xc2\\x9f"},
      {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
      {"an overlong three-byte form", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
      {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"a sequence cut short", "\xe2\x82.", "\\xe2\\x82."},
      {"a lone continuation byte",
       "a\x80"
       "b",
       "a\\x80"
       "b"},
      {"an escape sequence", "x\x1b[31m", "x\\x1b[31m"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(os::shownText(c.text), c.shown) << c.what;
  // A limit never cuts a character in two.
  EXPECT_EQ(os::shownText("a\xc3\xa9", 2), "a...");
  // The é takes two bytes. A limit of 2 has room for the a and half of it, so the é is dropped
  // whole; a limit of 3 takes in the entire text and adds no dots.
  EXPECT_EQ(os::shownText("a\xc3\xa9", 3), "a\xc3\xa9");
}

// The arguments made from parsed options parse back to the same options.
TEST(RenderOptions, ArgumentsMadeFromOptionsParseBackTheSame) {
  // Some scripts are out of order, so the arguments made need not match these word for word; the
  // options are what has to match. Fractions such as 0.3 and 999.99 check that numbers written out
  // read back to the same value.
  const std::vector<std::vector<std::string_view>> cases = {
      {"--steps", "0"},
      {"--steps", "9", "--size", "1x32767", "--trace", "--png", "x,y.png", "--script",
       "4:Shift+Ctrl+Alt+F12,0:menu:9,0:size:0x0,2:close,3:z,3:Alt+0,1:Esc"},
      {"--fullscreen", "--no-graphics", "--colours", "256", "--steps", "2147483647", "--script",
       "0:key:0x0000,7:key:0xffff,7:Space,1:Ctrl+Left"},
      {"--steps", "5", "--video", "a.mp4"},
      {"--video", "a.gif", "--fps", "7", "--speed", "0.3", "--seconds", "2.5", "--fullscreen"},
      {"--video", "b.mkv", "--speed", "999.99", "--seconds", "0.1"},
  };
  for (const auto& arguments : cases) {
    auto first = parse(arguments);
    ASSERT_TRUE(first.options) << first.error;
    std::vector<std::string> made = renderArguments(*first.options);
    // These views point into `made`, which therefore must not change until the second parse is
    // done.
    std::vector<std::string_view> again(made.begin(), made.end());
    auto second = parse(again);
    ASSERT_TRUE(second.options) << second.error;
    EXPECT_EQ(*second.options, *first.options);
    // A second round yields the same words, so the written form is settled after one pass.
    EXPECT_EQ(renderArguments(*second.options), made);
  }
}

}  // namespace
}  // namespace kolra::app
