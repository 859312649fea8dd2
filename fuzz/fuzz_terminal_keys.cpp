// The terminal key decoder: the keys do not depend on how the bytes were split between reads.
// The first byte picks up to four split points; the rest is what the terminal sent.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "host/screen/terminal/terminal_keys.h"

namespace {

using kolra::screen::InputEvent;
using kolra::screen::TerminalKeyDecoder;

struct Pressed {
  kolra::screen::Key key;
  kolra::screen::Modifiers modifiers;
  friend bool operator==(const Pressed&, const Pressed&) = default;
};

// Feeds the parts in turn, taking the keys complete after each, then the rest at the end.
std::vector<Pressed> decode(std::string_view bytes, const std::vector<std::size_t>& cuts) {
  TerminalKeyDecoder decoder;
  std::vector<Pressed> keys;
  InputEvent event;
  std::size_t from = 0;
  auto take = [&](bool final) {
    while (decoder.next(event, final)) {
      FUZZ_CHECK(event.type == InputEvent::Type::keyDown);
      FUZZ_CHECK(event.key != kolra::screen::Key::none);
      keys.push_back({event.key, event.modifiers});
    }
  };
  for (std::size_t cut : cuts) {
    decoder.feed(bytes.substr(from, cut - from));
    take(false);
    from = cut;
  }
  decoder.feed(bytes.substr(from));
  take(false);
  take(true);
  FUZZ_CHECK(decoder.empty());
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<Pressed> whole = decode(bytes, {});

  // Split points from the first byte's bits, spread over the bytes.
  std::vector<std::size_t> cuts;
  for (int i = 0; i < 4; ++i) {
    const unsigned part = (data[0] >> (2 * i)) & 3u;
    cuts.push_back(bytes.size() * (static_cast<std::size_t>(i) * 4 + part + 1) / 17);
  }
  std::sort(cuts.begin(), cuts.end());
  FUZZ_CHECK(decode(bytes, cuts) == whole);

  // Byte by byte, as a slow line delivers them.
  std::vector<std::size_t> everyByte;
  for (std::size_t i = 1; i < bytes.size(); ++i)
    everyByte.push_back(i);
  FUZZ_CHECK(decode(bytes, everyByte) == whole);
  return 0;
}
