#pragma once

// What the SDL screen does to behave on a desktop beyond showing frames: reach the display
// quietly and say in one line why it could not, give the window the program's icon, and switch
// a window between its frame and covering the display.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace kolra::screen {

// The settings that say where a display server is expected.
struct DisplaySettings {
  std::string_view display;         // DISPLAY, empty when unset
  std::string_view waylandDisplay;  // WAYLAND_DISPLAY, empty when unset
  std::string_view runtimeDir;      // XDG_RUNTIME_DIR, empty when unset
};

// Whether a server listens on the local socket of an X display name such as ":0" or
// "unix:1.0"; false for a name that is not local.
bool localDisplayAnswers(std::string_view display);

// Why no display was reached, in a few words that follow "no display found: ": the setting
// that points at a server nobody answers at, or that none is set. `xAnswers` tells whether the
// X server of `display` took the connection (then it refused the program).
std::string missingDisplayReason(const DisplaySettings& settings, bool xAnswers);

// Starts SDL's video subsystem on a real display. What SDL and the libraries under it would
// print while they try their drivers is held back and dropped, and SDL's own log is silenced,
// so that a failure is the caller's one line (in `failure`) and nothing more.
bool startVideo(std::string& failure);

// Lines a library writes to standard error while this lives are held back; release() lets
// them through or drops them.
// The descriptor a message of kolra's own goes to: standard error, also while a
// HeldStandardError holds it.
int standardErrorForMessages();

class HeldStandardError {
 public:
  HeldStandardError();
  ~HeldStandardError();  // drops what is held
  HeldStandardError(const HeldStandardError&) = delete;
  HeldStandardError& operator=(const HeldStandardError&) = delete;
  void release(bool passOn);

 private:
  int saved_ = -1;
  int held_ = -1;
};

// An icon: width × height pixels, row after row, each 0xAARRGGBB.
struct WindowIcon {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// The window shows the first icon; on X11 it offers every one, so that a desktop picks the
// size it needs rather than scaling one up.
void applyWindowIcons(SDL_Window* window, const std::vector<WindowIcon>& icons);

// Both desktops' first step of it (window_icons.cpp): the first icon as SDL's window icon;
// false when there is none to set. An icon is whole when its pixels fill its size.
bool setFirstWindowIcon(SDL_Window* window, const std::vector<WindowIcon>& icons);
bool wholeIcon(const WindowIcon& icon);

// Makes the window a borderless one covering its display (cover) or gives it its frame back;
// the window then reports its new size as any resize. False when the window stays as it was.
bool coverDisplay(SDL_Window* window, bool cover);

}  // namespace kolra::screen
