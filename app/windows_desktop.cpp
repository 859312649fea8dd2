/*
 * Finds the program's name, reports errors and darkens the secondary monitors.
 * OtherMonitorsBlanked gathers their rectangles through addMonitor and opens a window on each;
 * blankProcedure then turns input there into screen::endScreensaver(). The windows share the
 * file-level pointer state, and their input arrives only while the creating thread dispatches
 * messages.
 */
#include "app/windows_desktop.h"

#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "host/screen/sdl/screensaver_input.h"

namespace kolra::app {

std::string programFileName() {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path);
  // The returned length bounds the string: 0, on failure, gives an empty name.
  std::string name(path, length);
  if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos)
    name.erase(0, slash + 1);
  for (char& c : name)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

void showError(const std::string& title, const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", title.c_str(), line.c_str());
  ::MessageBoxA(nullptr, line.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

namespace {

constexpr wchar_t kBlankClass[] = L"KolraBlank";

int slack = 0;
bool pointerSeen = false;
POINT firstPointer{};

LRESULT CALLBACK blankProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETCURSOR:
      ::SetCursor(nullptr);
      // TRUE ends the handling here; DefWindowProcW could set a cursor again.
      return TRUE;
    case WM_MOUSEMOVE: {
      POINT now{};
      ::GetCursorPos(&now);
      // A window appearing under a still pointer can get this message too, so the first one only
      // sets the reference point. With slack 10 and a first x of 500, 510 changes nothing and 511
      // ends the screensaver.
      if (!pointerSeen) {
        pointerSeen = true;
        firstPointer = now;
      } else if (std::abs(now.x - firstPointer.x) > slack ||
                 std::abs(now.y - firstPointer.y) > slack) {
        screen::endScreensaver();
      }
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      screen::endScreensaver();
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

BOOL CALLBACK addMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (::GetMonitorInfoW(monitor, &info) && !(info.dwFlags & MONITORINFOF_PRIMARY))
    reinterpret_cast<std::vector<RECT>*>(list)->push_back(info.rcMonitor);
  return TRUE;
}

}  // namespace

OtherMonitorsBlanked::OtherMonitorsBlanked(int movement) {
  // blankProcedure reads this, so it is set before any window exists.
  slack = movement;
  std::vector<RECT> others;
  ::EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&others));
  if (others.empty()) return;
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = blankProcedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = kBlankClass;
  ::RegisterClassW(&windowClass);
  // A monitor left of the primary has negative coordinates: -1920 to 0 gives width 1920.
  for (const RECT& area : others) {
    HWND window =
        ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kBlankClass, L"", WS_POPUP | WS_VISIBLE,
                          area.left, area.top, area.right - area.left, area.bottom - area.top,
                          nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window != nullptr) windows_.push_back(window);
  }
}

OtherMonitorsBlanked::~OtherMonitorsBlanked() {
  // DestroyWindow works only on the thread that created the window, so the object must be
  // destroyed on the thread that made it.
  for (void* window : windows_)
    ::DestroyWindow(static_cast<HWND>(window));
}

}  // namespace kolra::app
