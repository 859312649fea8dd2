#pragma once

// The command line of the screensaver build. A screensaver daemon starts kolra with the
// window to draw on in XSCREENSAVER_WINDOW and with the options its settings dialog wrote
// (kolra.xml): the speed and the starting family. Options are taken with one dash or two,
// as the daemon writes them either way; the daemon's own --root and --window change nothing
// here, and --window-id names the window as the dialog's preview does.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/screen/pacing/pacer.h"

namespace kolra::app {

enum class StartingFamily { pixel, rect, oval };

struct ScreensaverOptions {
  std::optional<screen::SpeedSetting> speed;  // --speed; otherwise as for the other builds
  StartingFamily family = StartingFamily::pixel;
  std::optional<unsigned long> windowId;  // --window-id; otherwise XSCREENSAVER_WINDOW
};

struct ScreensaverParse {
  std::optional<ScreensaverOptions> options;
  std::string error;  // one line for standard error when `options` is empty
  // The status to end with then: 2 for a bad option, 1 for a window id that names no window,
  // as for XSCREENSAVER_WINDOW.
  int status = 2;
};

// The arguments after the program name.
ScreensaverParse parseScreensaverOptions(std::span<const char* const> arguments);

// An X window id as daemons and tools write it: hexadecimal after 0x, or decimal. Nothing
// for text that is not such a number, or for 0 or a value beyond 32 bits, which name no
// window.
std::optional<unsigned long> parseWindowId(std::string_view text);

}  // namespace kolra::app
