// The BMP reader: any bytes give nothing or a picture within the reader's limits, and never
// a read outside the bytes (AddressSanitizer watches that).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "host/win/resource_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the given length, so a read past the end is caught.
  const std::vector<std::uint8_t> bytes(data, data + size);
  const auto picture = kolra::win::parseBitmap(bytes);
  if (!picture) return 0;
  FUZZ_CHECK(picture->width() >= 1 && picture->height() >= 1);
  std::uint32_t all = 0;
  for (int y = 0; y < picture->height(); ++y)
    for (int x = 0; x < picture->width(); ++x)
      all |= picture->at(x, y);
  FUZZ_CHECK((all & 0xFF000000u) == 0);
  return 0;
}
