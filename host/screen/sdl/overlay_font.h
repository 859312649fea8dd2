#pragma once

// A tiny built-in font for the speed label the screen lays over its frames: 3 × 5 cells per
// character, each row a three-bit mask, top row first, most significant bit on the left.
// Only the characters the screen's labels use have glyphs.

#include <algorithm>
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
    {'E', {0b111, 0b100, 0b110, 0b100, 0b111}}, {'V', {0b101, 0b101, 0b101, 0b101, 0b010}},
    {'D', {0b110, 0b101, 0b101, 0b101, 0b110}}, {'N', {0b101, 0b111, 0b111, 0b111, 0b101}},
    {'O', {0b111, 0b101, 0b101, 0b101, 0b111}}, {'T', {0b111, 0b010, 0b010, 0b010, 0b010}},
    {'R', {0b110, 0b101, 0b110, 0b101, 0b101}}, {'C', {0b011, 0b100, 0b100, 0b100, 0b011}},
    {'F', {0b111, 0b100, 0b110, 0b100, 0b100}}, {'I', {0b111, 0b010, 0b010, 0b010, 0b111}},
    {'L', {0b100, 0b100, 0b100, 0b100, 0b111}},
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

// Where a label goes on a surface `outputHeight` pixels high whose program picture starts at
// row `pictureTop`: a black box in the picture's top-left corner, cells scaled with the surface.
struct OverlayBox {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int cell = 0;  // the side of one lit cell
};

inline OverlayBox overlayBox(int pictureTop, int outputHeight, std::string_view label) {
  const int cell = std::max(2, outputHeight / 120);
  const int margin = 2 * cell;
  const int columns = forEachOverlayCell(label, [](int, int) {});
  return {margin, std::max(pictureTop, 0) + margin, (columns + 2) * cell, (kGlyphHeight + 2) * cell,
          cell};
}

}  // namespace kolra::screen
