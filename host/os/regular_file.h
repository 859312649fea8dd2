#pragma once

// Reading a file kolra takes settings from. It is opened without waiting (a FIFO or a device
// in its place would block the program at open) and read only when it is a regular file.

#include <cstddef>
#include <string>

namespace kolra::os {

enum class FileRead {
  read,     // `text` holds the file
  missing,  // nothing by that name
  refused,  // something else is there, or it cannot be read: `why` says what
};

// Reads at most `limit` bytes of the regular file `path` into `text`.
FileRead readRegularFile(const std::string& path, std::string& text, std::string& why,
                         std::size_t limit = std::size_t{1} << 20);

}  // namespace kolra::os
