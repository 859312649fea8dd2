#include "host/screen/sdl/sdl_desktop.h"

#include "host/os/shown_text.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kolra::screen {

namespace {

// A setting's value as it goes into a message: one line, cut short.
std::string shown(std::string_view value) {
  return os::shownText(value, 60);
}

bool connectsTo(const sockaddr_un& address, socklen_t length) {
  int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  ::close(socket);
  return connected;
}

void dropLogLine(void*, int, SDL_LogPriority, const char*) {}

const char* setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

bool localDisplayAnswers(std::string_view display) {
  // [unix]:N[.S]: the server listens on the socket named after N, in the abstract namespace
  // and, on most systems, also in the file system.
  std::size_t colon = display.rfind(':');
  if (colon == std::string_view::npos) return false;
  std::string_view host = display.substr(0, colon);
  if (!host.empty() && host != "unix") return false;
  std::string_view number = display.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  if (number.empty() || number.size() > 9) return false;
  for (char c : number)
    if (c < '0' || c > '9') return false;
  std::string path = "/tmp/.X11-unix/X" + std::string(number);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Abstract: a NUL, then the path, counted by length rather than ended by a NUL.
  std::memcpy(address.sun_path + 1, path.data(), path.size());
  auto abstractLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
  if (connectsTo(address, abstractLength)) return true;
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  return connectsTo(address, static_cast<socklen_t>(sizeof address));
}

std::string missingDisplayReason(const DisplaySettings& settings, bool xAnswers) {
  std::string reason;
  if (!settings.display.empty()) {
    reason = xAnswers ? "the display server at DISPLAY=" + shown(settings.display) +
                            " refused the connection"
                      : "nothing answers at DISPLAY=" + shown(settings.display);
  }
  if (!settings.waylandDisplay.empty()) {
    if (!reason.empty()) reason += ", nor ";
    // A name that is not a path is looked for in the runtime folder, which must be known.
    if (settings.runtimeDir.empty() && !settings.waylandDisplay.starts_with('/')) {
      reason += "WAYLAND_DISPLAY=" + shown(settings.waylandDisplay) +
                " cannot be found while XDG_RUNTIME_DIR is unset";
    } else {
      reason += (reason.empty() ? "nothing answers at WAYLAND_DISPLAY=" : "at WAYLAND_DISPLAY=") +
                shown(settings.waylandDisplay);
    }
  }
  if (reason.empty()) {
    reason = "neither DISPLAY nor WAYLAND_DISPLAY is set, and the console offers no graphics";
  }
  return reason;
}

bool startVideo(std::string& failure) {
  SDL_LogSetOutputFunction(dropLogLine, nullptr);
  HeldStandardError held;
  bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  std::string error = started ? "" : SDL_GetError();
  held.release(false);
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (started) {
    // With no display server SDL falls back to drivers that show nothing; that is no display
    // unless the user asked for one of them by name.
    std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver != "offscreen" && driver != "dummy") || (asked != nullptr && driver == asked))
      return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  if (asked != nullptr && *asked != '\0') {
    failure = "SDL_VIDEODRIVER=" + shown(asked) + " gave no display" +
              (error.empty() ? std::string() : ": " + error);
    return false;
  }
  const DisplaySettings settings{setting("DISPLAY"), setting("WAYLAND_DISPLAY"),
                                 setting("XDG_RUNTIME_DIR")};
  failure = missingDisplayReason(settings, localDisplayAnswers(settings.display));
  return false;
}

namespace {
int heldStandardError = -1;  // where standard error went while a HeldStandardError holds it
}  // namespace

int standardErrorForMessages() {
  return heldStandardError >= 0 ? heldStandardError : STDERR_FILENO;
}

HeldStandardError::HeldStandardError() {
  std::fflush(stderr);
  held_ = ::memfd_create("kolra-held-stderr", MFD_CLOEXEC);
  if (held_ < 0) held_ = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  saved_ = held_ >= 0 ? ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3) : -1;
  if (saved_ < 0 || ::dup2(held_, STDERR_FILENO) < 0) {
    if (saved_ >= 0) ::close(saved_);
    if (held_ >= 0) ::close(held_);
    saved_ = held_ = -1;
  }
  if (saved_ >= 0 && heldStandardError < 0) heldStandardError = saved_;
}

HeldStandardError::~HeldStandardError() {
  release(false);
}

void HeldStandardError::release(bool passOn) {
  if (saved_ < 0) return;
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  if (heldStandardError == saved_) heldStandardError = -1;
  ::close(saved_);
  saved_ = -1;
  if (passOn && ::lseek(held_, 0, SEEK_SET) == 0) {
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(held_, buffer, sizeof buffer)) > 0)
      if (::write(STDERR_FILENO, buffer, static_cast<std::size_t>(got)) != got) break;
  }
  ::close(held_);
  held_ = -1;
}

void applyWindowIcons(SDL_Window* window, const std::vector<WindowIcon>& icons) {
  if (!setFirstWindowIcon(window, icons)) return;
  if (icons.size() < 2) return;
  // SDL offers one size; the property holds any number, each its width, its height and its
  // pixels, as 32-bit cardinals that Xlib takes in longs.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  std::vector<unsigned long> values;
  for (const WindowIcon& each : icons) {
    if (!wholeIcon(each)) continue;
    values.push_back(static_cast<unsigned long>(each.width));
    values.push_back(static_cast<unsigned long>(each.height));
    values.insert(values.end(), each.pixels.begin(), each.pixels.end());
  }
  Display* display = info.info.x11.display;
  const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
  XChangeProperty(display, info.info.x11.window, property, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()),
                  static_cast<int>(values.size()));
  XFlush(display);
}

bool coverDisplay(SDL_Window* window, bool cover) {
  if (window == nullptr) return false;
  return SDL_SetWindowFullscreen(window, cover ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

}  // namespace kolra::screen
