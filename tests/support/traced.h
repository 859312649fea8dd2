#pragma once

// What a trace writer prints, caught on a memory stream.

#include <string>

#include "tests/support/memory_stream.h"

namespace kolra::testing {

// Runs `write` against a Writer on a memory stream and returns what it printed.
template <class Writer, class Write>
std::string traced(Write write) {
  MemoryStream out;
  if (out.file() == nullptr) return "(no stream)";
  {
    Writer trace(out.file());
    write(trace);
  }
  return out.text();
}

}  // namespace kolra::testing
