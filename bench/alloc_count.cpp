// Counts the allocations of a running program, by the library that asked for them: preloaded
// (LD_PRELOAD), it wraps malloc, calloc, realloc and aligned allocations, and over the window
// KOLRA_ALLOC_FROM … KOLRA_ALLOC_FROM + KOLRA_ALLOC_FOR seconds after the program started
// (defaults 3 and 10) charges each to the first caller outside the C and C++ runtime and this
// library. At exit it prints one line per library to standard error; with KOLRA_ALLOC_TRACE
// naming a library (the program itself: its file name), the call stack of each of its
// allocations as well. bench/alloc-count.sh runs kolra under it.

#include <dlfcn.h>
#include <execinfo.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Malloc = void* (*)(std::size_t);
using Calloc = void* (*)(std::size_t, std::size_t);
using Realloc = void* (*)(void*, std::size_t);
using Memalign = int (*)(void**, std::size_t, std::size_t);

using Free = void (*)(void*);
Malloc realMalloc = nullptr;
Free realFree = nullptr;
Calloc realCalloc = nullptr;
Realloc realRealloc = nullptr;
Memalign realMemalign = nullptr;

const char* traced = nullptr;
double from = 3;
double until = 13;
double started = 0;
std::atomic<bool> ready{false};
thread_local bool inside = false;

constexpr int kNames = 32;
struct Count {
  char name[128];
  long count;
};
Count counts[kNames];
int used = 0;
long unattributed = 0;

double seconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

bool runtime(const char* path) {
  const char* name = std::strrchr(path, '/');
  name = name ? name + 1 : path;
  return std::strncmp(name, "libc.so", 7) == 0 || std::strncmp(name, "libstdc++", 9) == 0 ||
         std::strncmp(name, "libkolra_alloc_count", 20) == 0 ||
         std::strncmp(name, "libgcc_s", 8) == 0;
}

void note() {
  if (!ready.load(std::memory_order_relaxed) || inside) return;
  const double now = seconds() - started;
  if (now < from || now >= until) return;
  inside = true;
  void* frames[24];
  const int depth = backtrace(frames, 24);
  const char* owner = nullptr;
  for (int i = 1; i < depth && owner == nullptr; ++i) {
    Dl_info info;
    if (dladdr(frames[i], &info) != 0 && info.dli_fname != nullptr && !runtime(info.dli_fname))
      owner = info.dli_fname;
  }
  if (owner == nullptr) {
    ++unattributed;
  } else {
    const char* name = std::strrchr(owner, '/');
    name = name ? name + 1 : owner;
    int i = 0;
    while (i < used && std::strcmp(counts[i].name, name) != 0)
      ++i;
    if (i == used && used < kNames) {
      std::snprintf(counts[i].name, sizeof counts[i].name, "%s", name);
      counts[i].count = 0;
      ++used;
    }
    if (i < used) ++counts[i].count;
    if (traced != nullptr && std::strcmp(traced, name) == 0) {
      backtrace_symbols_fd(frames, depth, 2);
      write(2, "\n", 1);
    }
  }
  inside = false;
}

// dlsym may itself ask calloc for a little memory before calloc is known.
char early[4096];
std::size_t earlyUsed = 0;

void* earlyBlock(std::size_t bytes) {
  bytes = (bytes + 15) & ~std::size_t{15};
  if (earlyUsed + bytes > sizeof early) return nullptr;
  void* block = early + earlyUsed;
  earlyUsed += bytes;
  return block;
}

bool starting = false;

__attribute__((constructor)) void start() {
  if (starting || realMalloc != nullptr) return;
  starting = true;
  realFree = reinterpret_cast<Free>(dlsym(RTLD_NEXT, "free"));
  realMalloc = reinterpret_cast<Malloc>(dlsym(RTLD_NEXT, "malloc"));
  realCalloc = reinterpret_cast<Calloc>(dlsym(RTLD_NEXT, "calloc"));
  realRealloc = reinterpret_cast<Realloc>(dlsym(RTLD_NEXT, "realloc"));
  realMemalign = reinterpret_cast<Memalign>(dlsym(RTLD_NEXT, "posix_memalign"));
  if (const char* text = std::getenv("KOLRA_ALLOC_FROM")) from = std::atof(text);
  traced = std::getenv("KOLRA_ALLOC_TRACE");
  double length = 10;
  if (const char* text = std::getenv("KOLRA_ALLOC_FOR")) length = std::atof(text);
  until = from + length;
  started = seconds();
  // The first backtrace loads the unwinder; done here, not inside an allocation.
  void* frames[2];
  backtrace(frames, 2);
  ready = true;
}

__attribute__((destructor)) void report() {
  ready = false;
  std::fprintf(stderr, "allocations from %.0f s to %.0f s after the start:\n", from, until);
  for (int i = 0; i < used; ++i)
    std::fprintf(stderr, "  %-32s %ld\n", counts[i].name, counts[i].count);
  std::fprintf(stderr, "  %-32s %ld\n", "(runtime only)", unattributed);
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) {
  if (realMalloc == nullptr) start();
  if (realMalloc == nullptr) return earlyBlock(size);
  note();
  return realMalloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
  if (realCalloc == nullptr) start();
  // Only dlsym's own requests come before the real functions are known; memory starts zeroed.
  if (realCalloc == nullptr) return earlyBlock(count * size);
  note();
  return realCalloc(count, size);
}

void* realloc(void* block, std::size_t size) {
  if (realRealloc == nullptr) start();
  if (realRealloc == nullptr) return nullptr;
  note();
  return realRealloc(block, size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
  if (realMemalign == nullptr) start();
  if (realMemalign == nullptr) return 12;  // ENOMEM
  note();
  return realMemalign(block, alignment, size);
}

void free(void* block) {
  if (block >= static_cast<void*>(early) && block < static_cast<void*>(early + sizeof early))
    return;
  if (realFree == nullptr) start();
  if (realFree != nullptr) realFree(block);
}

}  // extern "C"
