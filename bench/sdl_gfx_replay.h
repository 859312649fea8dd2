#pragma once

// The same drawing calls through SDL2_gfx on an SDL software surface of the same size: the
// library a program of this kind would reach for, as the yardstick of what drawing costs.

#include <cstdint>

struct SDL_Surface;
struct SDL_Renderer;

namespace kolra::bench {

class SdlGfxTarget {
 public:
  SdlGfxTarget(int width, int height);
  ~SdlGfxTarget();
  SdlGfxTarget(const SdlGfxTarget&) = delete;
  SdlGfxTarget& operator=(const SdlGfxTarget&) = delete;

  bool ready() const { return renderer_ != nullptr; }
  // Device coordinates, outlines; colour 0x00RRGGBB. The library takes 16-bit coordinates
  // and a centre with radii, so the box is converted the way a caller would.
  void pixel(int x, int y, std::uint32_t colour);
  void rectangle(int x1, int y1, int x2, int y2, std::uint32_t colour);
  void ellipse(int x1, int y1, int x2, int y2, std::uint32_t colour);
  const void* pixels() const;

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace kolra::bench
