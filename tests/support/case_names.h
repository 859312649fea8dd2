#pragma once

// Names for the cases of parameterised tests, so that ctest and a failure name a case by what
// it holds ("07_steps_minus_1") rather than by its bytes.

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace kolra::testing {

namespace detail {

// The word a sign or symbol is spelled as, or empty for one that only separates words.
inline std::string_view spelled(std::string_view text, std::size_t at) {
  const char c = text[at];
  const bool wordStart = at == 0 || text[at - 1] == ' ' || text[at - 1] == '=' ||
                         text[at - 1] == ':' || text[at - 1] == ',';
  const bool digitNext =
      at + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 1]));
  switch (c) {
    case '-':  // a sign; the dashes of an option or a hyphen only separate
      return wordStart && digitNext ? "minus" : "";
    case '+':
      return "plus";
    case '=':
      return "equals";
    case '*':
      return "star";
    case ',':
      return "comma";
    default:
      return "";
  }
}

}  // namespace detail

// The case's number, then its letters and digits, signs and symbols spelled out as words
// ("+3" is plus_3, "--steps=-1" steps_equals_minus_1) and every run of anything else one
// underscore: the number keeps names unique where two texts differ only in punctuation.
inline std::string caseName(std::size_t index, std::string_view text) {
  std::string name = index < 10 ? "0" : "";
  name += std::to_string(index);
  bool gap = true;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (std::isalnum(static_cast<unsigned char>(c))) {
      if (gap) name += '_';
      name += c;
      gap = false;
      continue;
    }
    const std::string_view word = detail::spelled(text, at);
    if (!word.empty()) {
      name += '_';
      name += word;
    }
    gap = true;
  }
  return name;
}

}  // namespace kolra::testing
