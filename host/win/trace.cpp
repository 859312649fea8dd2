/*
 * Writes each traced call as one text line to the stream given at construction, which nothing here
 * flushes or closes.
 */
#include "host/win/trace.h"

namespace kolra::win {
namespace {

// #rrggbb from the platform's 0x00BBGGRR.
void colourText(std::uint32_t colourRef, char (&text)[8]) {
  // Red is the low byte, so 0x000080FF gives #ff8000; seven characters and the terminating null
  // fill the buffer exactly.
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colourRef & 0xFFu, (colourRef >> 8) & 0xFFu,
                (colourRef >> 16) & 0xFFu);
}

}  // namespace

void TraceWriter::title(std::string_view text) {
  // A string_view need not end in a null, so the precision bounds the read.
  std::fprintf(out_, "title %.*s\n", static_cast<int>(text.size()), text.data());
}

void TraceWriter::pixel(int x, int y, std::uint32_t colourRef) {
  char colour[8];
  colourText(colourRef, colour);
  std::fprintf(out_, "pixel %d %d %s\n", x, y, colour);
}

void TraceWriter::rect(int x1, int y1, int x2, int y2, std::uint32_t colourRef) {
  char colour[8];
  colourText(colourRef, colour);
  std::fprintf(out_, "rect %d %d %d %d %s\n", x1, y1, x2, y2, colour);
}

void TraceWriter::ellipse(int x1, int y1, int x2, int y2, std::uint32_t colourRef) {
  char colour[8];
  colourText(colourRef, colour);
  std::fprintf(out_, "ellipse %d %d %d %d %s\n", x1, y1, x2, y2, colour);
}

}  // namespace kolra::win
