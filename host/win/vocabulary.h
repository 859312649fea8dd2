#pragma once

// The windowing platform's vocabulary, as the program written for it spells it: its integer
// types, typed handles, the structures the program fills in (MSG, WNDCLASS), the message,
// style, key and object constants, and the word macros. Handles are small typed numbers; 0
// is null. Colours passed by the program are COLORREF, 0x00BBGGRR.

#include <cstdint>
#include <string_view>

namespace kolra::win {

using UINT = std::uint32_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using WPARAM = std::uint32_t;
using LPARAM = std::intptr_t;  // wide enough to carry a pointer, as WM_SETTEXT does
using LRESULT = std::intptr_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR
using BOOL = int;

template <class Tag>
struct Handle {
  std::uint16_t value = 0;
  constexpr explicit operator bool() const { return value != 0; }
  friend constexpr bool operator==(Handle, Handle) = default;
};

using HWND = Handle<struct WindowTag>;
using HDC = Handle<struct DeviceContextTag>;
using HMENU = Handle<struct MenuTag>;
using HACCEL = Handle<struct AcceleratorTag>;
using HINSTANCE = Handle<struct InstanceTag>;
using HCURSOR = Handle<struct CursorTag>;

// GDI objects share one numbering; the typed handles convert to the generic one and back.
struct HGDIOBJ {
  std::uint16_t value = 0;
  constexpr explicit operator bool() const { return value != 0; }
  friend constexpr bool operator==(HGDIOBJ, HGDIOBJ) = default;
};
template <class Tag>
struct GdiHandle {
  std::uint16_t value = 0;
  constexpr GdiHandle() = default;
  constexpr explicit GdiHandle(HGDIOBJ object) : value(object.value) {}
  constexpr operator HGDIOBJ() const { return HGDIOBJ{value}; }  // NOLINT
  constexpr explicit operator bool() const { return value != 0; }
  friend constexpr bool operator==(GdiHandle, GdiHandle) = default;
};
using HPEN = GdiHandle<struct PenTag>;
using HBRUSH = GdiHandle<struct BrushTag>;
using HBITMAP = GdiHandle<struct BitmapTag>;

class System;
using WNDPROC = LRESULT (*)(System& system, HWND window, UINT message, WPARAM wParam,
                            LPARAM lParam);

struct MSG {
  HWND hwnd;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

struct WNDCLASS {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  std::string_view lpszMenuName;
  std::string_view lpszClassName;
};

// Messages.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_COMMAND = 0x0111;

// Class styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_OWNDC = 0x0020;

// Window styles.
inline constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr int CW_USEDEFAULT = static_cast<std::int16_t>(0x8000);

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;

// PeekMessage.
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

// WM_SIZE kinds.
inline constexpr WPARAM SIZE_RESTORED = 0;

// Menus.
inline constexpr UINT MF_BITMAP = 0x0004;

// Accelerator entry flags.
inline constexpr std::uint8_t FVIRTKEY = 0x01;
inline constexpr std::uint8_t FSHIFT = 0x04;
inline constexpr std::uint8_t FCONTROL = 0x08;
inline constexpr std::uint8_t FALT = 0x10;
inline constexpr std::uint8_t FLASTENTRY = 0x80;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int BLACK_PEN = 7;

// Pens.
inline constexpr int PS_SOLID = 0;

// Cursors.
inline constexpr int IDC_ARROW = 32512;

// Virtual keys.
inline constexpr WPARAM VK_TAB = 0x09;
inline constexpr WPARAM VK_RETURN = 0x0D;
inline constexpr WPARAM VK_SHIFT = 0x10;
inline constexpr WPARAM VK_CONTROL = 0x11;
inline constexpr WPARAM VK_MENU = 0x12;
inline constexpr WPARAM VK_PAUSE = 0x13;
inline constexpr WPARAM VK_ESCAPE = 0x1B;
inline constexpr WPARAM VK_SPACE = 0x20;
inline constexpr WPARAM VK_LEFT = 0x25;
inline constexpr WPARAM VK_UP = 0x26;
inline constexpr WPARAM VK_RIGHT = 0x27;
inline constexpr WPARAM VK_DOWN = 0x28;
inline constexpr WPARAM VK_F1 = 0x70;
inline constexpr WPARAM VK_F2 = 0x71;
inline constexpr WPARAM VK_F3 = 0x72;
inline constexpr WPARAM VK_F4 = 0x73;
inline constexpr WPARAM VK_F5 = 0x74;
inline constexpr WPARAM VK_F6 = 0x75;
inline constexpr WPARAM VK_F7 = 0x76;
inline constexpr WPARAM VK_F8 = 0x77;
inline constexpr WPARAM VK_F9 = 0x78;
inline constexpr WPARAM VK_F10 = 0x79;
inline constexpr WPARAM VK_F11 = 0x7A;
inline constexpr WPARAM VK_F12 = 0x7B;

constexpr LPARAM MAKELONG(WORD low, WORD high) {
  return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
constexpr WORD LOWORD(LPARAM value) {
  return static_cast<WORD>(value & 0xFFFF);
}
constexpr WORD HIWORD(LPARAM value) {
  return static_cast<WORD>((value >> 16) & 0xFFFF);
}

}  // namespace kolra::win
