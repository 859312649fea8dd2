#pragma once

// What the loader finds in an executable: typed, named resources, looked up by name without
// regard to case as the platform's resource loader does.

#include <cstddef>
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

// Resource and class names are ASCII and match when their letters are compared without
// regard to case (not by the C library, whose answer would follow the locale); other bytes
// compare as they are.
constexpr bool sameResourceName(std::string_view a, std::string_view b) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

// The first entry of `type` whose name matches `name`, or nullptr when there is none.
constexpr const ResourceEntry* findResource(std::span<const ResourceEntry> resources,
                                            ResourceType type, std::string_view name) {
  for (const ResourceEntry& entry : resources)
    if (entry.type == type && sameResourceName(entry.name, name)) return &entry;
  return nullptr;
}

}  // namespace kolra::win
