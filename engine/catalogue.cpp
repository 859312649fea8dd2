#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "engine/commands.h"

namespace kolra {

namespace {

// One block of 21 NUL-terminated names: Pixel 1 to 7, Rect 1 to 7, Oval 1 to 7.
constexpr char kPatternCatalogue[] =
    "Diamonds\0Crystals\0Weaver\0Stria\0Symmetric\0Synchro\0Mantra\0"
    "Dolmen\0Dueling\0Edge\0Kilter\0Press\0Doors\0Dimensions\0"
    "Orbits\0Enlace\0Digenesis\0Efflorescence\0Star Burst\0Spatial\0Sonance";

constexpr int kPatternsPerFamily = 7;
constexpr int kCatalogueNames = 3 * kPatternsPerFamily;

// The literal's own terminator ends the last name, so the block holds one NUL per name.
static_assert(std::count(std::begin(kPatternCatalogue), std::end(kPatternCatalogue), '\0') ==
              kCatalogueNames);

}  // namespace

std::optional<std::string_view> patternName(Int16 family, Int16 patternIndex) {
  if (family < kWindowedPixel || family > kWindowedOval) return std::nullopt;
  if (patternIndex < 1 || patternIndex > kPatternsPerFamily) return std::nullopt;
  const int wanted =
      (family - kWindowedPixel).value() * kPatternsPerFamily + (patternIndex - 1).value();

  // Walk the block: each name ends at its NUL and the next begins right after it.
  const char* name = kPatternCatalogue;
  for (int skipped = 0; skipped < wanted; ++skipped)
    name += std::string_view(name).size() + 1;
  return std::string_view(name);
}

}  // namespace kolra
