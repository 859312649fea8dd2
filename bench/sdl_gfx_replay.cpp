/*
 * Converts each call's coordinates and colour and draws it through SDL2_gfx into a surface in
 * memory, which pixels() exposes; callers check ready() first, as the drawing methods do not test
 * the renderer.
 */
#include "bench/sdl_gfx_replay.h"

#include <SDL.h>
#include <SDL2_gfxPrimitives.h>

#include <algorithm>
#include <cstdlib>

namespace kolra::bench {
namespace {

// Clamps because a plain cast would wrap: 40010 becomes 32767 here, not -25526.
Sint16 coordinate(long long value) {
  return static_cast<Sint16>(std::clamp<long long>(value, -32768, 32767));
}

// SDL2_gfx takes 0xAABBGGRR in memory order of RGBA bytes: red in the low byte.
Uint32 gfxColour(std::uint32_t rgb) {
  // Alpha is set to opaque: 0x00112233 becomes 0xFF332211.
  return 0xFF000000u | (rgb >> 16 & 0xFFu) | (rgb & 0xFF00u) | (rgb & 0xFFu) << 16;
}

}  // namespace

SdlGfxTarget::SdlGfxTarget(int width, int height) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  // If either creation fails, renderer_ stays null and ready() is false.
  if (surface_ != nullptr) renderer_ = SDL_CreateSoftwareRenderer(surface_);
}

SdlGfxTarget::~SdlGfxTarget() {
  // The renderer draws into the surface, so it goes first.
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

void SdlGfxTarget::pixel(int x, int y, std::uint32_t colour) {
  pixelColor(renderer_, coordinate(x), coordinate(y), gfxColour(colour));
}

void SdlGfxTarget::rectangle(int x1, int y1, int x2, int y2, std::uint32_t colour) {
  rectangleColor(renderer_, coordinate(x1), coordinate(y1), coordinate(x2), coordinate(y2),
                 gfxColour(colour));
}

void SdlGfxTarget::ellipse(int x1, int y1, int x2, int y2, std::uint32_t colour) {
  // Sorted corners keep the radii non-negative, and long long keeps the sums from overflowing.
  const long long left = std::min(x1, x2), right = std::max(x1, x2);
  const long long top = std::min(y1, y2), bottom = std::max(y1, y2);
  // Halves are truncated: x from 10 to 15 gives centre 12 and radius 2.
  ellipseColor(renderer_, coordinate((left + right) / 2), coordinate((top + bottom) / 2),
               coordinate((right - left) / 2), coordinate((bottom - top) / 2), gfxColour(colour));
}

const void* SdlGfxTarget::pixels() const {
  return surface_ != nullptr ? surface_->pixels : nullptr;
}

}  // namespace kolra::bench
