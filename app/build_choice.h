#pragma once

// Which build runs is decided, as the original platforms decided it, by how the program was
// started: under a desktop session the windowed build, on a text console the full-screen
// build, and under the name kolra-fullscreen the full-screen build anywhere. A screensaver
// daemon that names its own window for kolra to draw on gets the full-screen build in that
// window, whatever else holds.

#include <optional>
#include <string_view>

namespace kolra::app {

enum class BuildChoice { windowed, fullScreen, screensaver };

struct StartContext {
  std::string_view programPath;     // argv[0]
  std::string_view display;         // DISPLAY, empty when unset
  std::string_view waylandDisplay;  // WAYLAND_DISPLAY, empty when unset
  bool onTextConsole = false;       // standard input is a virtual console
  // XSCREENSAVER_WINDOW, nothing when unset; set but empty it is still the daemon's (and a
  // window id the screensaver build refuses).
  std::optional<std::string_view> screensaverWindow;
};

BuildChoice chooseBuild(const StartContext& context);

// Whether a terminal device name is one of the machine's text consoles.
bool isTextConsoleName(std::string_view ttyName);

}  // namespace kolra::app
