#pragma once

// What the loader finds in an executable: typed, named resources, looked up by name without
// regard to case as the platform's resource loader does.

#include <cstdint>
#include <span>
#include <string_view>

namespace kolra::win {

enum class ResourceType {
  bitmap,        // a whole BMP file, file header included
  accelerators,  // entries of 5 bytes: flags (0x01 virtual key, 0x80 last entry), key, command
                 // id, the two 16-bit values little-endian
  icon,          // an ICO file
};

struct ResourceEntry {
  ResourceType type;
  std::string_view name;
  std::span<const std::uint8_t> bytes;
};

}  // namespace kolra::win
