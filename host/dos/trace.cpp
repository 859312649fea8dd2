/*
 * Prints each drawing call as one line of decimal fields to the stream given at construction,
 * which is neither flushed nor closed here.
 */
#include "host/dos/trace.h"

namespace kolra::dos {

void TraceWriter::pixel(int x, int y, int index) {
  std::fprintf(out_, "pixel %d %d %d\n", x, y, index);
}

void TraceWriter::rect(int x1, int y1, int x2, int y2, int index) {
  std::fprintf(out_, "rect %d %d %d %d %d\n", x1, y1, x2, y2, index);
}

void TraceWriter::ellipse(int x1, int y1, int x2, int y2, int index) {
  std::fprintf(out_, "ellipse %d %d %d %d %d\n", x1, y1, x2, y2, index);
}

}  // namespace kolra::dos
