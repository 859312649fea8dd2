// The preview of a Windows screensaver: the display settings hand over a window of theirs
// (kolra.scr /p HWND) and kolra draws in it. ForeignWindow::watch makes a child window of its
// own covering the given window's client area, which SDL then draws into
// (SDL_CreateWindowFrom), so that the owner's window keeps its own window procedure. poll()
// keeps the child at the owner's client size, which the screen reports as a resize, and
// notices the owner's end (the settings closing, or another screensaver picked), which the
// screen turns into a close request. A console's Ctrl+C or Ctrl+Break is the stop signal.

#include <SDL.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "host/screen/sdl/foreign_window.h"
#include "host/screen/sdl/sdl_screen.h"

namespace kolra::screen {

namespace {

constexpr wchar_t kPreviewClass[] = L"KolraPreview";

std::atomic<bool> stopRequested{false};

// The window the child covers; a process shows one preview.
unsigned long ownerWindow = 0;

// The child's procedure sees its paints after SDL's own has validated them.
bool childExposed = false;

LRESULT CALLBACK previewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    childExposed = true;
    ValidateRect(window, nullptr);
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProcW(window, message, wParam, lParam);
}

BOOL WINAPI onConsoleStop(DWORD) {
  stopRequested = true;
  return TRUE;
}

HWND handleOf(unsigned long id) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id));
}

std::string windowName(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "%lu", id);
  return text;
}

}  // namespace

void catchStopSignals() {
  SetConsoleCtrlHandler(onConsoleStop, TRUE);
}

bool stopSignalled() {
  return stopRequested;
}

ForeignWindow::~ForeignWindow() {
  HWND child = handleOf(id_);
  if (id_ != 0 && IsWindow(child)) DestroyWindow(child);
}

bool ForeignWindow::watch(unsigned long id, std::string& failure) {
  HWND owner = handleOf(id);
  if (id == 0 || !IsWindow(owner)) {
    failure = "window " + windowName(id) + " does not exist";
    return false;
  }
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = previewProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.lpszClassName = kPreviewClass;
  if (!RegisterClassW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    failure = "cannot make a window inside window " + windowName(id);
    return false;
  }
  RECT client{};
  GetClientRect(owner, &client);
  HWND child =
      CreateWindowExW(0, kPreviewClass, L"", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 0,
                      client.right, client.bottom, owner, nullptr, windowClass.hInstance, nullptr);
  if (child == nullptr) {
    failure = "cannot make a window inside window " + windowName(id);
    return false;
  }
  ownerWindow = id;
  id_ = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(child));
  width_ = client.right;
  height_ = client.bottom;
  mapped_ = IsWindowVisible(owner) != FALSE;
  exposed_ = true;
  return true;
}

void ForeignWindow::poll() {
  if (gone()) return;
  HWND owner = handleOf(ownerWindow);
  RECT client{};
  GetClientRect(owner, &client);
  if (client.right != width_ || client.bottom != height_) {
    width_ = client.right;
    height_ = client.bottom;
    SetWindowPos(handleOf(id_), nullptr, 0, 0, width_, height_, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  mapped_ = IsWindowVisible(owner) != FALSE;
  if (childExposed) exposed_ = true;
  childExposed = false;
}

bool ForeignWindow::gone() const {
  return id_ != 0 && (!IsWindow(handleOf(ownerWindow)) || !IsWindow(handleOf(id_)));
}

bool ForeignWindow::takeExposed() {
  bool exposed = exposed_;
  exposed_ = false;
  return exposed;
}

bool SdlScreen::adoptWindow(unsigned long id) {
  catchStopSignals();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  return connect() && watchForeignWindow(id);
}

bool SdlScreen::windowGone() const {
  return foreign_ != nullptr && foreign_->gone() && !stopSignalled();
}

}  // namespace kolra::screen
