#pragma once

// What the BIOS keyboard interrupt would put in the keyboard buffer for a key press: one key
// word, the key's scan code times 256 plus its character code.

#include <cstdint>
#include <optional>

#include "host/screen/screen.h"

namespace kolra::dos {

// Esc, alone or with Shift or Ctrl: the key that ends the full-screen program.
inline constexpr std::uint16_t kEscKeyWord = 0x011B;

// The key word for a key pressed with the given modifiers, or nothing for a combination the
// BIOS does not deliver (Pause, Ctrl with most digits, keys it has no code for). Alt takes
// precedence over Ctrl, and Ctrl over Shift, as in the BIOS.
std::optional<std::uint16_t> keyWordFor(screen::Key key, screen::Modifiers modifiers);

}  // namespace kolra::dos
