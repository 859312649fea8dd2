/*
 * Turns text into its printable form, front to back. sequenceLength judges the bytes at each
 * position: valid characters are copied whole, control characters and stray bytes go through
 * escape. The cut comes first and counts input bytes, so escapes can make the result longer than
 * the limit.
 */
#include "host/os/shown_text.h"

#include <algorithm>
#include <cstdio>

namespace kolra::os {

namespace {

// The length of the well-formed UTF-8 sequence that starts `text`, or 0: no overlong forms,
// no surrogates, nothing beyond U+10FFFF.
std::size_t sequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  // Only the second byte's range depends on the lead: E0 and F0 raise the lower bound against
  // overlong forms, ED lowers the upper one against surrogates, F4 against values past U+10FFFF.
  // So ED A0 80 gives 0.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

void escape(std::string& shown, unsigned char byte) {
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
  shown += escaped;
}

}  // namespace

std::string shownText(std::string_view text, std::size_t limit) {
  bool cut = false;
  if (text.size() > limit) {
    cut = true;
    // Cut before a character that would not fit whole.
    std::size_t end = 0;
    while (end < text.size()) {
      // An invalid byte counts as one, so the loop moves on. With limit 4, "abc" and a two-byte
      // character end at 3.
      const std::size_t length = std::max<std::size_t>(sequenceLength(text.substr(end)), 1);
      if (end + length > limit) break;
      end += length;
    }
    text = text.substr(0, end);
  }
  std::string shown;
  shown.reserve(text.size() + (cut ? 3 : 0));
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7F)
        escape(shown, byte);
      else if (byte == '\\')
        shown += "\\\\";
      else
        shown += text[i];
      ++i;
      continue;
    }
    const std::size_t length = sequenceLength(text.substr(i));
    // U+0080 to U+009F are the C1 controls, which terminals take as escapes as well.
    const bool control =
        length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    // A malformed sequence costs one byte and the next is judged afresh; the control C2 9B is
    // escaped whole, as \xc2\x9b.
    if (length == 0 || control) {
      for (std::size_t k = 0; k < std::max<std::size_t>(length, 1); ++k)
        escape(shown, static_cast<unsigned char>(text[i + k]));
      i += std::max<std::size_t>(length, 1);
      continue;
    }
    shown.append(text.substr(i, length));
    i += length;
  }
  if (cut) shown += "...";
  return shown;
}

}  // namespace kolra::os
