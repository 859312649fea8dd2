#pragma once

// The seam between the platform stand-ins and a real or simulated display. A host layer
// (host/win, host/dos) composes its picture in memory and talks to the world only through
// these calls; the SDL2 screen shows it on a display, the headless screen plays a script.
//
// The order of calls. connect comes first, where a host must know whether there is a display
// at all before it goes on (the windowed platform's task start-up; kolra choosing a screen for
// the full-screen build); opening a surface connects if that has not been done. openWindow or
// openFullScreen then opens the surface, and opening again replaces it (a window opened anew at the
// size the program now wants). setFrameSource names the owner of the picture once the surface is
// open. From then on the host takes input (pollEvent, or waitEvent when it has nothing to do but
// wait) and, at each of the program's yield points, calls idle with the work done since the last
// one: there the screen paces the emulated machine and, when a frame is due, asks the source for it
// and presents what changed (frameForSurface instead, for a surface resized while the machine is
// paused). setTitle may come whenever a surface is open. close gives the display
// back; the host calls setFrameSource(nullptr) before it, and may open a surface again afterwards.
//
// Who owns what. The screen is made first and outlives the host layer that uses it; the host
// holds a reference to it. The FrameSource belongs to the host, never to the screen: the host
// withdraws it (setFrameSource(nullptr)) before the source goes away or stops having a
// picture. A Frame's pixels, menu bar, palette and changed areas belong to the source and are
// valid only until its next currentFrame call (FrameSource below), so a screen copies what it
// shows at once. Titles and events are copied
// by whoever receives them; the strings from failureReason stay valid until the next call
// that can fail.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace kolra::screen {

// Keys the hosts understand. Letters and digits carry their lower-case ASCII codes, so
// Key('a') … Key('z') and Key('0') … Key('9') are keys too.
enum class Key : std::uint16_t {
  none = 0,
  tab = '\t',
  enter = '\r',
  escape = 0x1B,
  space = ' ',
  left = 256,
  right,
  up,
  down,
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
  pause,
  other,  // a key the hosts have no code for
};

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

struct InputEvent {
  // buttonDown: the left mouse button went down at (x, y); the click follows on its release.
  enum class Type { none, keyDown, keyUp, click, resize, close, buttonDown };
  Type type = Type::none;
  Key key = Key::none;  // keyDown, keyUp
  Modifiers modifiers;  // keyDown, keyUp
  int x = 0;            // click: pixel of the window surface (the menu bar included)
  int y = 0;
  int width = 0;  // resize: the new size of the whole window surface
  int height = 0;
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// A rectangle of frame pixels: columns x … x + width - 1, rows y … y + height - 1.
struct Area {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Area&, const Area&) = default;
};

// Room the hosts and the screens keep for the changed areas of a frame from the first frame on,
// so that frames allocate nothing: an Oval frame has a few hundred.
inline constexpr std::size_t kFrameAreasKept = 4096;

// A picture to show, width × height pixels, and where it changed. Screens read it through
// copyRow() and colour(), whichever form the host keeps its picture in.
struct Frame {
  int width = 0;
  int height = 0;
  // Rows barRows … height - 1, row after row, width pixels each: colours 0x00RRGGBB in
  // `pixels`, or, from a host that draws in palette colours, indices in `indices` that
  // `palette` (256 colours 0x00RRGGBB) turns into colours.
  const std::uint32_t* pixels = nullptr;
  const std::uint8_t* indices = nullptr;
  const std::uint32_t* palette = nullptr;
  // Rows 0 … barRows - 1, colours: a band that the host keeps apart from its picture and
  // shows above it (the windowed menu bar), so that neither is ever copied into the other.
  const std::uint32_t* bar = nullptr;
  int barRows = 0;
  // Where this frame may differ from the one the source handed out before: anywhere when
  // `whole` (the first frame, a new size, another window), else only inside the areas of
  // `changed`, which lie inside the frame; an empty `changed` means nothing changed.
  bool whole = true;
  std::span<const Area> changed;

  bool empty() const {
    return width <= 0 || height <= 0 || (pixels == nullptr && indices == nullptr);
  }
  // Pixels x … x + count - 1 of row y as colours, into `to`; they must lie in the frame.
  void copyRow(int x, int y, int count, std::uint32_t* to) const {
    if (y < barRows) {
      std::copy_n(bar + offset(x, y), count, to);
    } else if (indices != nullptr) {
      // Four indices a load: the copy of a changed area is the most a full-screen frame does.
      const std::uint8_t* from = indices + offset(x, y - barRows);
      int i = 0;
      for (; i + 4 <= count; i += 4) {
        std::uint32_t four = 0;
        std::memcpy(&four, from + i, sizeof four);
        constexpr bool kLittle = std::endian::native == std::endian::little;
        to[i] = palette[(four >> (kLittle ? 0 : 24)) & 0xFF];
        to[i + 1] = palette[(four >> (kLittle ? 8 : 16)) & 0xFF];
        to[i + 2] = palette[(four >> (kLittle ? 16 : 8)) & 0xFF];
        to[i + 3] = palette[(four >> (kLittle ? 24 : 0)) & 0xFF];
      }
      for (; i < count; ++i)
        to[i] = palette[from[i]];
    } else {
      std::copy_n(pixels + offset(x, y - barRows), count, to);
    }
  }
  std::uint32_t colour(int x, int y) const {
    std::uint32_t value = 0;
    copyRow(x, y, 1, &value);
    return value;
  }

 private:
  std::ptrdiff_t offset(int x, int row) const {
    return static_cast<std::ptrdiff_t>(row) * width + x;
  }
};

// Whoever owns the picture hands it over on demand, so that a screen takes a frame only when
// it is about to show one, never once per drawing call, and copies only what changed.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // The current picture; it and its areas stay valid until the next call. Every call starts
  // the next frame's changes afresh, so a screen that takes a frame and shows less than its
  // changed areas (a failed copy, a surface it had to make anew) shows the whole picture
  // next time.
  virtual Frame currentFrame() = 0;
  // The picture as a surface of width × height pixels would show it before the host hears of
  // that size (a resize while the machine is paused): the host's own bar laid out for the new
  // width, the program's picture as it stands at its place, black elsewhere. Always whole, so
  // the screen shows the next current frame whole as well. By default, the current frame.
  virtual Frame frameForSurface(int /*width*/, int /*height*/) {
    Frame frame = currentFrame();
    frame.whole = true;
    return frame;
  }
};

// What the emulated machine did since the host last yielded: drawing calls made and pixels
// they touched on the surface (visible pixels only).
struct Work {
  std::uint64_t calls = 0;
  std::uint64_t pixels = 0;
};

class Screen {
 public:
  virtual ~Screen() = default;

  // Reaches the display system; false when there is none (failureReason says why).
  virtual bool connect() = 0;
  // One line for standard error saying why the last call that could fail failed.
  virtual std::string_view failureReason() const = 0;

  // Opens a resizable window whose surface is width × height pixels.
  virtual bool openWindow(int width, int height, std::string_view title) = 0;
  // Takes the whole display at its native resolution and reports its size.
  virtual bool openFullScreen(int& width, int& height) = 0;
  // Gives the display back exactly as it was: leaves full screen and closes the surface.
  virtual void close() = 0;

  virtual void setTitle(std::string_view title) = 0;
  // Where pictures come from from now on; nullptr shows nothing new. The next frame is shown
  // whole, whatever it says changed.
  virtual void setFrameSource(FrameSource* source) = 0;

  // The next pending input event, if any; never waits.
  virtual bool pollEvent(InputEvent& event) = 0;
  // False only while pollEvent would certainly report nothing and change nothing, so that a
  // host may leave the poll out: the headless screen knows when its next event is due. A
  // screen that cannot tell leaves it true.
  bool inputMayWait() const { return inputMayWait_; }
  // Waits for the next input event, showing new pictures meanwhile.
  virtual InputEvent waitEvent() = 0;

  // The program has yielded to the host after doing `work`: the screen paces the emulated
  // machine against real time here and presents a frame when one is due.
  virtual void idle(const Work& work) = 0;

 protected:
  bool inputMayWait_ = true;
};

}  // namespace kolra::screen
