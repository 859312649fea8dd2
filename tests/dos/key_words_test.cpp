/*
 * Checks how a key and its held modifiers become the 16-bit word a BIOS keyboard read returns. One
 * table pairs inputs with expected words, and a single loop sends each row through keyWordFor, so
 * a new case needs just a new row. Rows with no value state that the combination gives no word at
 * all.
 */
#include "host/dos/key_words.h"

#include <gtest/gtest.h>

namespace kolra::dos {
namespace {

using screen::Key;
using screen::Modifiers;

constexpr Modifiers kNone{};
// The flags are positional: shift, ctrl, alt.
constexpr Modifiers kShift{true, false, false};
constexpr Modifiers kCtrl{false, true, false};
constexpr Modifiers kAlt{false, false, true};

struct KeyCase {
  Key key;
  Modifiers modifiers;
  // Empty means no key word, which is different from a word of 0.
  std::optional<std::uint16_t> word;
};

TEST(KeyWordFor, TranslatesKeysAsTheBiosStoresThem) {
  // The high byte is the scan code and the low byte the character: 'a' gives 0x1E61, Shift makes
  // the low byte 0x41, Ctrl 0x01, and Alt leaves it 0.
  const KeyCase cases[] = {
      {Key::escape, kNone, 0x011B},
      {Key::space, kNone, 0x3920},
      {Key::enter, kNone, 0x1C0D},
      {Key::tab, kNone, 0x0F09},
      {Key::f1, kNone, 0x3B00},
      {Key::f5, kNone, 0x3F00},
      {Key::f9, kNone, 0x4300},
      {Key::f10, kNone, 0x4400},
      {Key::f11, kNone, 0x8500},
      {Key::f12, kNone, 0x8600},
      {Key::f1, kShift, 0x5400},
      {Key::f10, kShift, 0x5D00},
      {Key::f1, kCtrl, 0x5E00},
      {Key::f10, kCtrl, 0x6700},
      {Key::f1, kAlt, 0x6800},
      {Key::f10, kAlt, 0x7100},
      {Key::up, kNone, 0x4800},
      {Key::down, kNone, 0x5000},
      {Key::left, kNone, 0x4B00},
      {Key::right, kNone, 0x4D00},
      {Key::left, kCtrl, 0x7300},
      {Key::right, kCtrl, 0x7400},
      {Key::up, kCtrl, 0x8D00},
      {Key::down, kCtrl, 0x9100},
      {Key('a'), kNone, 0x1E61},
      {Key('a'), kShift, 0x1E41},
      {Key('a'), kCtrl, 0x1E01},
      {Key('a'), kAlt, 0x1E00},
      {Key('q'), kNone, 0x1071},
      {Key('z'), kShift, 0x2C5A},
      {Key('m'), kNone, 0x326D},
      {Key('1'), kNone, 0x0231},
      {Key('0'), kNone, 0x0B30},
      {Key('1'), kShift, 0x0221},
      {Key('1'), kAlt, 0x7800},
      {Key('5'), kCtrl, std::nullopt},
      // Alt wins over Ctrl and Shift, as the BIOS checks it first.
      {Key::f1, Modifiers{true, true, true}, 0x6800},
      {Key::pause, kNone, std::nullopt},
      {Key::other, kNone, std::nullopt},
      {Key::none, kNone, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(keyWordFor(c.key, c.modifiers), c.word)
        << "key " << static_cast<int>(c.key) << " shift " << c.modifiers.shift << " ctrl "
        << c.modifiers.ctrl << " alt " << c.modifiers.alt;
  }
}

}  // namespace
}  // namespace kolra::dos
