/*
 * Turns the command line of kolra-render into RenderOptions, and turns such options back into
 * arguments. Parsing goes over the arguments once, checking each value by itself, and only then
 * tests the rules that join several options, so their order on the line does not matter. The
 * script stays plain text until that second stage, where it is split into events and sorted by
 * step. The small parsers return an empty optional for bad input and leave the option's message to
 * their caller; the first error ends the whole parse. A change to what one direction accepts or
 * writes has to be matched in the other.
 */
#include "app/render_options.h"

#include "host/os/shown_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace kolra::app {
namespace {

using screen::Key;

// Bounds --steps and the step of a script event alike, and serves as the step count of a --seconds
// run. The error messages and the usage text spell the number out, so they change with it.
constexpr std::int64_t kMaxStep = std::numeric_limits<std::int32_t>::max();

struct Failure {
  std::string message;
};

// A whole decimal number within [low, high], nothing else.
std::optional<std::int64_t> parseNumber(std::string_view text, std::int64_t low,
                                        std::int64_t high) {
  // The empty test must come first, since front() needs a character. from_chars would take a minus
  // sign, and "-0" would then pass a range that starts at 0.
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for 64 bits comes back as an error, and an end short of the text means
  // something follows the digits, as in "12x".
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// "WxH" with both parts within [low, high].
std::optional<std::pair<int, int>> parseSize(std::string_view text, int low, int high) {
  // Splits at the first 'x', so "640x480x2" leaves "480x2" as the height, which parseNumber()
  // refuses. A missing part is empty and is refused in the same way; a capital X does not count as
  // the cross.
  auto cross = text.find('x');
  if (cross == std::string_view::npos) return std::nullopt;
  auto width = parseNumber(text.substr(0, cross), low, high);
  auto height = parseNumber(text.substr(cross + 1), low, high);
  if (!width || !height) return std::nullopt;
  return std::pair{static_cast<int>(*width), static_cast<int>(*height)};
}

struct NamedKey {
  std::string_view name;
  Key key;
};

// Read in both directions, by parseKeyName() and by keyName(), so that a key written out is read
// back as the same key. Names match exactly, case included.
constexpr NamedKey kNamedKeys[] = {
    {"F1", Key::f1},       {"F2", Key::f2},       {"F3", Key::f3},       {"F4", Key::f4},
    {"F5", Key::f5},       {"F6", Key::f6},       {"F7", Key::f7},       {"F8", Key::f8},
    {"F9", Key::f9},       {"F10", Key::f10},     {"F11", Key::f11},     {"F12", Key::f12},
    {"Space", Key::space}, {"Esc", Key::escape},  {"Enter", Key::enter}, {"Tab", Key::tab},
    {"Left", Key::left},   {"Right", Key::right}, {"Up", Key::up},       {"Down", Key::down},
};

std::optional<Key> parseKeyName(std::string_view name) {
  for (const NamedKey& named : kNamedKeys)
    if (named.name == name) return named.key;
  // These keys have no table entry: the Key value is the character's own code, which keyName()
  // relies on when it casts back. Capital letters are refused; a shifted letter is written
  // "Shift+a".
  if (name.size() == 1 &&
      ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9')))
    return static_cast<Key>(name[0]);
  return std::nullopt;
}

// One "K:EVENT" item, or a message saying what is wrong with it.
std::optional<ScriptEvent> parseItem(std::string_view item, bool fullScreen, std::string& error) {
  // Gives back std::nullopt, so each check below can set the message and leave in one statement.
  auto bad = [&](std::string_view why) {
    error = "--script: bad event '" + os::shownText(item) + "': " + std::string(why);
    return std::nullopt;
  };
  // Only the first colon parts the step from the event: "5:menu:2" is step 5 with the event
  // "menu:2", whose own colon is left for the tests below.
  auto colon = item.find(':');
  if (colon == std::string_view::npos) return bad("expected K:EVENT");
  auto step = parseNumber(item.substr(0, colon), 0, kMaxStep);
  if (!step) return bad("the step must be a whole number from 0 to 2147483647");
  std::string_view event = item.substr(colon + 1);

  ScriptEvent result;
  result.step = *step;
  if (event.starts_with("key:")) {
    if (!fullScreen) return bad("raw key words exist only in the full-screen build");
    std::string_view hex = event.substr(4);
    if (!hex.starts_with("0x") && !hex.starts_with("0X")) return bad("expected key:0xHHHH");
    hex.remove_prefix(2);
    unsigned word = 0;
    auto [end, failure] = std::from_chars(hex.data(), hex.data() + hex.size(), word, 16);
    // At most four digits keep the word within 16 bits, so the cast to int cannot overflow:
    // "0xFFFF" gives 65535. Shorter words are accepted, and the end test refuses anything that is
    // not a hexadecimal digit.
    if (hex.empty() || hex.size() > 4 || failure != std::errc{} || end != hex.data() + hex.size())
      return bad("expected key:0xHHHH");
    result.kind = ScriptEvent::Kind::rawKey;
    result.value = static_cast<int>(word);
    return result;
  }
  if (event.starts_with("menu:")) {
    if (fullScreen) return bad("the full-screen build has no menu");
    auto button = parseNumber(event.substr(5), 1, 9);
    if (!button) return bad("the menu button must be 1 to 9");
    result.kind = ScriptEvent::Kind::menu;
    result.value = static_cast<int>(*button);
    return result;
  }
  if (event.starts_with("size:")) {
    if (fullScreen) return bad("the full-screen build has no window to resize");
    // Zero is allowed here, unlike in --size, so a script can shrink the window to nothing.
    auto size = parseSize(event.substr(5), 0, 32767);
    if (!size) return bad("expected size:WxH with W and H from 0 to 32767");
    result.kind = ScriptEvent::Kind::size;
    result.width = size->first;
    result.height = size->second;
    return result;
  }
  if (event == "close") {
    if (fullScreen) return bad("the full-screen build has no window to close");
    result.kind = ScriptEvent::Kind::close;
    return result;
  }

  // Whatever matched none of the forms above is taken for a key press, which is why a misspelt
  // event ends in "unknown event".
  result.kind = ScriptEvent::Kind::key;
  // Strips modifiers from the front in whatever order they come. Each is taken once, so the loop
  // ends after three rounds at the latest; in "Shift+Shift+a" the second "Shift+" stays in the
  // name and parseKeyName() refuses it.
  for (;;) {
    if (event.starts_with("Shift+") && !result.modifiers.shift) {
      result.modifiers.shift = true;
      event.remove_prefix(6);
    } else if (event.starts_with("Ctrl+") && !result.modifiers.ctrl) {
      result.modifiers.ctrl = true;
      event.remove_prefix(5);
    } else if (event.starts_with("Alt+") && !result.modifiers.alt) {
      result.modifiers.alt = true;
      event.remove_prefix(4);
    } else {
      break;
    }
  }
  auto key = parseKeyName(event);
  if (!key) return bad("unknown event");
  result.key = *key;
  return result;
}

// An option has to be listed here as well as handled in parseRenderOptions(): the test for
// repeats, the later question whether an option was given, and the suggestions for mistyped names
// all depend on this table. --help is left out, so it may be repeated.
constexpr std::string_view kOptionNames[] = {
    "--fullscreen", "--no-graphics", "--trace", "--size", "--colours", "--steps",
    "--script",     "--png",         "--video", "--fps",  "--speed",   "--seconds"};
// The options of kOptionNames that take no value; every other one takes one, as the next
// argument or after '=' in the same one.
constexpr std::string_view kFlagNames[] = {"--fullscreen", "--no-graphics", "--trace"};

bool isOption(std::string_view name) {
  return std::find(std::begin(kOptionNames), std::end(kOptionNames), name) !=
         std::end(kOptionNames);
}

bool isFlag(std::string_view name) {
  return std::find(std::begin(kFlagNames), std::end(kFlagNames), name) != std::end(kFlagNames);
}

// Edits (insertions, deletions, substitutions, swaps of neighbours) between two names.
std::size_t editDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the number of edits between the first i characters of a and the first j of b.
  // Against an empty name that is the length of the other one, which fills the first column and
  // row.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i)
    d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j)
    d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // Two neighbours that changed places cost one edit on top of the names before them.
      // "--setps" is thus one edit from "--steps", where two substitutions would make it two.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

// The known option a mistyped one most likely meant: the one that it begins (--full), or
// the nearest within two edits (--step, --colors, -steps), else none.
std::optional<std::string_view> nearestOption(std::string_view name) {
  std::vector<std::string_view> known(std::begin(kOptionNames), std::end(kOptionNames));
  known.push_back("--help");
  std::optional<std::string_view> begun;
  int begunCount = 0;
  // Shorter beginnings say too little to go by: "--" alone would begin every option. Four
  // characters are the two dashes and two letters, such as "--fu".
  if (name.size() >= 4)
    for (std::string_view option : known)
      if (option.starts_with(name)) {
        begun = option;
        ++begunCount;
      }
  // A beginning counts only if it fits a single option; otherwise the edit distance decides.
  if (begunCount == 1) return begun;
  std::optional<std::string_view> nearest;
  // Starting at 3 lets through distances of up to 2. The comparison below is strict, so of two
  // equally near options the earlier one in the list is kept.
  std::size_t best = 3;
  for (std::string_view option : known) {
    const std::size_t distance = editDistance(name, option);
    if (distance < best) {
      best = distance;
      nearest = option;
    }
  }
  return nearest;
}

// The longest clip --seconds asks for: a day.
constexpr double kMaxSeconds = 86400;

// A decimal number of seconds, more than 0 and at most kMaxSeconds.
std::optional<double> parseSeconds(std::string_view text) {
  // Digits with at most one decimal point, read in the C locale's terms.
  std::size_t points = 0;
  std::size_t digits = 0;
  for (char c : text) {
    if (c == '.')
      ++points;
    else if (c >= '0' && c <= '9')
      ++digits;
    else
      return std::nullopt;
  }
  // At least one digit is needed, so "." fails while ".5" and "5." pass. The loop has already
  // refused signs, exponents and words such as "inf", which strtod would accept.
  if (digits == 0 || points > 1 || text.size() > 32) return std::nullopt;
  // strtod needs a terminated string, which a view does not promise, hence the copy.
  const double value = std::strtod(std::string(text).c_str(), nullptr);
  if (!(value > 0) || value > kMaxSeconds) return std::nullopt;
  return value;
}

// The inverse of parseKeyName(): a key outside the table is written as the character its value
// stands for, which holds for the letters and digits that function lets through.
std::string keyName(Key key) {
  for (const NamedKey& named : kNamedKeys)
    if (named.key == key) return std::string(named.name);
  return std::string(1, static_cast<char>(key));
}

// Splits the text at commas and gives up on the whole script at the first bad item. The result is
// ordered by step, whatever the order given: "5:a,0:b,5:c" becomes b at step 0, then a and c at
// step 5.
std::optional<std::vector<ScriptEvent>> parseScript(std::string_view text, bool fullScreen,
                                                    std::string& error) {
  std::vector<ScriptEvent> events;
  std::size_t start = 0;
  for (;;) {
    // Without a further comma the item runs to the end of the text and is the last. An empty
    // script or a trailing comma therefore still yields one empty item, which parseItem() refuses
    // for its missing colon.
    std::size_t comma = text.find(',', start);
    std::string_view item =
        text.substr(start, comma == std::string_view::npos ? comma : comma - start);
    auto event = parseItem(item, fullScreen, error);
    if (!event) return std::nullopt;
    events.push_back(*event);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Events of one step keep the order in which they were given.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.step < b.step; });
  return events;
}

}  // namespace

// Rounds to the nearest whole frame, so a very short clip can come to none: 0.01 s at 30 frames a
// second is 0.3 and gives 0, while 0.02 s is 0.6 and gives 1. The parser refuses the first case,
// and RenderClip takes its frame total from the same function, so the two agree.
std::int64_t clipFrames(double seconds, int fps) {
  return static_cast<std::int64_t>(std::llround(seconds * fps));
}

// Writes the options in the form parseRenderOptions() reads, with values such as the size and
// colours spelt out even where they are the defaults. Options that the parser takes only in
// company, such as --fps, are written only in that company.
std::vector<std::string> renderArguments(const RenderOptions& options) {
  std::vector<std::string> arguments;
  if (options.fullScreen) arguments.emplace_back("--fullscreen");
  arguments.insert(arguments.end(), {"--size", std::to_string(options.width) + "x" +
                                                   std::to_string(options.height)});
  arguments.insert(arguments.end(), {"--colours", std::to_string(options.colours)});
  if (options.noGraphics) arguments.emplace_back("--no-graphics");
  arguments.insert(arguments.end(), {"--steps", std::to_string(options.steps)});
  // An empty script is left out altogether, because the parser refuses an empty value.
  if (!options.script.empty()) {
    std::string text;
    for (const ScriptEvent& event : options.script) {
      // Each item adds at least its step and a colon, so the text is empty only before the first
      // one and no comma leads the list.
      if (!text.empty()) text += ',';
      text += std::to_string(event.step) + ":";
      switch (event.kind) {
        case ScriptEvent::Kind::key:
          // The parser takes the modifiers in any order; here they have a fixed one, so equal
          // events give equal text.
          if (event.modifiers.shift) text += "Shift+";
          if (event.modifiers.ctrl) text += "Ctrl+";
          if (event.modifiers.alt) text += "Alt+";
          text += keyName(event.key);
          break;
        case ScriptEvent::Kind::rawKey: {
          char word[16];
          // Pads to the four digits of the usage text: 255 becomes "key:0x00FF".
          std::snprintf(word, sizeof word, "key:0x%04X", static_cast<unsigned>(event.value));
          text += word;
          break;
        }
        case ScriptEvent::Kind::menu:
          text += "menu:" + std::to_string(event.value);
          break;
        case ScriptEvent::Kind::size:
          text += "size:" + std::to_string(event.width) + "x" + std::to_string(event.height);
          break;
        case ScriptEvent::Kind::close:
          text += "close";
          break;
      }
    }
    arguments.insert(arguments.end(), {"--script", text});
  }
  if (options.trace) arguments.emplace_back("--trace");
  if (options.png) arguments.insert(arguments.end(), {"--png", *options.png});
  if (options.video) {
    // --fps and --speed stay inside this branch, since the parser refuses them without --video.
    arguments.insert(arguments.end(), {"--video", *options.video});
    arguments.insert(arguments.end(), {"--fps", std::to_string(options.fps)});
    char factor[32];
    // Seventeen significant digits are enough for a double to be read back as exactly the same
    // value.
    std::snprintf(factor, sizeof factor, "%.17g", options.speed.factor);
    arguments.insert(arguments.end(), {"--speed", factor});
    if (options.seconds) {
      char seconds[32];
      // parseSeconds() knows no exponents, and %g writes none for values the parser has let
      // through: a clip of one frame needs at least 0.5 / 120, about 0.0042 s, and %g changes form
      // only below 0.0001. The text also stays within the 32 characters that function allows.
      std::snprintf(seconds, sizeof seconds, "%.17g", *options.seconds);
      // The steps were the parser's own stand-in for "until the clip is done".
      arguments.erase(std::find(arguments.begin(), arguments.end(), "--steps"),
                      std::find(arguments.begin(), arguments.end(), "--steps") + 2);
      // The parser refuses --steps beside --seconds, which is why the pair had to go. The search
      // runs from the front and meets the option itself, as the file names, one of which could
      // read "--steps", stand further back.
      arguments.insert(arguments.end(), {"--seconds", seconds});
    }
  }
  return arguments;
}

// The limits quoted in this text are written by hand and repeat those in the parsers, so a changed
// range has to be changed here too.
std::string_view renderUsage() {
  return "usage: kolra-render [--fullscreen] [--size WxH] [--colours N] [--no-graphics]\n"
         "                    --steps N [--script EVENTS] [--trace] [--png FILE]\n"
         "                    [--video FILE [--fps N] [--speed F] [--seconds S]]\n"
         "\n"
         "Runs kolra's windowed build (or with --fullscreen its full-screen build) without a\n"
         "display for N animation steps, then writes the final picture and the drawing calls.\n"
         "\n"
         "  --fullscreen     the full-screen build\n"
         "  --size WxH       client area (windowed) or graphics mode (full-screen), 1 to 32767;\n"
         "                   default 640x480\n"
         "  --colours N      full-screen: colours of the graphics mode, 1 to 256; default 16\n"
         "  --no-graphics    full-screen: no graphics mode; every call is made, nothing drawn\n"
         "  --steps N        end after N steps, 0 to 2147483647 (required, but for --seconds)\n"
         "  --script EVENTS  user events, below\n"
         "  --trace          print every drawing call on standard output, below\n"
         "  --png FILE       write the final picture: the client area, or the whole screen in\n"
         "                   its palette colours; written completely or not at all, and only\n"
         "                   in place of a regular file (a symbolic link is followed)\n"
         "  --video FILE     write a clip of the run as a screen at the emulated pace shows it,\n"
         "                   the picture as --png has it, under the same rules as --png; the\n"
         "                   format follows the name: .mp4 H.264 (4:2:0, for browsers and\n"
         "                   phones), .webm VP9 (4:2:0), .mkv FFV1 (lossless), .gif (a palette\n"
         "                   of the picture's own colours, exact up to 256); an odd size gets\n"
         "                   a black column or row added for .mp4 and .webm. A progress line\n"
         "                   shows on standard error when it is a terminal\n"
         "  --fps N          frames a second of emulated time, 1 to 120; default 30\n"
         "  --speed F        the emulated machine's speed as KOLRA_SPEED gives it, 0.01 to\n"
         "                   1000 (not max); default 1\n"
         "  --seconds S      with --video, in place of --steps: end after S seconds of\n"
         "                   emulated time (S x N frames), up to 86400\n"
         "  --help, -h       print this and end\n"
         "An option's value may also follow it after '=': --steps=5000.\n"
         "\n"
         "EVENTS: K:EVENT items separated by commas, each delivered after step K (0: before the\n"
         "first step), those of one step in the order given. EVENT is\n"
         "  KEY              a key press: F1 ... F12, Space, Esc, Enter, Tab, Left, Right, Up,\n"
         "                   Down, a ... z or 0 ... 9, each also after Shift+, Ctrl+ or Alt+\n"
         "  menu:B           windowed: a click on menu button B, 1 ... 9 from the left\n"
         "  size:WxH         windowed: the client area resized to W x H, 0 to 32767\n"
         "  close            windowed: the window closed\n"
         "  key:0xHHHH       full-screen: that raw keyboard word\n"
         "\n"
         "Trace lines, logical coordinates with the origin at the centre; COLOUR is #rrggbb\n"
         "(windowed) or a palette index (full-screen):\n"
         "  title TEXT | pixel X Y COLOUR | rect X1 Y1 X2 Y2 COLOUR | ellipse X1 Y1 X2 Y2 COLOUR\n"
         "\n"
         "Exit status: 0 after a normal run; 1 when the run fails (the picture, the clip or\n"
         "the trace cannot be written, or the picture held in memory); 2 for a bad argument,\n"
         "before anything runs: an unknown or repeated option, a bad value, or a --png or\n"
         "--video target that is not a regular file, has an unknown extension or cannot be\n"
         "made.\n"
         "\n"
         "A 10-second clip: kolra-render --seconds 10 --script 0:F6,0:F2 --video enlace.mp4\n"
         "Example: kolra-render --steps 5000 --script 0:F6,0:F2 --png enlace.png\n";
}

// Leaves at the first error, with the pointer to the help text added to its message;
// parsed.options is assigned only after every check has passed. A --help ends the parse where it
// stands: an error before it is still reported, but nothing after it is looked at.
ParsedRenderOptions parseRenderOptions(std::span<const std::string_view> arguments) {
  ParsedRenderOptions parsed;
  RenderOptions options;
  bool haveSteps = false;
  std::optional<std::string_view> script;
  // Each option may be given once: a second value would silently win over the first, which
  // was then never even checked.
  std::vector<std::string_view> seen;

  auto fail = [&](std::string message) {
    parsed.error = std::move(message) + std::string(kRenderHelpPointer);
    return parsed;
  };

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view given = arguments[i];
    std::string_view argument = given;
    // --option=value is --option value in one argument.
    std::optional<std::string_view> joined;
    // Only the first '=' splits, so "--png=a=b.png" names the file "a=b.png". Arguments that do
    // not begin with two dashes are left whole.
    if (const auto equals = argument.find('=');
        argument.starts_with("--") && equals != std::string_view::npos) {
      joined = argument.substr(equals + 1);
      argument = argument.substr(0, equals);
    }
    // Takes the joined value, or else the next argument, and moves i past it so that the loop does
    // not read it as an option. A second call for the same option would swallow one argument more.
    // The next argument is taken even if it begins with a dash: "--png --trace" names a file
    // "--trace".
    auto value = [&]() -> std::optional<std::string_view> {
      if (joined) return joined;
      if (i + 1 >= arguments.size()) return std::nullopt;
      return arguments[++i];
    };
    // With a joined value, as in "--help=x", this is no request for help and ends as an unknown
    // argument.
    if ((argument == "--help" || argument == "-h") && !joined) {
      parsed.help = true;
      return parsed;
    }
    if (isOption(argument)) {
      if (joined && isFlag(argument))
        return fail(std::string(argument) + ": takes no value, got '" + os::shownText(given) + "'");
      if (std::find(seen.begin(), seen.end(), argument) != seen.end())
        return fail(os::shownText(argument) + ": given more than once");
      // Recorded before the value is read, and under the bare name, so "--steps=5" and "--steps 5"
      // count as the same option.
      seen.push_back(argument);
    }
    if (argument == "--fullscreen") {
      options.fullScreen = true;
    } else if (argument == "--no-graphics") {
      options.noGraphics = true;
    } else if (argument == "--trace") {
      options.trace = true;
    } else if (argument == "--size") {
      auto text = value();
      if (!text) return fail("--size: missing value WxH");
      auto size = parseSize(*text, 1, 32767);
      if (!size)
        return fail("--size: expected WxH with W and H from 1 to 32767, got '" +
                    os::shownText(*text) + "'");
      options.width = size->first;
      options.height = size->second;
    } else if (argument == "--colours") {
      auto text = value();
      if (!text) return fail("--colours: missing value N");
      auto colours = parseNumber(*text, 1, 256);
      if (!colours)
        return fail("--colours: expected a number from 1 to 256, got '" + os::shownText(*text) +
                    "'");
      options.colours = static_cast<int>(*colours);
    } else if (argument == "--steps") {
      auto text = value();
      if (!text) return fail("--steps: missing value N");
      auto steps = parseNumber(*text, 0, kMaxStep);
      if (!steps)
        return fail("--steps: expected a number from 0 to 2147483647, got '" +
                    os::shownText(*text) + "'");
      options.steps = *steps;
      haveSteps = true;
    } else if (argument == "--script") {
      auto text = value();
      if (!text) return fail("--script: missing value EVENTS");
      script = *text;
    } else if (argument == "--png") {
      auto text = value();
      // "--png=" does give a value, but an empty one, and an empty path is reported here as
      // missing.
      if (!text || text->empty()) return fail("--png: missing value FILE");
      options.png = std::string(*text);
    } else if (argument == "--video") {
      auto text = value();
      if (!text || text->empty()) return fail("--video: missing value FILE");
      options.video = std::string(*text);
    } else if (argument == "--fps") {
      auto text = value();
      if (!text) return fail("--fps: missing value N");
      auto fps = parseNumber(*text, 1, 120);
      if (!fps)
        return fail("--fps: expected a number from 1 to 120, got '" + os::shownText(*text) + "'");
      options.fps = static_cast<int>(*fps);
    } else if (argument == "--speed") {
      auto text = value();
      if (!text) return fail("--speed: missing value F");
      // A C string ends at its first NUL, so "2", a NUL and more text would be read as plain 2.
      // Such a value is kept from the parser.
      const std::string copy(*text);
      screen::SpeedParseResult speed = copy.find('\0') == std::string::npos
                                           ? screen::parseSpeedSetting(copy.c_str())
                                           : screen::SpeedParseResult{};
      if (!speed.setting)
        return fail("--speed: expected a factor from 0.01 to 1000, got '" + os::shownText(*text) +
                    "'");
      // Without a pace the whole run would fall into the first frame.
      if (speed.setting->unlimited)
        return fail("--speed: a clip needs a pace; 'max' has none, give a factor");
      options.speed = *speed.setting;
    } else if (argument == "--seconds") {
      auto text = value();
      if (!text) return fail("--seconds: missing value S");
      auto seconds = parseSeconds(*text);
      if (!seconds)
        return fail("--seconds: expected a number of seconds above 0 and up to 86400, got '" +
                    os::shownText(*text) + "'");
      options.seconds = *seconds;
    } else {
      std::string message = "unknown argument '" + os::shownText(given) + "'";
      // The suggestion goes by the name without its joined value, so "--step=5" is compared as
      // "--step", while the message shows the argument as given. Words without a leading dash get
      // no suggestion.
      if (argument.starts_with("-"))
        if (const auto meant = nearestOption(argument))
          message += "; did you mean " + std::string(*meant) + "?";
      return fail(message);
    }
  }
  auto given = [&](std::string_view name) {
    return std::find(seen.begin(), seen.end(), name) != seen.end();
  };
  // Asks whether the option was given and not what its value is, since --fps and --speed have
  // defaults that look like any given value. Coming after the loop, the test allows --fps to stand
  // before --video.
  for (std::string_view name : {"--fps", "--speed", "--seconds"})
    if (given(name) && !options.video)
      return fail(std::string(name) + ": only with --video, which makes a clip");
  if (options.seconds) {
    if (haveSteps) return fail("--seconds: give --steps or --seconds, not both");
    // The frame rate is final only now, wherever --fps stood on the line.
    if (clipFrames(*options.seconds, options.fps) < 1)
      return fail("--seconds: too short for one frame at " + std::to_string(options.fps) +
                  " frames a second");
    // The clip ends the run; the steps only bound it.
    options.steps = kMaxStep;
    // Lets the run pass the next check, which wants to know how long it is to be.
    haveSteps = true;
  }
  if (!haveSteps)
    return fail(arguments.empty() ? "nothing to do: --steps N, the steps to run, is required"
                : options.video   ? "--steps or --seconds, how long to run, is required"
                                  : "--steps N, the steps to run, is required");
  // The script is read once the build is known, since which events are allowed depends on it.
  if (script) {
    std::string error;
    auto events = parseScript(*script, options.fullScreen, error);
    if (!events) return fail(error);
    options.script = std::move(*events);
  }
  // --no-graphics matters only to the full-screen build, so a windowed run that has it may still
  // write its picture.
  if (options.png && options.fullScreen && options.noGraphics)
    return fail("--png: without a graphics mode there is no picture to write");
  if (options.video && options.fullScreen && options.noGraphics)
    return fail("--video: without a graphics mode there is no picture to record");
  // RenderClip::begin() hands the encoder one width and height for the whole clip. The events
  // exist only after parseScript(), so this check has to follow it.
  if (options.video)
    for (const ScriptEvent& event : options.script)
      if (event.kind == ScriptEvent::Kind::size)
        return fail("--video: a clip keeps one size; the script cannot resize the window");
  parsed.options = std::move(options);
  return parsed;
}

}  // namespace kolra::app
