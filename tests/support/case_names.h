#pragma once

// Names for the cases of parameterised tests, so that ctest and a failure name a case by what
// it holds ("07_steps_1_frobnicate") rather than by its bytes.

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace kolra::testing {

// The case's number, then its letters and digits with every run of anything else one
// underscore: the number keeps names unique where two texts differ only in punctuation.
inline std::string caseName(std::size_t index, std::string_view text) {
  std::string name = index < 10 ? "0" : "";
  name += std::to_string(index);
  bool gap = true;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      if (gap) name += '_';
      name += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return name;
}

}  // namespace kolra::testing
