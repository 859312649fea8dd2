#pragma once

// setPixel of one device context without the call: what the pixel needs of the device
// context and its window (origin, client, changed areas, the work counters), copied where a
// caller can reach it inline. They are the System's (System::directPixels), which keeps them
// honest: every call that moves the origin, resizes or destroys the window or releases the
// device context puts them out of force; plot() then says so, and the caller's next pixel goes
// through System::setPixel (System::plot does both), which puts them back in force for the
// window as it now is. They know nothing of the System: a plain cache, which only it fills. They
// are never in force while the System traces, so that every pixel is traced.
//
// A pixel they draw does exactly what setPixel would: the pixel, its tile of the client's
// changed areas, the call and the pixel counted; one off the client counts the call alone.

#include <cstdint>

#include "host/raster/inline_pixels.h"
#include "host/screen/screen.h"
#include "host/win/vocabulary.h"

namespace kolra::win {

class System;

// The client's value for a colour: 0x00BBGGRR to 0x00RRGGBB.
constexpr std::uint32_t clientValue(COLORREF colour) {
  return (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
}

class DirectPixels {
 public:
  DirectPixels(const DirectPixels&) = delete;
  DirectPixels& operator=(const DirectPixels&) = delete;

  HDC dc() const { return dc_; }
  bool inForce() const { return inForce_; }

  // setPixel(dc, x, y, colour) in the colour last set, inline while in force; false when
  // they are not, and the pixel is then the System's to draw (System::plot does both).
  bool plot(int x, int y) {
    // Out of force the size is 0 × 0, so the one bounds test serves both.
    if (client_.write(x, y, value_)) [[likely]]
      return true;
    if (inForce_) [[likely]] {
      ++work_->calls;
      return true;
    }
    return false;
  }

  // The colour of the pixels that follow, 0x00BBGGRR.
  COLORREF colour() const { return colour_; }
  void setColour(COLORREF colour) {
    colour_ = colour;
    value_ = clientValue(colour);
  }

 private:
  friend class System;  // makes them and keeps them in or out of force

  explicit DirectPixels(HDC dc) : dc_(dc) {}
  void putOutOfForce() {
    inForce_ = false;
    client_.clear();
  }
  HDC dc_;
  COLORREF colour_ = 0;
  bool inForce_ = false;
  std::uint32_t value_ = 0;
  // The device context's origin, the client's rows each with its row of tiles in the changed
  // areas, and the pixels written since the System last took their count.
  raster::RowPixels<std::uint32_t> client_;
  // What the System's drawing calls did since the last yield, for the pixels off the client.
  screen::Work* work_ = nullptr;
};

}  // namespace kolra::win
