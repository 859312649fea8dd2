// The full-screen build on the headless screen, with any screen size and number of colours,
// and any key words between steps. After every step the state must be one the program can be
// in; Esc, or the host's Esc at the end, always ends it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "fullscreen/full_screen.h"
#include "fuzz/front_end_fuzzing.h"
#include "fuzz/fuzz_check.h"
#include "host/dos/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool graphics = input.ConsumeBool();
  const int width = input.ConsumeIntegralInRange(0, 400);
  const int height = input.ConsumeIntegralInRange(0, 400);
  const int colours = input.ConsumeIntegralInRange(1, 256);
  std::vector<std::pair<std::int64_t, std::uint16_t>> keys;
  const std::int64_t steps = kolra::fuzz::scheduleFromInput(input, [&](std::int64_t step) {
    // Mostly the words of the key table, which change the state; sometimes any word at all.
    std::uint16_t word = input.ConsumeIntegral<std::uint16_t>();
    if (input.ConsumeBool()) word = input.PickValueInArray(kolra::fullscreen::kKeyTable).keyWord;
    keys.emplace_back(step, word);
  });

  std::optional<kolra::fullscreen::FullScreenProgram> program;
  auto check = [&] {
    if (!program) return;
    const kolra::AnimationState& state = program->engine().state;
    FUZZ_CHECK(state.family == kolra::kFullScreenPixel || state.family == kolra::kFullScreenRect ||
               state.family == kolra::kFullScreenOval);
    FUZZ_CHECK(state.patternIndex.value() >= 1 && state.patternIndex.value() <= 7);
    FUZZ_CHECK(state.numColours.value() >= 1);
  };
  kolra::fuzz::CheckedScreen screen({.steps = steps,
                                     .ending = kolra::screen::Ending::pressEscape,
                                     .graphics = graphics,
                                     .fullScreenWidth = width,
                                     .fullScreenHeight = height},
                                    check);
  kolra::dos::Machine machine(screen, {.numColours = colours, .trace = nullptr});
  for (const auto& [step, word] : keys) {
    screen.schedule(step, [&machine, word = word] {
      machine.appendKeyWord(word);
      return kolra::screen::InputEvent{};
    });
  }
  program.emplace(machine);
  program->runFullScreen();
  FUZZ_CHECK(!machine.inGraphicsMode());
  FUZZ_CHECK(screen.idleCount() <= steps + static_cast<std::int64_t>(keys.size()) + 1);
  return 0;
}
