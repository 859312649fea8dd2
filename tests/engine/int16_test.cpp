/*
 * Pins Int16 arithmetic to 16-bit two's complement: results wrap instead of overflowing, and the
 * divisions that plain int leaves undefined have fixed results.
 */
#include "engine/int16.h"

#include <gtest/gtest.h>

#include <functional>

namespace kolra {
namespace {

struct BinaryCase {
  const char* name;
  // std::function gives the different operator objects one type, so a single table and loop can
  // hold them all.
  std::function<Int16(Int16, Int16)> op;
  int a, b, expected;
};

// For example, 200 * 200 = 40000 is above 32767 and becomes 40000 - 65536 = -25536. Dividing
// -32768 by -1 gives 32768, which wraps back to -32768. A zero divisor yields 0 for both / and %.
TEST(Int16, BinaryOperatorsWrapModulo65536) {
  const BinaryCase cases[] = {
      {"+ in range", std::plus<>{}, 1200, -200, 1000},
      {"+ past max", std::plus<>{}, 32767, 1, -32768},
      {"+ past min", std::plus<>{}, -32768, -1, 32767},
      {"- past min", std::minus<>{}, -32768, 1, 32767},
      {"- past max", std::minus<>{}, 32767, -1, -32768},
      {"* wraps", std::multiplies<>{}, 256, 256, 0},
      {"* wraps to negative", std::multiplies<>{}, 200, 200, 40000 - 65536},
      {"* min by -1", std::multiplies<>{}, -32768, -1, -32768},
      {"/ rounds toward zero", std::divides<>{}, -7, 2, -3},
      {"/ positive", std::divides<>{}, 7, 2, 3},
      {"/ by zero", std::divides<>{}, 123, 0, 0},
      {"/ min by -1", std::divides<>{}, -32768, -1, -32768},
      {"% sign of dividend", std::modulus<>{}, -7, 2, -1},
      {"% positive", std::modulus<>{}, 7, -2, 1},
      {"% by zero", std::modulus<>{}, 123, 0, 0},
      {"% min by -1", std::modulus<>{}, -32768, -1, 0},
  };
  for (const BinaryCase& c : cases) {
    EXPECT_EQ(c.op(Int16(c.a), Int16(c.b)).value(), c.expected) << c.name;
  }
}

TEST(Int16, UnaryAndConversionWrap) {
  EXPECT_EQ((-Int16(-32768)).value(), -32768);
  EXPECT_EQ((-Int16(5)).value(), -5);
  EXPECT_EQ(Int16(32768).value(), -32768);
  EXPECT_EQ(Int16(65536 + 7).value(), 7);
  Int16 counter = 32767;
  // Postfix ++ hands back the old value, while the counter itself has already wrapped.
  EXPECT_EQ((counter++).value(), 32767);
  EXPECT_EQ(counter.value(), -32768);
  --counter;
  EXPECT_EQ(counter.value(), 32767);
}

TEST(Int16, ComparisonsAreSigned) {
  EXPECT_LT(Int16(-32768), Int16(0));
  // After a wrap the value compares as the negative number it has become.
  EXPECT_LT(Int16(32767) + 1, Int16(-1));
  EXPECT_GT(Int16(1), Int16(-1));
}

}  // namespace
}  // namespace kolra
