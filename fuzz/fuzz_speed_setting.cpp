// The KOLRA_SPEED setting: any text is a speed within the limits or a refusal in one printable
// line, and the label of an accepted speed uses only the characters the screen can draw.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "host/screen/pacing/speed_label.h"
#include "host/screen/pacing/speed_setting.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An environment value ends at its first NUL.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const kolra::screen::SpeedParseResult result = kolra::screen::parseSpeedSetting(text.c_str());
  if (!result.setting) {
    FUZZ_CHECK(!result.error.empty());
    for (char c : result.error)
      FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    return 0;
  }
  const kolra::screen::SpeedSetting& speed = *result.setting;
  if (!speed.unlimited)
    FUZZ_CHECK(speed.factor >= kolra::screen::kMinSpeed &&
               speed.factor <= kolra::screen::kMaxSpeed);
  for (bool paused : {false, true}) {
    const std::string label = kolra::screen::speedLabel(speed, paused);
    FUZZ_CHECK(!label.empty());
    for (char c : label)
      FUZZ_CHECK(std::string_view("0123456789.xAEMPSUX").find(c) != std::string_view::npos);
  }
  return 0;
}
