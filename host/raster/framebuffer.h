#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace kolra::raster {

// Pictures are the only large allocations: one that cannot be had is always a bad_alloc the
// program can answer with a line, also where the allocator itself would rather end the process
// (a sanitizer's, which fails only the allocations that ask to be failed).
// Whether the allocation that failed last was a picture's, so that a message names the
// picture only when it was the culprit.
inline bool& pictureAllocationFailed() {
  static bool failed = false;
  return failed;
}

template <class T>
struct PictureAllocator {
  using value_type = T;
  PictureAllocator() = default;
  template <class U>
  PictureAllocator(const PictureAllocator<U>&) {}
  T* allocate(std::size_t count) {
    void* memory = count <= static_cast<std::size_t>(-1) / sizeof(T)
                       ? ::operator new(count * sizeof(T), std::nothrow)
                       : nullptr;
    pictureAllocationFailed() = memory == nullptr;
    if (memory == nullptr) throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  void deallocate(T* memory, std::size_t) { ::operator delete(memory); }
  friend bool operator==(const PictureAllocator&, const PictureAllocator&) { return true; }
};

// A rectangle of device pixels, row after row; (0, 0) is the top-left pixel.
template <class Pixel>
class Framebuffer {
 public:
  Framebuffer() = default;
  Framebuffer(int width, int height, Pixel fill = Pixel{}) { resize(width, height, fill); }

  int width() const { return width_; }
  int height() const { return height_; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  Pixel at(int x, int y) const { return pixels_[index(x, y)]; }
  Pixel& at(int x, int y) { return pixels_[index(x, y)]; }
  Pixel* row(int y) { return pixels_.data() + index(0, y); }
  const Pixel* row(int y) const { return pixels_.data() + index(0, y); }
  const Pixel* data() const { return pixels_.data(); }

  void fill(Pixel value) { pixels_.assign(pixels_.size(), value); }
  // New size; every pixel becomes `fill` (the old picture is not kept).
  void resize(int width, int height, Pixel fill = Pixel{}) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill);
  }

  friend bool operator==(const Framebuffer&, const Framebuffer&) = default;

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<Pixel, PictureAllocator<Pixel>> pixels_;
};

using RgbFramebuffer = Framebuffer<std::uint32_t>;   // 0x00RRGGBB
using IndexFramebuffer = Framebuffer<std::uint8_t>;  // palette indices

}  // namespace kolra::raster
