/*
 * Checks the exact text TraceWriter prints for a title and three drawing calls: the numbers in
 * argument order with their signs, and the colour turned round into six lower-case hex digits,
 * padded with zeros.
 */
#include "host/win/trace.h"

#include <gtest/gtest.h>

#include "tests/support/traced.h"

namespace kolra::win {
namespace {

using testing::traced;

TEST(Trace, WindowedCallsPrintColoursAsRgbFromTheirColourRef) {
  // 0x00BBGGRR: red 0x6b, green 0x29, blue 0xd6.
  EXPECT_EQ(traced<TraceWriter>([](TraceWriter& trace) {
              trace.title("Dolmen");
              trace.pixel(-320, 239, 0x00D6296Bu);
              trace.rect(-5, 7, 12, -9, 0x00000000u);
              trace.ellipse(1, 2, 3, 4, 0x00FEFEFEu);
            }),
            "title Dolmen\n"
            "pixel -320 239 #6b29d6\n"
            "rect -5 7 12 -9 #000000\n"
            "ellipse 1 2 3 4 #fefefe\n");
}

}  // namespace
}  // namespace kolra::win
