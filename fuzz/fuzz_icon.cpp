// The ICO reader: any bytes give nothing or a picture whose pixels are either wholly
// transparent (0) or opaque (alpha 0xFF), never a read outside the bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "host/win/resource_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  const auto picture = kolra::win::parseIcon(bytes);
  if (!picture) return 0;
  FUZZ_CHECK(picture->width() >= 1 && picture->height() >= 1);
  for (int y = 0; y < picture->height(); ++y)
    for (int x = 0; x < picture->width(); ++x) {
      const std::uint32_t pixel = picture->at(x, y);
      FUZZ_CHECK(pixel == 0 || (pixel >> 24) == 0xFF);
    }
  return 0;
}
