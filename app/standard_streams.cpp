/*
 * Fills closed standard descriptors with /dev/null, so that files opened later do not get numbers
 * 0 to 2, and tells whether standard error is a terminal.
 */
#include "app/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kolra::app {

bool holdStandardDescriptors() {
  bool outputOpen = true;
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    if (descriptor == 1) outputOpen = false;
    // open takes the lowest free number, normally `descriptor` itself.
    const int opened = ::open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != descriptor) {
      ::dup2(opened, descriptor);
      ::close(opened);
    }
  }
  return outputOpen;
}

bool standardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace kolra::app
