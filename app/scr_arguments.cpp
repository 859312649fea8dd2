/*
 * Turns a screensaver's command line into a request, and stored settings into options. The first
 * argument is looked up in a table of switches, the window comes from that argument or the next
 * one, and anything left over is refused. A refusal fills `error` and leaves `request` empty.
 * Stored values go through the daemon's own option parser, one at a time.
 */
#include "app/scr_arguments.h"

#include <vector>

#include "host/os/shown_text.h"

namespace kolra::app {
namespace {

constexpr std::string_view kForms = "expected /s, /p HWND, /c or nothing";

struct Switch {
  char letter;
  ScrAction action;
  bool needsWindow;  // the window must follow
  bool takesWindow;  // a window may follow
};

constexpr Switch kSwitches[] = {
    {'s', ScrAction::run, false, false},
    {'p', ScrAction::preview, true, true},
    {'c', ScrAction::configure, false, true},
};

// Built by appending: GCC 12 warns wrongly (-Wrestrict) about a literal + a temporary string.
std::string quoted(std::string_view text) {
  std::string shown(1, '"');
  shown.append(os::shownText(text, 40)).push_back('"');
  return shown;
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

ScrParse parseScrArguments(std::span<const std::string_view> arguments) {
  ScrParse parsed;
  if (arguments.empty()) {
    parsed.request = ScrRequest{};
    return parsed;
  }
  const std::string_view first = arguments[0];
  const Switch* found = nullptr;
  // The letter must stand alone or before a colon: "/s" and "/p:12" are looked up, while "/save"
  // is refused as unknown.
  if (first.size() >= 2 && (first[0] == '/' || first[0] == '-') &&
      (first.size() == 2 || first[2] == ':')) {
    for (const Switch& candidate : kSwitches)
      if (candidate.letter == lower(first[1])) found = &candidate;
  }
  if (found == nullptr) {
    parsed.error = "unknown argument " + quoted(first) + ": " + std::string(kForms);
    return parsed;
  }
  const std::string shownSwitch{'/', found->letter};
  // The window is after the colon of /p:HWND, or the next argument.
  std::optional<std::string_view> windowText;
  // Counts the arguments consumed: 1 for "/p:12", 2 for "/p 12". Whatever follows them is refused
  // below.
  std::size_t used = 1;
  if (first.size() > 2) {
    // "/p:" gives an empty text here, not an absent one, so it is refused as a bad handle and not
    // as a missing window.
    windowText = first.substr(3);
  } else if (found->takesWindow && arguments.size() > 1) {
    windowText = arguments[1];
    used = 2;
  }
  if (!found->takesWindow && first.size() > 2) {
    parsed.error = quoted(first) + ": " + shownSwitch + " takes no window";
    return parsed;
  }
  if (found->needsWindow && !windowText) {
    parsed.error = shownSwitch + " needs the window to draw in: " + shownSwitch + " HWND";
    return parsed;
  }
  ScrRequest request{found->action, std::nullopt};
  if (windowText) {
    request.window = parseWindowId(*windowText);
    if (!request.window) {
      parsed.error = quoted(*windowText) + " after " + shownSwitch + " is not a window handle";
      return parsed;
    }
  }
  if (arguments.size() > used) {
    parsed.error = "unexpected argument " + quoted(arguments[used]) + " after " + quoted(first) +
                   ": " + std::string(kForms);
    return parsed;
  }
  parsed.request = request;
  return parsed;
}

ScreensaverOptions storedScreensaverSettings(std::string_view speed, std::string_view family) {
  ScreensaverOptions settings;
  // The option parser takes C strings, and a view need not end in a null, hence the copies.
  const std::string speedText(speed);
  const std::string familyText(family);
  // Each value is parsed on its own, because one bad value empties the whole result: a bad speed
  // must not lose a good family.
  if (!speed.empty()) {
    const char* arguments[] = {"--speed", speedText.c_str()};
    if (ScreensaverParse parsed = parseScreensaverOptions(arguments); parsed.options)
      settings.speed = parsed.options->speed;
  }
  if (!family.empty()) {
    const char* arguments[] = {"--family", familyText.c_str()};
    if (ScreensaverParse parsed = parseScreensaverOptions(arguments); parsed.options)
      settings.family = parsed.options->family;
  }
  return settings;
}

}  // namespace kolra::app
