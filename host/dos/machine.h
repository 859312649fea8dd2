#pragma once

// Our stand-in for the PC a full-screen program runs on: a DOS graphics library (video modes,
// configuration, logical origin, palette colour index, pixel / rectangle / ellipse) and the
// BIOS keyboard service with its buffer of key words. It draws into an index framebuffer and
// reaches the world through a screen::Screen.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "host/dos/palette.h"
#include "host/dos/trace.h"
#include "host/raster/changed_areas.h"
#include "host/raster/framebuffer.h"
#include "host/raster/inline_pixels.h"
#include "host/raster/raster.h"
#include "host/screen/screen.h"

namespace kolra::dos {

// Video mode numbers the program passes.
inline constexpr int kMaxResolutionMode = -3;  // the graphics mode with the most pixels
inline constexpr int kDefaultMode = -1;        // the mode that was active at start

// Control value of rectangle and ellipse: the outline only.
inline constexpr int kOutline = 2;

struct VideoConfig {
  std::int16_t numXPixels = 0;  // 0 in a text mode
  std::int16_t numYPixels = 0;
  std::int16_t numColours = 1;  // at least 1 in every mode
};

// The keys the BIOS keyboard buffer holds; a key pressed while it is full is dropped.
inline constexpr std::size_t kBiosKeyBufferKeys = 15;

struct MachineOptions {
  int numColours = 16;           // of the graphics mode; held to 1 … 256
  TraceWriter* trace = nullptr;  // every drawing call, when set
  // Keys the buffer holds, 0 for no limit. The real screens keep the BIOS's kBiosKeyBufferKeys,
  // so a storm of presses cannot queue up minutes of commands; the headless host drops nothing.
  std::size_t keyBufferKeys = 0;
  // A display that changes size under the graphics mode (a screensaver daemon resizing its
  // window) ends the mode as Esc would, between two steps, so that the host can start the
  // program again in a mode of the new size: the program sets its origin only once.
  bool endModeOnResize = false;
};

class Machine : public screen::FrameSource {
 public:
  Machine(screen::Screen& screen, MachineOptions options = {});
  ~Machine() override;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // --- graphics library ---
  // kMaxResolutionMode takes the whole display; kDefaultMode gives it back. Returns whether
  // the requested mode is now active; any other mode number changes nothing.
  bool setVideoMode(int mode);
  VideoConfig getVideoConfig() const;
  // Later coordinates are relative to this physical pixel.
  void setLogicalOrigin(int x, int y);
  // An index below 0 or above numColours - 1 selects numColours - 1. Returns the old index.
  // Inline, as most figures change it.
  int setColourIndex(int index) {
    const int old = colourIndex_;
    colourIndex_ = (index < 0 || index > numColours_ - 1) ? numColours_ - 1 : index;
    return old;
  }
  int getColourIndex() const { return colourIndex_; }
  // Logical coordinates; each draws in the current index and nothing outside the screen or
  // without a graphics mode. Both corners of a box are included.
  // Inline, since a Pixel step is little else: while nothing is traced a pixel is written
  // here, or only counted when it lies off the picture; every pixel while tracing goes out
  // of line.
  void setPixel(int x, int y) {
    const auto deviceX = static_cast<std::uint64_t>(x + originX_);
    const auto deviceY = static_cast<std::uint64_t>(y + originY_);
    if (inline_.write(deviceX, deviceY, colourIndex_)) [[likely]]
      return;
    if (trace_ == nullptr) [[likely]] {
      ++work_.calls;
      return;
    }
    setPixelTraced(x, y);
  }
  void rectangle(int control, int x1, int y1, int x2, int y2);
  void ellipse(int control, int x1, int y1, int x2, int y2);

  bool inGraphicsMode() const { return graphics_; }
  const raster::IndexFramebuffer& picture() const { return picture_; }
  const Palette& palette() const { return palette_; }
  // The whole screen as it was when the graphics mode was left: its palette indices, shown
  // through palette().
  const raster::IndexFramebuffer& lastScreenIndices() const { return lastIndices_; }
  // The same in palette colours: a copy four times its size, for tests and small pictures;
  // the render tool converts it row by row as it writes it.
  raster::RgbFramebuffer lastScreenPicture() const;

  // --- BIOS keyboard (interrupt 16h) ---
  // Service 1: the first waiting key word, left in the buffer, or nothing when none is
  // waiting (the BIOS says so in a flag, since 0 is itself a key word it can deliver).
  // This is where the program yields: the work done since the last call goes to the screen.
  // Inline, since the program calls it after every step.
  std::optional<std::uint16_t> keyReady() {
    screen_.idle({work_.calls + inline_.written, work_.pixels + inline_.written});
    work_ = {};
    inline_.written = 0;
    pumpEvents();
    if (keyBuffer_.empty()) return std::nullopt;
    return keyBuffer_.front();
  }
  // Service 0: waits for a key word and takes it out of the buffer.
  std::uint16_t readKey();
  // Puts a raw key word at the end of the buffer, as a scripted key would arrive.
  void appendKeyWord(std::uint16_t word);
  // Whether the program was ended because the display changed size under its mode (see
  // MachineOptions::endModeOnResize) and not because the display went away.
  bool modeEndedByResize() const { return endedByResize_ && !closeRequested_; }

  // screen::FrameSource: the index picture, its palette and where it changed.
  screen::Frame currentFrame() override;

 private:
  void takeEvent(const screen::InputEvent& event);
  // The screen's pending events into the key buffer; the loop out of line, since before
  // nearly every step there are none.
  void pumpEvents() {
    if (screen_.inputMayWait()) [[unlikely]]
      takeEvents();
  }
  [[gnu::noinline]] void takeEvents();
  void markChanged(const raster::Box& box, void (raster::ChangedAreas::*mark)(int, int, int, int));
  void charge(int pixels);
  // rectangle and ellipse once traced, if the machine traces; and what both then draw.
  [[gnu::noinline]] void rectangleTraced(int control, int x1, int y1, int x2, int y2);
  [[gnu::noinline]] void ellipseTraced(int control, int x1, int y1, int x2, int y2);
  void drawRectangle(int control, int x1, int y1, int x2, int y2);
  void drawEllipse(int control, int x1, int y1, int x2, int y2);
  raster::Box deviceBox(int x1, int y1, int x2, int y2) const;
  [[gnu::noinline]] void setPixelTraced(int x, int y);
  // The inline pixels over the picture while nothing is traced, else of size 0 x 0, so that
  // setPixel's one bounds test also sends every traced pixel out of line.
  void setInlinePixels();

  screen::Screen& screen_;
  TraceWriter* trace_;
  int numColours_;
  Palette palette_;
  bool graphics_ = false;
  // 64 bits, so that a pixel's device coordinates are a sum that cannot overflow.
  std::int64_t originX_ = 0;
  std::int64_t originY_ = 0;
  int colourIndex_;
  raster::IndexFramebuffer picture_;
  raster::ChangedAreas changes_;  // of picture_ since the last frame
  std::vector<screen::Area> frameAreas_;
  raster::IndexFramebuffer lastIndices_;
  std::deque<std::uint16_t> keyBuffer_;  // at most keyBufferKeys_ key presses, when set
  std::size_t keyBufferKeys_;
  // What the drawing calls did since the last yield, but for inline_'s pixels; and picture_
  // for setPixel, its tiles marked in changes_, whose pixels written since the last yield are
  // each a call and a pixel of work, added in at the yield.
  screen::Work work_;
  raster::InlinePixels<std::uint8_t> inline_;
  bool endModeOnResize_;
  bool endedByResize_ = false;
  bool closeRequested_ = false;
};

}  // namespace kolra::dos
