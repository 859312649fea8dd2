#pragma once

// The full-screen build's main routine: the graphics mode, the origin and the starting
// values, then the family loop until a key is waiting and the key table until Esc.

#include <array>
#include <cstdint>
#include <optional>

#include "engine/commands.h"
#include "engine/engine.h"
#include "fullscreen/palette_surface.h"
#include "host/dos/key_words.h"
#include "host/dos/machine.h"

namespace kolra::fullscreen {

inline constexpr std::uint16_t kEscKey = dos::kEscKeyWord;
// What keyReady and readKey return for a key word of 0, so that 0 always means no key.
inline constexpr std::uint16_t kZeroKey = 0xFFFF;

struct KeyBinding {
  std::uint16_t keyWord;  // scan code × 256 + character code
  int command;
};

// A key matches only when its whole key word is equal; every other word is ignored.
inline constexpr std::array<KeyBinding, 13> kKeyTable{{
    {kEscKey, kQuit},        // Esc
    {0x3920, kPatternNext},  // Space
    {0x3B00, kSpreadUp},     // F1
    {0x3C00, kPatternNext},  // F2
    {0x3D00, kPeriodUp},     // F3
    {0x3E00, kSelectPixel},  // F4
    {0x3F00, kSelectRect},   // F5
    {0x4000, kSelectOval},   // F6
    {0x4100, kPeriodDown},   // F7
    {0x4200, kPatternPrev},  // F8
    {0x4300, kSpreadDown},   // F9
    {0x4B00, kFamilyPrev},   // Left arrow
    {0x4D00, kFamilyNext},   // Right arrow
}};

std::optional<int> commandForKey(std::uint16_t keyWord);

class FullScreenProgram {
 public:
  explicit FullScreenProgram(dos::Machine& machine);
  FullScreenProgram(const FullScreenProgram&) = delete;
  FullScreenProgram& operator=(const FullScreenProgram&) = delete;

  // Sets the mode up, runs until Esc and restores the mode found at start.
  void runFullScreen();
  // Steps the family selected on entry until a key is waiting; the key stays in the buffer.
  void runFamilyLoop();
  // BIOS keyboard services 1 (peek, 0 when none) and 0 (wait and take).
  std::uint16_t keyReady();
  std::uint16_t readKey();

  Engine& engine() { return engine_; }
  std::uint16_t lastKey = 0;  // the key word most recently returned by keyReady or readKey

 private:
  dos::Machine& machine_;
  PaletteSurface surface_;
  Engine engine_;
};

// The entry of the full-screen build; its exit status.
int runFullScreenProgram(dos::Machine& machine);

}  // namespace kolra::fullscreen
