/*
 * Sends a pixel, a rect and an ellipse through one TraceWriter and compares the whole text, so
 * call order, line ends, negative coordinates and the 16-bit extremes all count.
 */
#include "host/dos/trace.h"

#include <gtest/gtest.h>

#include "tests/support/traced.h"

namespace kolra::dos {
namespace {

using testing::traced;

TEST(Trace, FullScreenCallsPrintPaletteIndicesInDecimal) {
  EXPECT_EQ(traced<TraceWriter>([](TraceWriter& trace) {
              trace.pixel(0, 0, 9);
              trace.rect(-32768, 32767, 0, 0, 15);
              trace.ellipse(0, 5, 0, -5, 0);
            }),
            "pixel 0 0 9\n"
            "rect -32768 32767 0 0 15\n"
            "ellipse 0 5 0 -5 0\n");
}

}  // namespace
}  // namespace kolra::dos
