#include "host/win/trace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kolra::win {
namespace {

// Runs `write` against a TraceWriter on a memory stream and returns what it printed.
template <class Write>
std::string traced(Write write) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  if (out == nullptr) return "(no stream)";
  {
    TraceWriter trace(out);
    write(trace);
  }
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

TEST(Trace, WindowedCallsPrintColoursAsRgbFromTheirColourRef) {
  // 0x00BBGGRR: red 0x6b, green 0x29, blue 0xd6.
  EXPECT_EQ(traced([](TraceWriter& trace) {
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
