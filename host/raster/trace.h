#pragma once

// The call trace of the headless tool: one line per drawing call, in call order, fields
// separated by single spaces. Coordinates are the logical ones the program passed.

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace kolra::raster {

class TraceWriter {
 public:
  explicit TraceWriter(std::FILE* out) : out_(out) {}

  void title(std::string_view text);
  // Windowed colours are 0x00BBGGRR and print as #rrggbb.
  void pixel(int x, int y, std::uint32_t colourRef);
  void rect(int x1, int y1, int x2, int y2, std::uint32_t colourRef);
  void ellipse(int x1, int y1, int x2, int y2, std::uint32_t colourRef);
  // Full-screen colours are palette indices and print in decimal.
  void pixelIndex(int x, int y, int index);
  void rectIndex(int x1, int y1, int x2, int y2, int index);
  void ellipseIndex(int x1, int y1, int x2, int y2, int index);

 private:
  std::FILE* out_;
};

}  // namespace kolra::raster
