/*
 * Loads the screensaver's settings from the registry and lets the user change them in a dialog.
 * Loading checks the stored texts through storedScreensaverSettings, while the dialog compares
 * them as they are with the rows of its lists. The window procedure answers OK, Cancel and closing
 * by setting flags in a DialogState on the stack of runSettingsDialog. The message loop there ends
 * on those flags, the lists are read while the window still exists, and both values are written
 * only after OK.
 */
#include "app/screensaver_settings_windows.h"

// The dialog is a plain window of its own class with two drop-down lists and two buttons,
// made in code so that it needs no dialog resource: the speeds of the screensaver daemon's
// slider from slowest to fastest, and the three starting families. IsDialogMessage gives it
// the keys of any dialog (Tab between the controls, Enter for OK, Esc for Cancel). Its owner,
// the display settings, is disabled while it is open, as for any modal dialog.

#include <windows.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/scr_arguments.h"
#include "host/os/system_reason_windows.h"

namespace kolra::app {
namespace {

// `label` is what the list shows, `stored` what goes into the registry. `stored` has to be a word
// the option parser accepts, or loading ignores it.
struct Choice {
  const char* label;
  const char* stored;
};

constexpr std::array kSpeeds = {
    Choice{"0.25 (slow)", "0.25"},
    Choice{"0.5", "0.5"},
    Choice{"1 (the period machine)", "1"},
    Choice{"2", "2"},
    Choice{"4 (fast)", "4"},
};
constexpr std::array kFamilies = {
    Choice{"Pixel", "pixel"},
    Choice{"Rect", "rect"},
    Choice{"Oval", "oval"},
};

// An index into kSpeeds, counted from 0, so it must move when a row is added before "1".
constexpr int kDefaultSpeed = 2;  // the period machine's own
constexpr int kSpeedList = 101;
constexpr int kFamilyList = 102;
constexpr wchar_t kDialogClass[] = L"KolraSettings";

std::string storedValue(HKEY key, const char* name) {
  char text[64] = {};
  DWORD size = sizeof text;
  // A missing value, one of another type and one too long for `text` all fail here and read as
  // empty. On success RegGetValue sees to the terminating null.
  if (::RegGetValueA(key, nullptr, name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
    return {};
  return text;
}

struct DialogState {
  HWND speed = nullptr;
  HWND family = nullptr;
  bool done = false;
  bool accepted = false;
};

LRESULT CALLBACK dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until runSettingsDialog stores the address, after the window is made; messages sent
  // during creation must not touch it.
  auto* state = reinterpret_cast<DialogState*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_COMMAND:
      // IsDialogMessage sends Enter and Esc as the same commands, so keys and clicks share this
      // path.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        state->accepted = LOWORD(wParam) == IDOK;
        state->done = true;
        return 0;
      }
      break;
    case WM_CLOSE:
      // Returning without DefWindowProc keeps the window alive, as its lists are still to be read.
      // `accepted` stays false, so closing counts as Cancel.
      state->done = true;
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

HWND control(HWND parent, const char* kind, const char* text, DWORD style, int x, int y, int width,
             int height, int id) {
  // For a child window the menu argument carries the control's id, which WM_COMMAND brings back in
  // the low word of wParam.
  HWND made = ::CreateWindowExA(0, kind, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                                parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)),
                                ::GetModuleHandleW(nullptr), nullptr);
  ::SendMessageA(made, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)),
                 TRUE);
  return made;
}

// A stored value that is none of the choices shows as choice `fallback`.
template <class Choices>
HWND dropDown(HWND parent, int y, int id, const Choices& choices, std::string_view current,
              int fallback) {
  // The height of a drop-down list includes its opened part, so 200 leaves room for the rows.
  HWND list = control(parent, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 100, y,
                      190, 200, id);
  int selected = fallback;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choices[i].label));
    // The list is not sorted, so row i is element i of `choices`, which chosen() relies on. The
    // comparison is by text: a stored "0.50" matches no row.
    if (current == choices[i].stored) selected = static_cast<int>(i);
  }
  ::SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  return list;
}

template <class Choices>
const char* chosen(HWND list, const Choices& choices) {
  // Negative (CB_ERR) when nothing is selected; the first choice then stands in.
  const LRESULT index = ::SendMessageA(list, CB_GETCURSEL, 0, 0);
  return index >= 0 && static_cast<std::size_t>(index) < choices.size() ? choices[index].stored
                                                                        : choices[0].stored;
}

}  // namespace

ScreensaverOptions loadScreensaverSettings() {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return ScreensaverOptions{};
  ScreensaverOptions settings =
      storedScreensaverSettings(storedValue(key, "Speed"), storedValue(key, "Family"));
  ::RegCloseKey(key);
  return settings;
}

bool runSettingsDialog(unsigned long ownerId, std::string& error) {
  HWND owner = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(ownerId));
  // Creating a window with an owner that is gone would fail, so the dialog then opens without one.
  if (owner != nullptr && !::IsWindow(owner)) owner = nullptr;
  // What is stored now is what the lists show first; the speed as the dialog names it.
  std::string speedNow = "1";
  std::string familyNow = "pixel";
  if (HKEY key = nullptr;
      ::RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    if (std::string stored = storedValue(key, "Speed"); !stored.empty()) speedNow = stored;
    if (std::string stored = storedValue(key, "Family"); !stored.empty()) familyNow = stored;
    ::RegCloseKey(key);
  }

  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = dialogProcedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.hIcon = ::LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
  windowClass.lpszClassName = kDialogClass;
  ::RegisterClassW(&windowClass);

  // The inside of the window, which AdjustWindowRect enlarges by caption and borders. The controls
  // are placed within it: Cancel ends at 210 + 80 = 290 across and 92 + 26 = 118 down.
  RECT frame{0, 0, 310, 130};
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  ::AdjustWindowRect(&frame, style, FALSE);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  HWND dialog = ::CreateWindowExW(WS_EX_DLGMODALFRAME, kDialogClass, L"kolra screensaver settings",
                                  style, (::GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                                  (::GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height,
                                  owner, nullptr, windowClass.hInstance, nullptr);
  if (dialog == nullptr) {
    error = "cannot open the settings: " + os::systemReason(::GetLastError());
    return false;
  }
  // The window keeps this address, so the state must outlive it; DestroyWindow comes before each
  // return below.
  DialogState state;
  ::SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  control(dialog, "STATIC", "Speed:", 0, 12, 16, 84, 20, -1);
  state.speed = dropDown(dialog, 12, kSpeedList, kSpeeds, speedNow, kDefaultSpeed);
  control(dialog, "STATIC", "Start with:", 0, 12, 52, 84, 20, -1);
  state.family = dropDown(dialog, 48, kFamilyList, kFamilies, familyNow, 0);
  control(dialog, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 124, 92, 80, 26, IDOK);
  control(dialog, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 210, 92, 80, 26, IDCANCEL);

  if (owner != nullptr) ::EnableWindow(owner, FALSE);
  ::ShowWindow(dialog, SW_SHOW);
  ::SetFocus(state.speed);
  MSG message;
  // `done` is tested first, so the loop does not wait for another message after a button. WM_QUIT
  // (0) or an error (-1) also ends it, and nothing is stored.
  while (!state.done && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (::IsDialogMessageW(dialog, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  // Read before DestroyWindow takes the lists away. The results point into the constant tables, so
  // they stay valid afterwards.
  const char* speed = chosen(state.speed, kSpeeds);
  const char* family = chosen(state.family, kFamilies);
  // The owner is enabled before the dialog goes; otherwise Windows could not activate it and would
  // turn to another window.
  if (owner != nullptr) ::EnableWindow(owner, TRUE);
  ::DestroyWindow(dialog);
  // Cancel is no failure, so it returns true with `error` untouched.
  if (!state.accepted) return true;

  HKEY key = nullptr;
  LSTATUS status = ::RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_WRITE,
                                     nullptr, &key, nullptr);
  if (status == ERROR_SUCCESS) {
    // The size of a REG_SZ value counts the terminating null: 5 bytes for "0.25".
    status = ::RegSetValueExA(key, "Speed", 0, REG_SZ, reinterpret_cast<const BYTE*>(speed),
                              static_cast<DWORD>(std::strlen(speed) + 1));
    if (status == ERROR_SUCCESS)
      status = ::RegSetValueExA(key, "Family", 0, REG_SZ, reinterpret_cast<const BYTE*>(family),
                                static_cast<DWORD>(std::strlen(family) + 1));
    ::RegCloseKey(key);
  }
  if (status != ERROR_SUCCESS) {
    error = "cannot store the settings: " + os::systemReason(static_cast<unsigned long>(status));
    return false;
  }
  return true;
}

}  // namespace kolra::app
