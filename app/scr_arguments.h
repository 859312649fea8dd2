#pragma once

// What Windows asks of a screensaver (kolra.scr) on its command line:
//   /s          run: the full screen, until the user touches a key or the mouse
//   /p HWND     preview inside window HWND of the display settings (also /p:HWND)
//   /c          the settings dialog (also /c:HWND, owned by window HWND)
//   (nothing)   the settings dialog, as when the file is opened with "Configure"
// The letter may be upper or lower case and "-" may stand for "/", as callers write it
// either way. The settings the dialog stores are read back through the same words as the
// screensaver daemon's options (--speed, --family), so both take the same values.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/screensaver_options.h"

namespace kolra::app {

enum class ScrAction { run, preview, configure };

struct ScrRequest {
  ScrAction action = ScrAction::configure;
  std::optional<unsigned long> window;  // /p's window (always there), /c's owner (if given)
  friend bool operator==(const ScrRequest&, const ScrRequest&) = default;
};

struct ScrParse {
  std::optional<ScrRequest> request;
  std::string error;  // one line for the message box when `request` is empty
};

// The arguments after the program name.
ScrParse parseScrArguments(std::span<const std::string_view> arguments);

// The settings as stored (the speed as "1", "0.5", "max"..., the family as "pixel", "rect" or
// "oval"; empty for one never stored); a stored value that is not one of those is ignored.
ScreensaverOptions storedScreensaverSettings(std::string_view speed, std::string_view family);

}  // namespace kolra::app
