#pragma once

// How a shell starts a program, for tests that start one: every signal whose default is to
// end it at that default, whatever the test runner ignores (a runner started in the background
// ignores SIGINT and SIGQUIT, which the child would otherwise inherit).

#include <signal.h>
#include <spawn.h>

namespace kolra::testing {

// Attributes for posix_spawn; the caller destroys them with posix_spawnattr_destroy.
inline posix_spawnattr_t asAShellStartsIt() {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
                     SIGXFSZ, SIGVTALRM, SIGPROF})
    sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  return attributes;
}

}  // namespace kolra::testing
