/*
 * Unlinks the kept files and calls the registered cleanups before the process dies by a signal.
 * The handler either notes the signal in pending, while deferral is on, or goes to dieBy, where
 * endBySignal and endByPendingSignal also lead. Deferral acts only on signals that
 * endCleanlyOnSignals has hooked. The file and cleanup tables are shared with the handler, so the
 * functions that register or remove entries hold the signals off meanwhile.
 */
#include "host/os/ending_signals.h"

// The handler's state is in static storage of fixed size, written only with the signals held
// off, so that the handler never sees a slot half filled; the handler itself only reads it,
// unlinks and calls what it was given.

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace kolra::os {

namespace {

constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,   SIGUSR1,
                                  SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

struct KeptFile {
  volatile std::sig_atomic_t used = 0;
  int folder = -1;
  char name[256] = {};
};

std::array<KeptFile, 8> keptFiles;
std::array<SignalCleanup, 4> cleanups{};
volatile std::sig_atomic_t deferred = 0;
// The number of the noted signal, 0 for none. It is not reset, so a later signal ends the process
// at once.
volatile std::sig_atomic_t pending = 0;
const char* programName = "kolra";
std::terminate_handler previousTerminate = nullptr;

void removeKeptFiles() {
  for (KeptFile& file : keptFiles) {
    if (!file.used) continue;
    ::unlinkat(file.folder, file.name, 0);
    file.used = 0;
  }
}

// Files go first and free their slots, but cleanups stay registered: cleanUpForEnd followed by
// endBySignal calls them twice, so they must bear repetition.
void runCleanups() {
  removeKeptFiles();
  for (SignalCleanup cleanup : cleanups)
    if (cleanup != nullptr) cleanup();
}

[[noreturn]] void dieBy(int signal) {
  runCleanups();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  // The signal is blocked while its own handler runs. Without unblocking it, raise would only
  // leave it waiting and the process would exit with a plain status, 143 for SIGTERM (15).
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  // A signal whose default is to be ignored, or one blocked by force, lands here.
  ::_exit(128 + signal);
}

[[noreturn]] void onTerminate() {
  if (std::current_exception() == nullptr) {
    // Nothing here may allocate.
    const char* parts[] = {programName, ": not enough memory\n"};
    for (const char* part : parts)
      if (::write(STDERR_FILENO, part, std::strlen(part)) < 0) break;
    runCleanups();
    ::_exit(1);
  }
  if (previousTerminate != nullptr) previousTerminate();
  // With the handler installed, the SIGABRT raised here still runs the cleanups, through dieBy.
  std::abort();
}

extern "C" void onEndingSignal(int signal) {
  if (deferred && pending == 0 && signal != SIGABRT) {
    pending = signal;
    return;
  }
  dieBy(signal);
}

sigset_t heldSet() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : kEndingSignals)
    sigaddset(&held, signal);
  sigaddset(&held, SIGABRT);
  return held;
}

}  // namespace

std::span<const int> endingSignals() {
  return kEndingSignals;
}

// The old mask is saved, not assumed empty, so a nested hold ends without releasing the signals
// its outer one still blocks.
EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t held = heldSet();
  ::sigprocmask(SIG_BLOCK, &held, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() {
  ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

void endCleanlyOnSignals() {
  auto install = [](int signal) {
    struct sigaction previous {};
    ::sigaction(signal, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN || previous.sa_handler == onEndingSignal) return;
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    // One cleanup at a time: another signal waits until the first has ended the process.
    action.sa_mask = heldSet();
    ::sigaction(signal, &action, nullptr);
  };
  for (int signal : kEndingSignals)
    install(signal);
  install(SIGABRT);
}

void endQuietlyWhenOutOfMemory(const char* program) {
  programName = program;
  std::terminate_handler previous = std::set_terminate(onTerminate);
  // A repeated call gets onTerminate itself back; storing that would make onTerminate call itself
  // without end.
  if (previous != onTerminate) previousTerminate = previous;
}

void deferEndingSignals(bool defer) {
  deferred = defer ? 1 : 0;
}

int pendingEndingSignal() {
  return pending;
}

void endBySignal(int signal) {
  dieBy(signal);
}

void endByPendingSignal() {
  if (pending != 0) dieBy(pending);
}

void addSignalCleanup(SignalCleanup cleanup) {
  EndingSignalsHeld held;
  // A cleanup added twice takes one slot, so it runs once per pass.
  for (SignalCleanup& slot : cleanups)
    if (slot == cleanup) return;
  for (SignalCleanup& slot : cleanups) {
    if (slot == nullptr) {
      slot = cleanup;
      return;
    }
  }
}

void removeSignalCleanup(SignalCleanup cleanup) {
  EndingSignalsHeld held;
  for (SignalCleanup& slot : cleanups)
    if (slot == cleanup) slot = nullptr;
}

void cleanUpForEnd() {
  EndingSignalsHeld held;
  runCleanups();
}

int keepTemporaryFile(int folder, const char* name) {
  const std::size_t length = std::strlen(name);
  // At most 255 bytes, which leaves room for the terminating zero copied below.
  if (length >= sizeof KeptFile::name) return -1;
  EndingSignalsHeld held;
  for (std::size_t i = 0; i < keptFiles.size(); ++i) {
    KeptFile& file = keptFiles[i];
    if (file.used) continue;
    file.folder = folder;
    std::memcpy(file.name, name, length + 1);
    file.used = 1;
    return static_cast<int>(i);
  }
  return -1;
}

void forgetTemporaryFile(int token) {
  // A token of -1 from a failed keepTemporaryFile is accepted and does nothing.
  if (token < 0 || token >= static_cast<int>(keptFiles.size())) return;
  EndingSignalsHeld held;
  keptFiles[static_cast<std::size_t>(token)].used = 0;
}

}  // namespace kolra::os
