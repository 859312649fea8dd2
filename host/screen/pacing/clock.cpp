/*
 * Reads and sleeps on the steady clock, counting from its epoch in both directions, so now() plus
 * a delay suits sleepUntil().
 */
#include "host/screen/pacing/clock.h"

#include <thread>

namespace kolra::screen {

Time SteadyClock::now() {
  return std::chrono::duration_cast<Time>(std::chrono::steady_clock::now().time_since_epoch());
}

void SteadyClock::sleepUntil(Time until) {
  // The deadline is absolute, so time lost before this call does not lengthen the wait.
  std::this_thread::sleep_until(std::chrono::steady_clock::time_point{
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(until)});
}

}  // namespace kolra::screen
