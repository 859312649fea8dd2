#pragma once

// The benchmarks' own main: Google Benchmark's, except that KOLRA_BENCH_ITERATIONS fixes
// every benchmark's iteration count, so that a run under callgrind does a known amount of
// work (instructions per call are the collected count divided by it) and CI can run each
// benchmark once, quickly.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

// A build for profiling under callgrind by function defines KOLRA_BENCH_NO_PARTS, since the
// parts would split its profile.
#if __has_include(<valgrind/callgrind.h>) && !defined(KOLRA_BENCH_NO_PARTS)
#include <valgrind/callgrind.h>
#define KOLRA_BENCH_CALLGRIND 1
#endif

namespace kolra::bench {

// Under callgrind, starts the count of one benchmark's measured work afresh, and ends it in a
// profile part named after the benchmark, so that one run gives each benchmark its own
// count (bench/callgrind.sh). Nothing otherwise.
inline void startCallgrindPart() {
#ifdef KOLRA_BENCH_CALLGRIND
  CALLGRIND_ZERO_STATS;
#endif
}
inline void reportToCallgrind(const std::string& name) {
#ifdef KOLRA_BENCH_CALLGRIND
  CALLGRIND_DUMP_STATS_AT(name.c_str());
#else
  (void)name;
#endif
}

// The fixed iteration count, or 0 to let the library choose.
inline benchmark::IterationCount fixedIterations() {
  const char* text = std::getenv("KOLRA_BENCH_ITERATIONS");
  return text != nullptr ? std::strtoll(text, nullptr, 10) : 0;
}

template <class Register>
int benchmarkMain(int argc, char** argv, Register registerAll) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  registerAll(fixedIterations());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace kolra::bench
