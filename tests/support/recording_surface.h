#pragma once

// A drawing surface that records every call, for tests that pin down which figures a step
// draws, in which order, and in which colour.

#include <cstdint>
#include <ostream>
#include <vector>

#include "engine/drawing_surface.h"

namespace kolra::testing {

struct Call {
  enum class Kind { pixel, rect, ellipse, setColourIndex, replacePen };
  Kind kind;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // pixel: (x1, y1); setColourIndex: the index asked for
  // The colour in force when the figure was drawn: the palette index (full-screen) or the
  // pen colour (windowed); replacePen records the new pen colour here.
  std::uint32_t colour = 0;
  friend bool operator==(const Call&, const Call&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Call& call) {
  static const char* const names[] = {"pixel", "rect", "ellipse", "setColourIndex", "replacePen"};
  out << names[static_cast<int>(call.kind)] << '(' << call.x1 << ", " << call.y1;
  if (call.kind == Call::Kind::rect || call.kind == Call::Kind::ellipse)
    out << ", " << call.x2 << ", " << call.y2;
  return out << " @" << call.colour << ')';
}

inline Call pixel(int x, int y, std::uint32_t colour = 0) {
  return {Call::Kind::pixel, x, y, 0, 0, colour};
}
inline Call rect(int x1, int y1, int x2, int y2, std::uint32_t colour = 0) {
  return {Call::Kind::rect, x1, y1, x2, y2, colour};
}
inline Call ellipse(int x1, int y1, int x2, int y2, std::uint32_t colour = 0) {
  return {Call::Kind::ellipse, x1, y1, x2, y2, colour};
}

class RecordingSurface : public DrawingSurface {
 public:
  // numColours bounds the palette index as the graphics library does (full-screen tests).
  explicit RecordingSurface(int numColours = 16) : numColours_(numColours) {}

  void plotPixel(Int16 x, Int16 y) override {
    calls.push_back(pixel(x.value(), y.value(), currentColour()));
  }
  void drawRectangle(Int16 x1, Int16 y1, Int16 x2, Int16 y2) override {
    calls.push_back(rect(x1.value(), y1.value(), x2.value(), y2.value(), currentColour()));
  }
  void drawEllipse(Int16 x1, Int16 y1, Int16 x2, Int16 y2) override {
    calls.push_back(ellipse(x1.value(), y1.value(), x2.value(), y2.value(), currentColour()));
  }
  Int16 getColourIndex() override { return colourIndex; }
  void setColourIndex(Int16 index) override {
    if (recordColourIndexCalls)
      calls.push_back({Call::Kind::setColourIndex, index.value(), 0, 0, 0, 0});
    colourIndex = (index < 0 || index > numColours_ - 1) ? Int16(numColours_ - 1) : index;
  }
  void replacePen(std::uint32_t colour) override {
    ++pensReplaced;
    pen = colour;
    if (recordPenCalls) calls.push_back({Call::Kind::replacePen, 0, 0, 0, 0, colour});
  }

  // Figures only, without the colour calls, which most tests do not care about.
  std::vector<Call> figures() const {
    std::vector<Call> result;
    for (const Call& call : calls)
      if (call.kind == Call::Kind::pixel || call.kind == Call::Kind::rect ||
          call.kind == Call::Kind::ellipse)
        result.push_back(call);
    return result;
  }

  std::vector<Call> calls;
  Int16 colourIndex = 0;
  std::uint32_t pen = 0;  // windowed: the pen colour in force
  int pensReplaced = 0;
  bool recordColourIndexCalls = false;
  bool recordPenCalls = false;
  bool windowed = false;  // figures record the pen colour instead of the palette index

 private:
  std::uint32_t currentColour() const {
    return windowed ? pen : static_cast<std::uint32_t>(colourIndex.value());
  }
  int numColours_;
};

}  // namespace kolra::testing
