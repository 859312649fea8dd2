#include "app/standard_streams.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace kolra::app {

bool holdStandardDescriptors() {
  bool outputOpen = true;
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (::_get_osfhandle(descriptor) != -1) continue;
    if (descriptor == 1) outputOpen = false;
    const int opened = ::_open("NUL", descriptor == 0 ? _O_RDONLY : _O_WRONLY);
    if (opened >= 0 && opened != descriptor) {
      ::_dup2(opened, descriptor);
      ::_close(opened);
    }
  }
  // The trace is the same bytes as on any other system: no "\r" before each "\n".
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  return outputOpen;
}

bool standardErrorIsTerminal() {
  return ::_isatty(2) != 0;
}

}  // namespace kolra::app
