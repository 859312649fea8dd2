// The accelerator table reader: whole 5-byte entries only, up to the first marked last.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "host/win/resource_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  const auto entries = kolra::win::parseAccelerators(bytes);
  FUZZ_CHECK(entries.size() <= size / 5);
  constexpr std::uint8_t kLastEntry = 0x80;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::uint8_t* entry = data + 5 * i;
    FUZZ_CHECK(entries[i].key == (entry[1] | (entry[2] << 8)));
    FUZZ_CHECK(entries[i].command == (entry[3] | (entry[4] << 8)));
    FUZZ_CHECK(entries[i].flags == entry[0]);
    if (i + 1 < entries.size()) FUZZ_CHECK((entries[i].flags & kLastEntry) == 0);
  }
  // Short of the whole table only when an entry was marked last.
  if (entries.size() < size / 5)
    FUZZ_CHECK(!entries.empty() && (entries.back().flags & kLastEntry));
  return 0;
}
