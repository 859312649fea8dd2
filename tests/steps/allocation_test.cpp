// Steps allocate nothing: the engine's steps, the stand-ins' drawing calls and the windowed
// pen replacement of every colour change, in each of the 42 variants, counted by replacing
// the global operator new of this test program. Under AddressSanitizer the replacement
// still takes its memory from malloc, which the sanitizer watches as before.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "tests/support/variants.h"

namespace {

std::atomic<long long> allocations{0};

void* allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
// Pictures are asked for without exceptions (raster::PictureAllocator).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace kolra::bench {
namespace {

// Allocations made between the first and the last of the variant's own steps.
class CountedSteps final : public StepHooks {
 public:
  void variantStarts(const screen::Work&) override { start_ = allocations.load(); }
  void variantEnds(const screen::Work&) override { made = allocations.load() - start_; }
  long long made = -1;

 private:
  long long start_ = 0;
};

TEST(Steps, EveryVariantStepsWithoutAllocating) {
  constexpr std::int64_t kSteps = 2000;
  for (const Variant& variant : allVariants(640, 480, false)) {
    CountedSteps counted;
    EXPECT_EQ(runProgram(variant, kSteps, nullptr, &counted), 0) << variant.name();
    EXPECT_EQ(counted.made, 0) << variant.name() << ": allocations in " << kSteps << " steps";
  }
}

// The counting itself: an allocation made while the steps run is seen, so the zero above
// means something.
TEST(Steps, AnAllocationDuringTheStepsIsCounted) {
  class Allocating final : public StepHooks {
   public:
    void variantStarts(const screen::Work&) override {
      start_ = allocations.load();
      kept_ = std::make_unique<int>(7);
    }
    void variantEnds(const screen::Work&) override { made = allocations.load() - start_; }
    long long made = -1;

   private:
    long long start_ = 0;
    std::unique_ptr<int> kept_;
  } allocating;
  runProgram({false, Family::pixel, 1, 640, 480, false}, 10, nullptr, &allocating);
  EXPECT_EQ(allocating.made, 1);
}

}  // namespace
}  // namespace kolra::bench
