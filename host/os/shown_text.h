#pragma once

// Text from the command line or the environment as a message shows it. Every front end and
// tool echoes what it refuses the same way, so that a message stays one line and cannot drive
// the terminal whatever the text holds.

#include <cstddef>
#include <string>
#include <string_view>

namespace kolra::os {

// Control characters (C0, DEL, and the C1 controls U+0080 to U+009F) and every byte that is not
// part of well-formed UTF-8 become \xHH, byte by byte, and the backslash that escapes them
// \\; other characters stay as they are. Text longer than `limit` bytes is cut before the
// first character that does not fit whole and ends in "...".
std::string shownText(std::string_view text, std::size_t limit = std::string_view::npos);

}  // namespace kolra::os
