#pragma once

// The resource formats the loader understands, parsed with every length checked against the
// bytes at hand: a damaged resource gives nothing, never a read past its end.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "host/raster/framebuffer.h"
#include "host/win/module_resources.h"

namespace kolra::win {

// A BMP file (file header, BITMAPINFOHEADER or larger, colour table, pixels), uncompressed,
// 1, 4 or 8 bits per pixel with a colour table, or 24 or 32 bits per pixel; bottom-up or
// top-down. The picture comes out top row first, each pixel 0x00RRGGBB.
std::optional<raster::RgbFramebuffer> parseBitmap(std::span<const std::uint8_t> bytes);

// An ICO file of bitmap images with their masks: the largest image (of two of one size, the
// one with more colours), top row first, each pixel 0xAARRGGBB with alpha 0xFF where the mask
// shows the colour and the whole pixel 0 where it leaves it transparent.
std::optional<raster::RgbFramebuffer> parseIcon(std::span<const std::uint8_t> bytes);

struct AcceleratorEntry {
  std::uint8_t flags = 0;  // FVIRTKEY, FSHIFT, FCONTROL, FALT, FLASTENTRY
  std::uint16_t key = 0;
  std::uint16_t command = 0;
  friend bool operator==(const AcceleratorEntry&, const AcceleratorEntry&) = default;
};

// Entries of 5 bytes up to and including the one marked last; a table without such a mark
// ends with its last whole entry.
std::vector<AcceleratorEntry> parseAccelerators(std::span<const std::uint8_t> bytes);

}  // namespace kolra::win
