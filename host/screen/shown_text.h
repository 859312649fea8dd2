#pragma once

// Text from the command line or the environment as a message shows it. Every front end and
// tool echoes what it refuses the same way, so that a message stays one line and cannot drive
// the terminal whatever the text holds.

#include <cstddef>
#include <string>
#include <string_view>

namespace kolra::screen {

// Control characters become \xHH and the backslash that escapes them \\; other bytes, UTF-8
// included, stay as they are. Text longer than `limit` bytes is cut there and ends in "...".
std::string shownText(std::string_view text, std::size_t limit = std::string_view::npos);

}  // namespace kolra::screen
