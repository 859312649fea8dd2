#include "host/os/ending_signals.h"

// Windows has no signals that end a program from outside: a console's Ctrl+C, Ctrl+Break or
// its window closing arrive on a thread of their own, where the files kept are removed and the
// cleanups run before the default handler ends the process. Nothing is deferred.

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace kolra::os {
namespace {

constexpr int kSlots = 8;
char keptNames[kSlots][MAX_PATH];
std::atomic<bool> kept[kSlots];

constexpr int kCleanups = 4;
std::atomic<SignalCleanup> cleanups[kCleanups];

const char* outOfMemoryProgram = "kolra";

BOOL WINAPI endOnConsoleEvent(DWORD) {
  cleanUpForEnd();
  return FALSE;  // and then the default: the process ends
}

[[noreturn]] void endWithoutMemory() {
  if (std::current_exception() != nullptr) std::abort();
  cleanUpForEnd();
  std::fprintf(stderr, "%s: not enough memory\n", outOfMemoryProgram);
  std::_Exit(1);
}

}  // namespace

std::span<const int> endingSignals() {
  static constexpr int kSignals[] = {SIGINT, SIGTERM};
  return kSignals;
}

void endCleanlyOnSignals() {
  ::SetConsoleCtrlHandler(endOnConsoleEvent, TRUE);
}

void deferEndingSignals(bool) {}

int pendingEndingSignal() {
  return 0;
}

void endBySignal(int signal) {
  cleanUpForEnd();
  std::_Exit(128 + signal);
}

void endByPendingSignal() {}

void addSignalCleanup(SignalCleanup cleanup) {
  for (auto& slot : cleanups) {
    SignalCleanup empty = nullptr;
    if (slot.compare_exchange_strong(empty, cleanup)) return;
  }
}

void removeSignalCleanup(SignalCleanup cleanup) {
  for (auto& slot : cleanups) {
    SignalCleanup present = cleanup;
    slot.compare_exchange_strong(present, nullptr);
  }
}

void cleanUpForEnd() {
  for (int slot = 0; slot < kSlots; ++slot)
    if (kept[slot].exchange(false)) ::DeleteFileA(keptNames[slot]);
  for (auto& slot : cleanups)
    if (SignalCleanup cleanup = slot.load()) cleanup();
}

void endQuietlyWhenOutOfMemory(const char* program) {
  outOfMemoryProgram = program;
  std::set_terminate(endWithoutMemory);
}

int keepTemporaryFile(int, const char* name) {
  const std::size_t length = std::strlen(name);
  if (length >= MAX_PATH) return -1;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (kept[slot].load()) continue;
    std::memcpy(keptNames[slot], name, length + 1);
    kept[slot] = true;
    return slot;
  }
  return -1;
}

void forgetTemporaryFile(int token) {
  if (token >= 0 && token < kSlots) kept[token] = false;
}

EndingSignalsHeld::EndingSignalsHeld() = default;
EndingSignalsHeld::~EndingSignalsHeld() = default;

}  // namespace kolra::os
