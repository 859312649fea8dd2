#pragma once

// setPixel of one device context without the call: what the pixel needs of the device
// context and its window (origin, client, changed areas, the work counters), copied where a
// caller can reach it inline: a caller keeps it among its own members, and the System, which
// knows of it for as long as both live, keeps it honest: every call that moves the origin,
// resizes or destroys the window or releases the device context puts it out of force, and
// the next pixel then goes through System::setPixel, which puts it back in force for the
// window as it now is. It is never in force while the System traces, so that every pixel is
// traced.
//
// A pixel it draws does exactly what setPixel would: the pixel, its tile of the client's
// changed areas, the call and the pixel counted; one off the client counts the call alone.

#include <cstdint>

#include "host/screen/changed_areas.h"
#include "host/screen/screen.h"
#include "host/win/win.h"

namespace kolra::win {

// The client's value for a colour: 0x00BBGGRR to 0x00RRGGBB.
constexpr std::uint32_t clientValue(COLORREF colour) {
  return (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
}

class DirectPixels {
 public:
  DirectPixels(System& system, HDC dc);
  ~DirectPixels();
  DirectPixels(const DirectPixels&) = delete;
  DirectPixels& operator=(const DirectPixels&) = delete;

  HDC dc() const { return dc_; }
  bool inForce() const { return inForce_; }

  // setPixel(dc, x, y, colour) in the colour last set: inline while in force, else through
  // the System, which puts them back in force.
  void plot(int x, int y) {
    // A negative sum, or one beyond int, is as far off the client as one past its edge.
    // Out of force the size is 0 × 0, so the one test serves both.
    const auto deviceX = static_cast<std::uint64_t>(std::int64_t{x} + originX_);
    const auto deviceY = static_cast<std::uint64_t>(std::int64_t{y} + originY_);
    if (deviceX < width_ && deviceY < height_) [[likely]] {
      pixels_[deviceY * width_ + deviceX] = value_;
      tiles_[(deviceY >> kRowShift) * tileColumns_ + (deviceX >> kColumnShift)] = 1;
      ++written_;
      return;
    }
    if (inForce_) [[likely]] {
      ++work_->calls;
      return;
    }
    plotThroughSystem(x, y);
  }

  // The colour of the pixels that follow, 0x00BBGGRR.
  void setColour(COLORREF colour) {
    colour_ = colour;
    value_ = clientValue(colour);
  }

 private:
  friend class System;

  void putOutOfForce() {
    inForce_ = false;
    width_ = 0;
    height_ = 0;
  }

  [[gnu::noinline]] void plotThroughSystem(int x, int y);

  System* system_;  // null once the System is gone
  HDC dc_;
  COLORREF colour_ = 0;
  bool inForce_ = false;
  std::int64_t originX_ = 0;
  std::int64_t originY_ = 0;
  std::uint64_t width_ = 0;  // the client's, or 0 × 0 out of force
  std::uint64_t height_ = 0;
  std::uint32_t* pixels_ = nullptr;
  std::uint32_t value_ = 0;
  // The client's changed areas: its tile map, marked as markPixelOnPicture marks it.
  static constexpr int kRowShift = screen::ChangedAreas::kRowShift;
  static constexpr int kColumnShift = screen::ChangedAreas::kColumnShift;
  std::uint8_t* tiles_ = nullptr;
  std::uint64_t tileColumns_ = 0;
  // What the System's drawing calls did since the last yield; each pixel written here is a
  // call and a pixel of it, counted on its own and added in at the yield. Only the direct
  // pixels the System counts are in force.
  screen::Work* work_ = nullptr;
  std::uint64_t written_ = 0;
};

}  // namespace kolra::win
