/*
 * Cuts the text before escaping it byte by byte, so the limit counts input bytes and the result
 * can be longer.
 */
#include "host/screen/shown_text.h"

#include <cstdio>

namespace kolra::screen {

std::string shownText(std::string_view text, std::size_t limit) {
  const bool cut = text.size() > limit;
  if (cut) text = text.substr(0, limit);
  std::string shown;
  shown.reserve(text.size() + (cut ? 3 : 0));
  for (const char c : text) {
    // Unsigned, or UTF-8 bytes could be negative and pass for control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      shown += escaped;
    } else if (c == '\\') {
      shown += "\\\\";
    } else {
      shown += c;
    }
  }
  if (cut) shown += "...";
  return shown;
}

}  // namespace kolra::screen
