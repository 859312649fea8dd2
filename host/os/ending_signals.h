#pragma once

// How every kolra program ends on a signal whose default is to end it: what it leaves behind
// is put right first (temporary files removed, the terminal's mode given back), then the
// process dies by that same signal, so that a shell reports 128 + the signal and a daemon sees
// the end it asked for.
//
// A program that can end between two steps (the SDL screen) defers the signals: the first
// one is only noted, the screen turns it into a close request, the program ends as it would
// on any close and its last act is endByPendingSignal(). A second signal while one is noted,
// or any signal while nothing defers, ends the process at once from the handler. Everything
// the handler does is safe at any moment: it unlinks names it was given in advance and calls
// the cleanups registered with it.

#include <csignal>
#include <span>

namespace kolra::os {

// HUP, INT, QUIT, TERM, PIPE, USR1, USR2, ALRM, XCPU, XFSZ, VTALRM and PROF.
std::span<const int> endingSignals();

// Installs the handler for every ending signal (and ABRT, which is never deferred) that has
// none of this kind yet. A signal the process was started ignoring (nohup) stays ignored.
void endCleanlyOnSignals();

// While deferred, the first ending signal is only noted.
void deferEndingSignals(bool deferred);
// The signal noted while deferred, or 0.
int pendingEndingSignal();
// Runs the cleanups and ends the process by `signal`, whatever its handler.
[[noreturn]] void endBySignal(int signal);
// Ends the process by the signal noted, if there is one; returns otherwise.
void endByPendingSignal();

// A cleanup the handler runs before the process ends; it must be safe in a signal handler.
using SignalCleanup = void (*)();
void addSignalCleanup(SignalCleanup cleanup);
void removeSignalCleanup(SignalCleanup cleanup);
// Removes the temporary files and runs the cleanups now: for an end that is no signal but
// must not return either (a lost display).
void cleanUpForEnd();

// With so little memory that not even the report of a failed allocation (the exception) can be
// made, the C++ library ends the process through std::terminate with no exception under way;
// from this call on, such an end is one line, "`program`: not enough memory", the cleanups and
// status 1. A terminate with an exception under way (a fault) still aborts as it would.
void endQuietlyWhenOutOfMemory(const char* program);

// A temporary file that an end by signal removes: `name` (at most 255 bytes, no slash) in the
// folder open as `folder`, which must stay open while it is kept. Returns a token for
// forgetTemporaryFile, or -1 when too many are kept (the file is then not removed).
// On Windows `folder` is unused and `name` is the whole path (at most MAX_PATH bytes).
int keepTemporaryFile(int folder, const char* name);
void forgetTemporaryFile(int token);

// Holds the ending signals off for its lifetime, so that a name being kept, renamed or removed
// is never seen half done by the handler.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
#ifndef _WIN32
  sigset_t previous_;
#endif
};

}  // namespace kolra::os
