/*
 * Turns a host key and its modifiers into the 16-bit word a PC BIOS would store for it, with the
 * scan code in the high byte and the character in the low byte. Letters and digits are computed
 * from their character, and other keys are looked up in a table. An empty result means that the
 * key stores nothing.
 */
#include "host/dos/key_words.h"

#include <array>

namespace kolra::dos {
namespace {

using screen::Key;

// The character must fit in 8 bits, or it would spill into the scan code. For example, 0x1E and
// 'a' (0x61) give 0x1E61.
constexpr std::uint16_t word(int scan, int character) {
  return static_cast<std::uint16_t>(scan << 8 | character);
}

// A key word per modifier state; 0 where the BIOS stores nothing.
struct KeyRow {
  Key key;
  std::uint16_t plain;
  std::uint16_t shift;
  std::uint16_t ctrl;
  std::uint16_t alt;
};

constexpr std::array<KeyRow, 20> kSpecialKeys{{
    {Key::escape, kEscKeyWord, kEscKeyWord, kEscKeyWord, 0x0100},
    {Key::space, 0x3920, 0x3920, 0x3920, 0x3920},
    {Key::enter, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {Key::tab, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {Key::up, 0x4800, 0x4800, 0x8D00, 0x9800},
    {Key::down, 0x5000, 0x5000, 0x9100, 0xA000},
    {Key::left, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {Key::right, 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {Key::f11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {Key::f12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    {Key::f1, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {Key::f2, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {Key::f3, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {Key::f4, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {Key::f5, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {Key::f6, 0x4000, 0x5900, 0x6300, 0x6D00},
    {Key::f7, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {Key::f8, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {Key::f9, 0x4300, 0x5C00, 0x6600, 0x7000},
    {Key::f10, 0x4400, 0x5D00, 0x6700, 0x7100},
}};

// Scan codes of the letter keys a to z on the PC keyboard.
constexpr std::array<std::uint8_t, 26> kLetterScanCodes{
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Alt wins over Ctrl, and Ctrl over Shift, so Ctrl+Alt+F1 gives 0x6800. The letter and digit
// functions test in the same order.
std::optional<std::uint16_t> pick(const KeyRow& row, screen::Modifiers m) {
  const std::uint16_t value = m.alt ? row.alt : m.ctrl ? row.ctrl : m.shift ? row.shift : row.plain;
  if (value == 0) return std::nullopt;
  return value;
}

std::optional<std::uint16_t> letter(char c, screen::Modifiers m) {
  // Needs c within a to z, which keyWordFor checks first.
  const int scan = kLetterScanCodes[static_cast<std::size_t>(c - 'a')];
  if (m.alt) return word(scan, 0);
  if (m.ctrl) return word(scan, c - 'a' + 1);  // Ctrl+A is 0x01, Ctrl+Z 0x1A
  if (m.shift) return word(scan, c - 'a' + 'A');
  return word(scan, c);
}

std::optional<std::uint16_t> digit(char c, screen::Modifiers m) {
  // The digit row runs 1 … 9, 0 with scan codes 2 … 11.
  const int position = c == '0' ? 9 : c - '1';
  const int scan = 0x02 + position;
  // Position 0 is the 1 key, so Alt+1 is 0x7800 and Alt+0 is 0x8100.
  if (m.alt) return word(0x78 + position, 0);  // Alt+digits have scan codes of their own
  if (m.ctrl) {
    // With Ctrl, only 2 and 6 produce a word.
    if (c == '2') return word(0x03, 0x00);
    if (c == '6') return word(0x07, 0x1E);
    return std::nullopt;
  }
  if (m.shift) {
    // Indexed by position, not by digit value: Shift+0 takes index 9, ')', and gives 0x0B29.
    constexpr char kShifted[] = "!@#$%^&*()";  // the US layout above 1 … 9, 0
    return word(scan, kShifted[position]);
  }
  return word(scan, c);
}

}  // namespace

std::optional<std::uint16_t> keyWordFor(Key key, screen::Modifiers modifiers) {
  // Letter and digit keys have their lower-case character code as their value, so the range tests
  // can work on the number.
  const auto code = static_cast<std::uint16_t>(key);
  if (code >= 'a' && code <= 'z') return letter(static_cast<char>(code), modifiers);
  if (code >= '0' && code <= '9') return digit(static_cast<char>(code), modifiers);
  for (const KeyRow& row : kSpecialKeys)
    if (row.key == key) return pick(row, modifiers);
  // Keys without a row, such as pause, end here.
  return std::nullopt;
}

}  // namespace kolra::dos
