/*
 * Finds a resource by a linear scan for its type and name, ignoring ASCII case; the pointer
 * returned leads into the caller's table, so it lasts no longer than that does.
 */
#include "resources/embedded_resources.h"

#include <cstddef>

namespace kolra::resources {
namespace {

// Resource names are ASCII; other bytes compare as they are.
constexpr char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

}  // namespace

const win::ResourceEntry* findResource(std::span<const win::ResourceEntry> entries,
                                       win::ResourceType type, std::string_view name) {
  for (const win::ResourceEntry& entry : entries) {
    // The name alone is not enough: the accelerator table and the icon are both "Kolra".
    if (entry.type == type && sameName(entry.name, name)) return &entry;
  }
  return nullptr;
}

}  // namespace kolra::resources
