// Classes and windows.
//
// registerClass records a class under its name, matched without regard to case. createWindow
// finds the class, sizes the client (CW_USEDEFAULT gives the default client size; our windows
// have no frame, so the surface on the screen is the menu bar above the client), opens the
// window on the screen (Screen::openWindow), makes this System the screen's FrameSource,
// writes the creation title to the trace, and sends WM_CREATE and then WM_SIZE before it
// returns; the client then waits for its first WM_PAINT, which showWindow and updateWindow
// get delivered. The newest window is the main one, the one on the screen.
//
// resizeClient gives a window's client a new size when a resize reaches the head of the
// queue: the old picture is dropped, WM_SIZE is sent and the whole client is invalid.
// defWindowProc closes on WM_CLOSE, paints the class background on WM_PAINT and stores
// titles. destroyWindow sends WM_DESTROY, then the record goes (destroyWindowRecord) with its
// menu and its queued messages, leaving a copy of the client picture; the newest window left
// takes over the screen, and with none left the screen is closed.

#include <algorithm>

#include "host/win/system_state.h"

namespace kolra::win {

System::Window* System::findWindow(HWND window) {
  return state_->windows.records.find(window.value);
}

const System::Window* System::findWindow(HWND window) const {
  return state_->windows.records.find(window.value);
}

bool System::isWindow(HWND window) const {
  return findWindow(window) != nullptr;
}

WORD System::registerClass(const WNDCLASS& windowClass) {
  auto& classes = state_->windows.classes;
  if (windowClass.lpfnWndProc == nullptr || windowClass.lpszClassName.empty()) return 0;
  for (const auto& existing : classes)
    if (sameResourceName(existing->name, windowClass.lpszClassName)) return 0;
  auto record = std::make_unique<WindowClass>();
  record->name = windowClass.lpszClassName;
  record->style = windowClass.style;
  record->procedure = windowClass.lpfnWndProc;
  record->background = windowClass.hbrBackground;
  record->owner = windowClass.hInstance;
  classes.push_back(std::move(record));
  return static_cast<WORD>(classes.size());
}

HWND System::createWindow(std::string_view className, std::string_view title, DWORD style,
                          int /*x*/, int /*y*/, int width, int height, HWND /*parent*/, HMENU menu,
                          HINSTANCE instance, const void* /*param*/) {
  State::Windows& windows = state_->windows;
  WindowClass* windowClass = nullptr;
  for (const auto& existing : windows.classes)
    if (sameResourceName(existing->name, className)) windowClass = existing.get();
  if (windowClass == nullptr) return {};
  if (menu && (findMenu(menu) == nullptr || findMenu(menu)->owner)) return {};

  // Our windows have no frame: the surface on the screen is the menu bar above the client.
  int clientWidth = options_.defaultClientWidth;
  int clientHeight = options_.defaultClientHeight;
  if (width != CW_USEDEFAULT) clientWidth = std::max(width, 0);
  if (height != CW_USEDEFAULT)
    clientHeight = std::max(height - menuBarHeightFor(menu, clientWidth), 0);

  auto record = std::make_unique<Window>();
  record->windowClass = windowClass;
  record->instance = instance;
  record->title = title;
  record->style = style;
  record->menu = menu;
  record->visible = (style & WS_VISIBLE) != 0;
  record->clientWidth = clientWidth;
  record->clientHeight = clientHeight;
  record->client.resize(clientWidth, clientHeight);
  record->changes.resize(clientWidth, clientHeight);
  record->dc = DeviceContext{0, 0, state_->gdi.stockBlackPen, state_->gdi.stockWhiteBrush};

  if (!screen_.openWindow(clientWidth, clientHeight + menuBarHeightFor(menu, clientWidth), title))
    return {};
  Window* created = record.get();
  const HWND handle{windows.records.add(std::move(record))};
  if (!handle) return {};
  created->handle = handle;
  if (menu) state_->menus.records.find(menu.value)->owner = handle;
  const HWND previousMain = windows.main;
  windows.main = handle;
  state_->frame.pressedButton = -1;
  state_->frame.pressedHeld = false;
  screen_.setFrameSource(this);
  if (options_.trace) options_.trace->title(title);

  if (sendMessage(handle, WM_CREATE, 0, 0) == -1) {
    destroyWindow(handle);
    if (isWindow(previousMain)) showOnScreen(*findWindow(previousMain));
    return {};
  }
  if (!isWindow(handle)) return {};
  sendMessage(handle, WM_SIZE, SIZE_RESTORED,
              MAKELONG(static_cast<WORD>(clientWidth), static_cast<WORD>(clientHeight)));
  if (Window* still = findWindow(handle)) invalidate(*still);
  return isWindow(handle) ? handle : HWND{};
}

void System::showOnScreen(Window& window) {
  state_->windows.main = window.handle;
  state_->frame.pressedButton = -1;  // that was a button of another window's menu
  state_->frame.pressedHeld = false;
  screen_.openWindow(window.clientWidth,
                     window.clientHeight + menuBarHeightFor(window.menu, window.clientWidth),
                     window.title);
  screen_.setFrameSource(this);
}

BOOL System::showWindow(HWND window, int showCommand) {
  Window* record = findWindow(window);
  if (record == nullptr) return 0;
  const bool wasVisible = record->visible;
  record->visible = showCommand != SW_HIDE;
  if (record->visible && !wasVisible) invalidate(*record);
  return wasVisible ? 1 : 0;
}

void System::invalidate(Window& window) {
  window.invalid = true;
  state_->windows.paintMayWait = true;
  nothingWaits_ = false;
}

void System::updateWindow(HWND window) {
  Window* record = findWindow(window);
  if (record != nullptr && record->visible && record->invalid) sendMessage(window, WM_PAINT, 0, 0);
}

void System::invalidateRect(HWND window) {
  if (Window* record = findWindow(window)) invalidate(*record);
}

void System::resizeClient(HWND window, int width, int height) {
  Window* record = findWindow(window);
  if (record == nullptr) return;
  record->clientWidth = width;
  record->clientHeight = height;
  // The old picture is not kept; the whole client is repainted, as CS_HREDRAW and
  // CS_VREDRAW ask.
  record->client.resize(width, height);
  record->changes.resize(width, height);
  putDirectPixelsOutOfForce();
  sendMessage(window, WM_SIZE, SIZE_RESTORED,
              MAKELONG(static_cast<WORD>(width), static_cast<WORD>(height)));
  if (Window* still = findWindow(window)) invalidate(*still);
}

BOOL System::destroyWindow(HWND window) {
  Window* record = findWindow(window);
  if (record == nullptr || record->destroying) return 0;
  record->destroying = true;
  sendMessage(window, WM_DESTROY, 0, 0);
  destroyWindowRecord(window);
  return 1;
}

void System::destroyWindowRecord(HWND window) {
  State::Windows& windows = state_->windows;
  Window* record = findWindow(window);
  if (record == nullptr) return;
  // The attached menu goes with its window; the picture stays readable after the end.
  if (record->menu) state_->menus.records.remove(record->menu.value);
  // The record goes below, so its picture moves rather than being copied: a copy would
  // double the memory of the largest window just as it closes.
  windows.lastClientPicture = std::move(record->client);
  std::erase_if(state_->queue.entries,
                [window](const Queued& item) { return item.message.hwnd == window; });
  if (drawing_.dc == window.value) keepPixelDc(HDC{}, nullptr);
  // Its device context lets go of what is selected into it.
  countSelection(findObject(record->dc.pen), -1);
  countSelection(findObject(record->dc.brush), -1);
  putDirectPixelsOutOfForce();
  windows.records.remove(window.value);
  if (windows.main != window) return;
  windows.main = {};
  Window* newest = nullptr;
  windows.records.forEach(
      [&](std::uint16_t handle, const Window&) { newest = windows.records.find(handle); });
  if (newest != nullptr) {
    showOnScreen(*newest);
  } else {
    screen_.setFrameSource(nullptr);
    screen_.close();
  }
}

void System::setWindowText(HWND window, std::string_view text) {
  const std::string copy(text);  // the message carries a NUL-terminated string
  sendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
}

std::string System::windowText(HWND window) const {
  const Window* record = findWindow(window);
  return record ? record->title : std::string{};
}

LRESULT System::defWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* record = findWindow(window);
  if (record == nullptr) return 0;
  switch (message) {
    case WM_CLOSE:
      destroyWindow(window);
      return 0;
    case WM_PAINT:
      paintWindow(*record);
      return 0;
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      record->title = text ? text : "";
      if (window == state_->windows.main) screen_.setTitle(record->title);
      if (options_.trace) options_.trace->title(record->title);
      return 1;
    }
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the window, as its system menu does.
      if (wParam == VK_F4 && (lParam & (LPARAM{1} << 29))) sendMessage(window, WM_CLOSE, 0, 0);
      return 0;
    default:
      return 0;
  }
}

}  // namespace kolra::win
