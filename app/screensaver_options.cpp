/*
 * Reads the screensaver's options and window ids. The parser goes through the arguments once,
 * strips the dashes from a name and, for a name that needs one, takes the next argument as its
 * value; the first bad argument ends it with a message and a status. An option given twice keeps
 * its last value. The window of the /p and /c switches is read by parseWindowId too, so both
 * command lines take the same numbers.
 */
#include "app/screensaver_options.h"

#include "host/os/shown_text.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace kolra::app {

namespace {

// What a message echoes of an argument: one line, cut short.
std::string shown(std::string_view text) {
  return os::shownText(text, 40);
}

struct FamilyName {
  std::string_view name;
  StartingFamily family;
};

constexpr FamilyName kFamilies[] = {
    {"pixel", StartingFamily::pixel},
    {"rect", StartingFamily::rect},
    {"oval", StartingFamily::oval},
};

}  // namespace

std::optional<unsigned long> parseWindowId(std::string_view text) {
  int base = 10;
  // A bare "0x" is too short to count as a prefix: it is read as decimal, stops at the x and is
  // refused.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  // from_chars takes no sign for unsigned values, so "-1" and "+1" stop at once.
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  // Reading into 64 bits lets 0x100000000 arrive whole and be refused here; a 32-bit unsigned long
  // would cut it to 0.
  if (value == 0 || value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<unsigned long>(value);
}

ScreensaverParse parseScreensaverOptions(std::span<const char* const> arguments) {
  ScreensaverOptions options;
  auto refuse = [](std::string line) { return ScreensaverParse{std::nullopt, std::move(line), 2}; };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    std::string_view name = argument;
    if (name.starts_with("--"))
      name.remove_prefix(2);
    else if (name.starts_with("-"))
      name.remove_prefix(1);
    else
      return refuse("unexpected argument \"" + shown(argument) + "\"");
    // No value is skipped for these two, so in "--window 5" the 5 is refused as an unexpected
    // argument.
    if (name == "root" || name == "window") continue;
    if (name != "speed" && name != "family" && name != "window-id")
      return refuse("unknown option " + shown(argument) +
                    " (options: --speed F, --family pixel|rect|oval, --root, --window, "
                    "--window-id ID)");
    if (i + 1 == arguments.size()) return refuse(shown(argument) + " needs a value");
    // Taken as the value whatever it looks like: "--family --root" is refused for its family.
    std::string_view value = arguments[++i];
    if (name == "speed") {
      std::string text(value);
      screen::SpeedParseResult speed = screen::parseSpeedSetting(text.c_str());
      if (!speed.setting) {
        char range[80];
        std::snprintf(range, sizeof range, "\": expected a speed factor from %g to %g, or \"max\"",
                      screen::kMinSpeed, screen::kMaxSpeed);
        return refuse(shown(argument) + " \"" + shown(value) + range);
      }
      options.speed = speed.setting;
    } else if (name == "family") {
      const FamilyName* found = nullptr;
      for (const FamilyName& row : kFamilies)
        if (row.name == value) found = &row;
      if (found == nullptr)
        return refuse(shown(argument) + " \"" + shown(value) + "\": expected pixel, rect or oval");
      options.family = found->family;
    } else {
      options.windowId = parseWindowId(value);
      if (!options.windowId) {
        ScreensaverParse refused =
            refuse(shown(argument) + " \"" + shown(value) + "\" is not a window id");
        refused.status = 1;
        return refused;
      }
    }
  }
  return {options, {}};
}

}  // namespace kolra::app
