#include "host/screen/sdl/x_errors.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "host/os/ending_signals.h"
#include "host/os/shown_text.h"
#include "host/screen/sdl/sdl_desktop.h"

namespace kolra::screen {

namespace {

unsigned long ownWindow = 0;
SDL_Window* ownSdlWindow = nullptr;
unsigned long replacedWindow = 0;
Display* ownDisplay = nullptr;
bool destroyed = false;
bool taken = false;

// One line straight to the descriptor: the handlers may run inside any Xlib call, with the
// process about to end.
void say(const std::string& line) {
  const std::string text = "kolra: " + line + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written =
        ::write(standardErrorForMessages(), text.data() + done, text.size() - done);
    if (written <= 0) break;
    done += static_cast<std::size_t>(written);
  }
}

std::string displayName(Display* display) {
  const char* name = display != nullptr ? DisplayString(display) : nullptr;
  return os::shownText(name != nullptr ? name : "", 60);
}

// The X window SDL's window now stands on (0 when it tells none).
unsigned long currentX11Window(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11)
    return 0;
  return info.info.x11.window;
}

// Whether the watched X window is gone for good. SDL destroys its window's X window and makes
// another when a renderer needs another visual (OpenGL): that is not the user's doing, and the
// watch moves to the new one.
bool ownWindowGone(unsigned long window) {
  if (window != ownWindow) return false;
  const unsigned long current = currentX11Window(ownSdlWindow);
  if (current != 0 && current != ownWindow) {
    replacedWindow = ownWindow;
    ownWindow = current;
    return false;
  }
  return true;
}

int onXError(Display* display, XErrorEvent* error) {
  const bool aboutWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (aboutWindow && (destroyed || error->resourceid == ownWindow)) {
    if (destroyed || ownWindowGone(ownWindow)) destroyed = true;
    return 0;
  }
  // Requests still on their way to the window SDL replaced are answered like this too.
  if (aboutWindow && replacedWindow != 0 && error->resourceid == replacedWindow) return 0;
  char text[160] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  say("the display " + displayName(display) + " refused a request (" + os::shownText(text, 100) +
      ", request " + std::to_string(error->request_code) + ")");
  os::cleanUpForEnd();
  ::_exit(1);
}

int onXIOError(Display* display) {
  say("lost the display " + displayName(display));
  os::cleanUpForEnd();
  ::_exit(1);
}

}  // namespace

void takeXErrors() {
  XSetErrorHandler(onXError);
  XSetIOErrorHandler(onXIOError);
  const char* driver = SDL_GetCurrentVideoDriver();
  if (taken || driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  taken = true;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void watchOwnWindow(SDL_Window* window) {
  ownWindow = 0;
  ownSdlWindow = window;
  replacedWindow = 0;
  destroyed = false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (taken && window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
      info.subsystem == SDL_SYSWM_X11) {
    ownWindow = info.info.x11.window;
    ownDisplay = info.info.x11.display;
  }
}

void settleXErrors() {
  // SDL puts the library's own handler back as its video ends and only then waits for the
  // server's last answers: the failures of requests on a destroyed window must come now.
  if (ownDisplay != nullptr) XSync(ownDisplay, False);
  ownDisplay = nullptr;
}

void noteXEvent(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11)
    return;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type == DestroyNotify && ownWindow != 0 && ownWindowGone(x.xdestroywindow.window))
    destroyed = true;
}

bool ownWindowDestroyed() {
  return ownWindow != 0 && destroyed;
}

}  // namespace kolra::screen
