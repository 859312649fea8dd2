#pragma once

// The call trace of the headless tool for the full-screen build: one line per drawing call,
// in call order, fields separated by single spaces. Coordinates are the logical ones the
// program passed; the colour is the palette index current at the call, in decimal. The
// windowed build's lines are written by win::TraceWriter in the same form.

#include <cstdio>

namespace kolra::dos {

class TraceWriter {
 public:
  explicit TraceWriter(std::FILE* out) : out_(out) {}

  void pixel(int x, int y, int index);
  void rect(int x1, int y1, int x2, int y2, int index);
  void ellipse(int x1, int y1, int x2, int y2, int index);

 private:
  std::FILE* out_;
};

}  // namespace kolra::dos
