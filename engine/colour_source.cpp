#include "engine/colour_source.h"

namespace kolra {

Int16 ColourSource::nextRandom() {
  // Unsigned arithmetic, so the product wraps modulo 2^32 by definition.
  randomState = randomState * 214013u + 2531011u;
  return Int16(static_cast<int>((randomState >> 16) & 0x7FFFu));
}

}  // namespace kolra
