#pragma once

// The call trace of the headless tool for the windowed build: one line per drawing call, in
// call order, fields separated by single spaces. Coordinates are the logical ones the program
// passed; colours are the program's COLORREF, 0x00BBGGRR, printed as #rrggbb. The full-screen
// build's lines are written by dos::TraceWriter in the same form.

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace kolra::win {

class TraceWriter {
 public:
  explicit TraceWriter(std::FILE* out) : out_(out) {}

  void title(std::string_view text);
  void pixel(int x, int y, std::uint32_t colourRef);
  void rect(int x1, int y1, int x2, int y2, std::uint32_t colourRef);
  void ellipse(int x1, int y1, int x2, int y2, std::uint32_t colourRef);

 private:
  std::FILE* out_;
};

}  // namespace kolra::win
