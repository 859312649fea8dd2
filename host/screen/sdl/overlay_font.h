#pragma once

// A tiny built-in font for the speed label the screen lays over its frames: 3 × 5 cells per
// character, each row a three-bit mask, top row first, most significant bit on the left.
// Only the characters the speed labels use have glyphs.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kolra::screen {

struct OverlayGlyph {
  char character;
  std::array<std::uint8_t, 5> rows;
};

inline constexpr int kGlyphWidth = 3;
inline constexpr int kGlyphHeight = 5;

inline constexpr OverlayGlyph kOverlayGlyphs[] = {
    {'0', {0b111, 0b101, 0b101, 0b101, 0b111}}, {'1', {0b010, 0b110, 0b010, 0b010, 0b111}},
    {'2', {0b111, 0b001, 0b111, 0b100, 0b111}}, {'3', {0b111, 0b001, 0b011, 0b001, 0b111}},
    {'4', {0b101, 0b101, 0b111, 0b001, 0b001}}, {'5', {0b111, 0b100, 0b111, 0b001, 0b111}},
    {'6', {0b111, 0b100, 0b111, 0b101, 0b111}}, {'7', {0b111, 0b001, 0b010, 0b010, 0b010}},
    {'8', {0b111, 0b101, 0b111, 0b101, 0b111}}, {'9', {0b111, 0b101, 0b111, 0b001, 0b111}},
    {'.', {0b000, 0b000, 0b000, 0b000, 0b010}}, {'x', {0b000, 0b101, 0b010, 0b101, 0b000}},
    {'M', {0b101, 0b111, 0b111, 0b101, 0b101}}, {'A', {0b010, 0b101, 0b111, 0b101, 0b101}},
    {'X', {0b101, 0b101, 0b010, 0b101, 0b101}}, {'P', {0b110, 0b101, 0b110, 0b100, 0b100}},
    {'U', {0b101, 0b101, 0b101, 0b101, 0b111}}, {'S', {0b011, 0b100, 0b010, 0b001, 0b110}},
    {'E', {0b111, 0b100, 0b110, 0b100, 0b111}},
};

constexpr std::optional<OverlayGlyph> overlayGlyph(char character) {
  for (const OverlayGlyph& glyph : kOverlayGlyphs) {
    if (glyph.character == character) return glyph;
  }
  return std::nullopt;
}

// Calls cell(column, row) for every lit cell of `text`, characters one cell apart; a
// character without a glyph leaves a blank. Returns the width in cells.
template <class Cell>
int forEachOverlayCell(std::string_view text, Cell cell) {
  int column = 0;
  for (char character : text) {
    if (auto glyph = overlayGlyph(character)) {
      for (int row = 0; row < kGlyphHeight; ++row) {
        for (int bit = 0; bit < kGlyphWidth; ++bit) {
          if (glyph->rows[static_cast<std::size_t>(row)] & (1u << (kGlyphWidth - 1 - bit))) {
            cell(column + bit, row);
          }
        }
      }
    }
    column += kGlyphWidth + 1;
  }
  return column > 0 ? column - 1 : 0;
}

}  // namespace kolra::screen
