#include "host/dos/trace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kolra::dos {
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

TEST(Trace, FullScreenCallsPrintPaletteIndicesInDecimal) {
  EXPECT_EQ(traced([](TraceWriter& trace) {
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
