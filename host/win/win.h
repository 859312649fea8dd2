#pragma once

// Our stand-in for the windowing platform the windowed build was written for: window
// classes, windows and their message queue, a menu bar of bitmap buttons, accelerator
// tables, resources, and device contexts with pens and brushes. One System object is the
// whole platform, so a test can make as many as it likes.
//
// The calls are named after the platform's. Handles are small typed numbers; 0 is null, and
// a handle whose object is gone finds nothing (handle_table.h). Colours passed by the
// program are COLORREF, 0x00BBGGRR; pictures handed to the screen are 0x00RRGGBB. What tests
// and the render tool read back about the platform is in probes.h, not here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/raster/framebuffer.h"
#include "host/screen/screen.h"
#include "host/win/handle_table.h"
#include "host/win/menu_layout.h"
#include "host/win/module_resources.h"
#include "host/win/trace.h"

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

// What task start-up reports for WinMain.
struct TaskInfo {
  HINSTANCE instance;
  HINSTANCE previousInstance;  // another running instance of the program, or null
  std::string_view commandLine;
  int showCommand = 0;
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

// The virtual-key code of a screen key, or 0 for a key the platform has no code for.
WPARAM virtualKey(screen::Key key);

// How many frames handed to the screen show a clicked menu button pressed: about a tenth of
// a second on a display of 60 frames a second.
inline constexpr int kPressedButtonFrames = 6;

struct SystemOptions {
  int defaultClientWidth = 640;
  int defaultClientHeight = 480;
  TraceWriter* trace = nullptr;
};

class Inspector;
class DirectPixels;

// A pen, brush or bitmap: the record behind a GDI object's handle (gdi.cpp).
struct GdiObjectRecord {
  enum class Kind { pen, brush, bitmap };
  Kind kind = Kind::pen;
  bool stock = false;
  COLORREF colour = 0;  // pens and brushes
  bool hollow = false;  // the null brush
  // The device contexts it is selected into, so that deleteObject knows without looking at
  // every window. A stock object keeps the 1 it starts with: it is never free to delete.
  int selections = 0;
  raster::RgbFramebuffer picture;  // bitmaps, 0x00RRGGBB
};

// A device context as a plain record: what the drawing calls read (gdi.cpp).
struct DeviceContext {
  int originX = 0;  // the viewport origin: logical (0, 0) lies at this device pixel
  int originY = 0;
  HGDIOBJ pen;
  HGDIOBJ brush;
};

// Where a paused window shows its client picture (pictureWidth × pictureHeight) in a picture
// area of width × height that the program has not heard of: whole, centred, at its own size
// where it fits and shrunk to fit, keeping its aspect, where it does not. Empty when either
// has no pixels.
screen::Area pausedPlacement(int pictureWidth, int pictureHeight, int width, int height);

// The platform: the calls the program makes, grouped by the area that carries them out. Each
// area keeps its own records (system_state.h) and lives in its own file; System itself only
// ties them to the screen, the module's resources and the options, and to each other.
class System : public screen::FrameSource {
 public:
  System(screen::Screen& screen, std::span<const ResourceEntry> resources,
         SystemOptions options = {});
  ~System() override;
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  // Tasks (tasks.cpp). initTask reaches the screen and starts a new instance of the program;
  // it fails (nullopt) when there is no display. exitTask ends the instance.
  std::optional<TaskInfo> initTask();
  // Why the screen could not be reached or a window could not be opened.
  std::string_view failureReason() const { return screen_.failureReason(); }
  bool waitEvent(WORD event);
  bool initApp(HINSTANCE instance);
  void exitTask(HINSTANCE instance);
  // Each instance's own data, as each instance has its own data segment: a window
  // procedure shared through a class finds the data of the instance that owns the window.
  void setInstanceData(HINSTANCE instance, void* data);
  void* instanceData(HINSTANCE instance) const;
  HINSTANCE windowInstance(HWND window) const;

  // Classes and windows (windows.cpp).
  WORD registerClass(const WNDCLASS& windowClass);
  // Opens the window on the screen (menu bar above the client), then sends WM_CREATE and
  // WM_SIZE before it returns. CW_USEDEFAULT sizes give the default client size; null when
  // the class is unknown, the screen cannot open a window, or WM_CREATE answers -1.
  HWND createWindow(std::string_view className, std::string_view title, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    const void* param);
  BOOL showWindow(HWND window, int showCommand);
  void updateWindow(HWND window);
  // Sends WM_DESTROY, destroys the attached menu and keeps a copy of the client picture.
  BOOL destroyWindow(HWND window);
  void setWindowText(HWND window, std::string_view text);
  bool isWindow(HWND window) const;
  std::string windowText(HWND window) const;
  void invalidateRect(HWND window);
  LRESULT defWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // The message queue (message_queue.cpp).
  // Takes the screen's pending input first. A queued message, else WM_PAINT for an invalid
  // visible window; with neither, yields to the screen with the work done since the last
  // yield and returns false.
  // Inline, since it precedes every step: before nearly every one nothing is queued, no
  // window waits for painting and the screen has no input, and then the yield is all it does.
  bool peekMessage(MSG& message, HWND filter, UINT first, UINT last, UINT remove) {
    if (nothingWaits_ && !screen_.inputMayWait()) [[likely]] {
      yieldToScreen();
      return false;
    }
    if (yieldIfNothingWaits()) return false;
    return peekQueued(message, filter, first, last, remove);
  }
  BOOL translateMessage(const MSG& message);
  LRESULT dispatchMessage(const MSG& message);
  LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  BOOL postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void postQuitMessage(int exitCode);
  // Whether the key was held when the message last taken was queued (its top bit set, as the
  // platform does).
  std::int16_t getKeyState(WPARAM virtualKey) const;

  // Menus and accelerators (menus.cpp).
  HMENU createMenu();
  BOOL appendMenu(HMENU menu, UINT flags, UINT id, HBITMAP bitmap);
  BOOL destroyMenu(HMENU menu);
  // A key down whose entry matches the held Shift, Ctrl and Alt exactly sends WM_COMMAND
  // straight to the window procedure and reports nonzero.
  int translateAccelerator(HWND window, HACCEL accelerators, const MSG& message);

  // Resources (resources.cpp).
  HCURSOR loadCursor(HINSTANCE instance, int cursorId);
  HBITMAP loadBitmap(HINSTANCE instance, std::string_view name);
  HACCEL loadAccelerators(HINSTANCE instance, std::string_view name);

  // The device context and drawing (gdi.cpp).
  HDC getDC(HWND window);
  int releaseDC(HWND window, HDC dc);
  HGDIOBJ getStockObject(int object);
  // The program replaces its pen at every colour change: createPen, selectObject of the new
  // pen and deleteObject of the one it replaced. Inline, each is a few loads and stores for
  // that: a spare pen record into the next slot, the device context of the last drawing call,
  // the record's count of selections; anything else goes out of line.
  HPEN createPen(int style, int width, COLORREF colour) {
    // Solid pens one pixel wide (0 means one pixel) are the only ones drawn here.
    if (style != PS_SOLID || width < 0 || width > 1) return {};
    // The record of a deleted pen serves again, so that a colour change costs no allocation.
    if (sparePenCount_ == 0) [[unlikely]]
      return createPenRecord(colour);
    GdiObject* spare = sparePens_[--sparePenCount_];
    // A spare was a pen of the program's own, never selected, and stays one.
    spare->colour = colour & 0x00FFFFFF;
    return HPEN(HGDIOBJ{gdiObjects_.add(std::unique_ptr<GdiObject>(spare))});
  }
  HGDIOBJ selectObject(HDC dc, HGDIOBJ object) {
    GdiObject* record = gdiObjects_.find(object.value);
    if (dc.value != pixelDc_ || record == nullptr || record->kind != GdiObject::Kind::pen)
        [[unlikely]]
      return selectObjectLookingUp(dc, object);
    const HGDIOBJ replaced = pixelDcRecord_->pen;
    pixelDcRecord_->pen = object;
    countSelection(record, 1);
    countSelection(gdiObjects_.find(replaced.value), -1);
    return replaced;
  }
  // Stock objects are never deleted; an object still selected into a device context is
  // refused (0).
  BOOL deleteObject(HGDIOBJ object) {
    const GdiObject* record = gdiObjects_.find(object.value);
    if (record == nullptr || record->selections != 0 || record->kind != GdiObject::Kind::pen ||
        sparePenCount_ == kSparePens) [[unlikely]]
      return deleteOtherObject(object);
    // Kept for the next createPen: a pen of the program's own, selected nowhere.
    sparePens_[sparePenCount_++] = gdiObjects_.takeFound(object.value).release();
    return 1;
  }
  DWORD setViewportOrg(HDC dc, int x, int y);
  // The colour set, or 0xFFFFFFFF when the point lies outside the client area.
  COLORREF setPixel(HDC dc, int x, int y, COLORREF colour);
  // Outlines in the selected pen, right and bottom edges excluded; the inside is not painted.
  BOOL rectangle(HDC dc, int left, int top, int right, int bottom);
  BOOL ellipse(HDC dc, int left, int top, int right, int bottom);

  // Frame composition (frame.cpp): the FrameSource of the screen, the menu bar above the
  // client area, composed on demand.
  screen::Frame currentFrame() override;
  screen::Frame frameForSurface(int width, int height) override;

 private:
  friend class Inspector;  // the probes of tests and the render tool (probes.h)
  friend class DirectPixels;

  struct WindowClass;
  struct Window;
  struct Menu;
  using GdiObject = GdiObjectRecord;
  struct Queued;
  struct State;

  // Classes and windows.
  Window* findWindow(HWND window);
  const Window* findWindow(HWND window) const;
  void showOnScreen(Window& window);
  void destroyWindowRecord(HWND window);
  void resizeClient(HWND window, int width, int height);
  // The whole client waits for WM_PAINT.
  void invalidate(Window& window);
  // The message queue.
  LRESULT callWindowProc(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
  [[gnu::noinline]] void takeScreenInput();
  // peekMessage: the screen's input taken, then, when nothing is queued and no window waits
  // for painting, the yield (true); else nothing more (false), and peekQueued goes on.
  bool yieldIfNothingWaits();
  // The work of the drawing calls since the last yield to the screen's idle.
  void yieldToScreen() {
    const std::uint64_t direct = *directPixelsWritten_;
    screen_.idle({work_.calls + direct, work_.pixels + direct});
    work_ = {};
    *directPixelsWritten_ = 0;
  }
  // The queue, for adding an entry to it.
  std::deque<Queued>& queueToAddTo();
  // peekMessage once something is queued or a window waits for painting.
  bool peekQueued(MSG& message, HWND filter, UINT first, UINT last, UINT remove);
  [[gnu::noinline]] void translateInput(const screen::InputEvent& event);
  void runHostAction(const Queued& action);
  // Menus.
  const Menu* findMenu(HMENU menu) const;
  std::vector<MenuItemSize> menuItemSizes(const Menu* menu) const;
  int menuBarHeightFor(HMENU menu, int width) const;
  MenuBarLayout menuBarLayout(const Window& window) const;
  // The device context and drawing.
  enum class Outline { rectangle, ellipse };
  BOOL outline(HDC dc, Outline shape, int left, int top, int right, int bottom);
  Window* windowOfDc(HDC dc);
  // The device context the drawing calls go to next, and its window, kept at hand.
  void keepPixelDc(HDC dc, Window* window);
  [[gnu::noinline]] Window* windowOfOtherDc(HDC dc);
  [[gnu::noinline]] COLORREF setPixelLookingUp(HDC dc, int x, int y, COLORREF colour);
  COLORREF plotOnClient(Window& window, int x, int y, COLORREF colour);
  // Direct pixels made and going away.
  void attachDirectPixels(DirectPixels& direct);
  void detachDirectPixels(DirectPixels& direct);
  // The pixels of direct pixels out of force: setPixel on their device context, then back in
  // force for its window as it is now.
  COLORREF setPixel(DirectPixels& direct, int x, int y, COLORREF colour);
  // After anything that moves an origin or changes, releases or destroys a window's client.
  void putDirectPixelsOutOfForce();
  // createPen once no spare pen record is left; selectObject and deleteObject for anything
  // but the program's pen on the device context of the last drawing call.
  [[gnu::noinline]] HPEN createPenRecord(COLORREF colour);
  [[gnu::noinline]] HGDIOBJ selectObjectLookingUp(HDC dc, HGDIOBJ object);
  [[gnu::noinline]] BOOL deleteOtherObject(HGDIOBJ object);
  // A device context holds one more (1) or one fewer (-1) selection of the object.
  static void countSelection(GdiObject* object, int change) {
    if (object != nullptr && !object->stock) object->selections += change;
  }
  GdiObject* findObject(HGDIOBJ object);
  const GdiObject* findObject(HGDIOBJ object) const;
  void paintWindow(Window& window);
  // Frame composition.
  void drawMenuBar(const Window& window, raster::RgbFramebuffer& target, int top) const;

  screen::Screen& screen_;
  std::span<const ResourceEntry> resources_;
  SystemOptions options_;
  std::unique_ptr<State> state_;  // every area's records
  // What the drawing calls did since the last yield to the screen; and the pixels that
  // direct pixels wrote meanwhile, each a call and a pixel of that work: the count of the
  // direct pixels in force, or of none.
  screen::Work work_;
  std::uint64_t noDirectPixelsWritten_ = 0;
  std::uint64_t* directPixelsWritten_ = &noDirectPixelsWritten_;
  // The count of the direct pixels in force becomes work, and none is counted.
  void stopCountingDirectPixels() {
    work_.calls += *directPixelsWritten_;
    work_.pixels += *directPixelsWritten_;
    *directPixelsWritten_ = 0;
    directPixelsWritten_ = &noDirectPixelsWritten_;
  }
  // GDI objects share one numbering; the stock ones live as long as the platform. Beside
  // them the records of deleted pens, which the next createPen takes before allocating one;
  // the platform starts with room for two: the pen in use, and the next, which is made
  // before the one it replaces is deleted.
  HandleTable<GdiObject> gdiObjects_;
  static constexpr std::size_t kSparePens = 2;
  // The first sparePenCount_ are owned here (deleted with the System).
  std::array<GdiObject*, kSparePens> sparePens_{};
  std::size_t sparePenCount_ = 0;
  // The device context the last drawing call went to, its record and its window, so that the
  // next call on the same one, nearly always, needs no lookup; cleared when that window goes.
  // kNoPixelDc, beyond every 16-bit handle, while there is none. Never set while tracing,
  // so that every pixel is then traced.
  static constexpr std::uint32_t kNoPixelDc = 0x10000;
  std::uint32_t pixelDc_ = kNoPixelDc;
  DeviceContext* pixelDcRecord_ = nullptr;
  Window* pixelWindow_ = nullptr;
  // Set when a peekMessage found nothing queued and no window waiting for painting, cleared
  // by whatever queues an entry or invalidates a window: while it is set, and the screen
  // has no input that may wait, peekMessage only yields.
  bool nothingWaits_ = false;
};

}  // namespace kolra::win
