#pragma once

// Our stand-in for the windowing platform the windowed build was written for: window
// classes, windows and their message queue, a menu bar of bitmap buttons, accelerator
// tables, resources, and device contexts with pens and brushes. One System object is the
// whole platform, so a test can make as many as it likes.
//
// The calls are named after the platform's (vocabulary.h). A handle whose object is gone
// finds nothing (handle_table.h). Pictures handed to the screen are 0x00RRGGBB. What tests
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
#include "host/win/direct_pixels.h"
#include "host/win/handle_table.h"
#include "host/win/menu_layout.h"
#include "host/win/module_resources.h"
#include "host/win/records.h"
#include "host/win/trace.h"
#include "host/win/vocabulary.h"

namespace kolra::win {

// The virtual-key code of a screen key, or 0 for a key the platform has no code for.
WPARAM virtualKey(screen::Key key);

// How many frames handed to the screen show a clicked menu button pressed: about a tenth of
// a second on a display of 60 frames a second.
inline constexpr int kPressedButtonFrames = 6;

class Inspector;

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
    if (drawing_.sparePenCount == 0) [[unlikely]]
      return createPenRecord(colour);
    GdiObject* spare = drawing_.sparePens[--drawing_.sparePenCount];
    // A spare was a pen of the program's own, never selected, and stays one.
    spare->colour = colour & 0x00FFFFFF;
    return HPEN(HGDIOBJ{gdiObjects_.add(std::unique_ptr<GdiObject>(spare))});
  }
  HGDIOBJ selectObject(HDC dc, HGDIOBJ object) {
    GdiObject* record = gdiObjects_.find(object.value);
    if (dc.value != drawing_.dc || record == nullptr || record->kind != GdiObject::Kind::pen)
        [[unlikely]]
      return selectObjectLookingUp(dc, object);
    const HGDIOBJ replaced = drawing_.dcRecord->pen;
    drawing_.dcRecord->pen = object;
    countSelection(record, 1);
    countSelection(gdiObjects_.find(replaced.value), -1);
    return replaced;
  }
  // Stock objects are never deleted; an object still selected into a device context is
  // refused (0).
  BOOL deleteObject(HGDIOBJ object) {
    const GdiObject* record = gdiObjects_.find(object.value);
    if (record == nullptr || record->selections != 0 || record->kind != GdiObject::Kind::pen ||
        drawing_.sparePenCount == kSparePens) [[unlikely]]
      return deleteOtherObject(object);
    // Kept for the next createPen: a pen of the program's own, selected nowhere.
    drawing_.sparePens[drawing_.sparePenCount++] = gdiObjects_.takeFound(object.value).release();
    return 1;
  }
  DWORD setViewportOrg(HDC dc, int x, int y);
  // The colour set, or 0xFFFFFFFF when the point lies outside the client area.
  COLORREF setPixel(HDC dc, int x, int y, COLORREF colour);
  // Outlines in the selected pen, right and bottom edges excluded; the inside is not painted.
  BOOL rectangle(HDC dc, int left, int top, int right, int bottom);
  BOOL ellipse(HDC dc, int left, int top, int right, int bottom);
  // setPixel without the call, for a caller that draws pixel after pixel: the direct pixels
  // of the device context (direct_pixels.h), the System's own, one for each device context
  // asked for and the same at every request, for as long as the System lives.
  DirectPixels& directPixels(HDC dc);
  // A pixel of direct pixels out of force: setPixel on their device context, then back in
  // force for its window as it is now.
  COLORREF setPixel(DirectPixels& direct, int x, int y, COLORREF colour);
  // setPixel of the direct pixels' device context in their colour: inline while they are in
  // force, else through the call above.
  void plot(DirectPixels& direct, int x, int y) {
    if (!direct.plot(x, y)) [[unlikely]]
      setPixel(direct, x, y, direct.colour());
  }

  // Frame composition (frame.cpp): the FrameSource of the screen, the menu bar above the
  // client area, composed on demand.
  screen::Frame currentFrame() override;
  screen::Frame frameForSurface(int width, int height) override;

 private:
  friend class Inspector;  // the probes of tests and the render tool (probes.h)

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
    const std::uint64_t direct = *drawing_.directPixelsWritten;
    screen_.idle({work_.calls + direct, work_.pixels + direct});
    work_ = {};
    *drawing_.directPixelsWritten = 0;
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
  // What the drawing calls did since the last yield to the screen, but for the pixels of
  // the direct pixels in force (drawing_).
  screen::Work work_;
  // GDI objects share one numbering; the stock ones live as long as the platform.
  HandleTable<GdiObject> gdiObjects_;
  // What the graphics area's fast paths keep at hand, in one place: the inline createPen,
  // selectObject and deleteObject, setPixel, and the direct pixels in force.
  static constexpr std::size_t kSparePens = 2;
  static constexpr std::uint32_t kNoPixelDc = 0x10000;
  struct DrawingCaches {
    // The device context the last drawing call went to, its record and its window, so that
    // the next call on the same one, nearly always, needs no lookup; cleared when that window
    // goes. kNoPixelDc, beyond every 16-bit handle, while there is none. Never set while
    // tracing, so that every pixel is then traced.
    std::uint32_t dc = kNoPixelDc;
    DeviceContext* dcRecord = nullptr;
    Window* window = nullptr;
    // The colour of the last pixel and the client's value for it: the program draws pixels
    // in one colour until its next colour change.
    COLORREF pixelColour = 0;
    std::uint32_t pixelValue = 0;
    // The records of deleted pens, which the next createPen takes before allocating one; the
    // platform starts with room for two: the pen in use, and the next, which is made before
    // the one it replaces is deleted. The first sparePenCount are owned here (deleted with
    // the System).
    std::array<GdiObject*, kSparePens> sparePens{};
    std::size_t sparePenCount = 0;
    // The pixels the direct pixels in force wrote since the last yield, each a call and a
    // pixel of work: their count, or this one's while none are in force.
    std::uint64_t noDirectPixelsWritten = 0;
    std::uint64_t* directPixelsWritten = &noDirectPixelsWritten;
  } drawing_;
  // The count of the direct pixels in force becomes work, and none is counted.
  void stopCountingDirectPixels() {
    work_.calls += *drawing_.directPixelsWritten;
    work_.pixels += *drawing_.directPixelsWritten;
    *drawing_.directPixelsWritten = 0;
    drawing_.directPixelsWritten = &drawing_.noDirectPixelsWritten;
  }
  // Set when a peekMessage found nothing queued and no window waiting for painting, cleared
  // by whatever queues an entry or invalidates a window: while it is set, and the screen
  // has no input that may wait, peekMessage only yields.
  bool nothingWaits_ = false;
};

}  // namespace kolra::win
