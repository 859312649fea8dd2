#pragma once

// What a trace writer prints, caught on a memory stream.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kolra::testing {

// Runs `write` against a Writer on a memory stream and returns what it printed.
template <class Writer, class Write>
std::string traced(Write write) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  if (out == nullptr) return "(no stream)";
  {
    Writer trace(out);
    write(trace);
  }
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

}  // namespace kolra::testing
