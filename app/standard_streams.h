#pragma once

// What a command-line tool needs of its standard streams before it writes a byte.

namespace kolra::app {

// Standard input, output and error are given something to point at when the caller closed
// them, so that no file the tool opens later takes their place and receives the trace; on
// Windows standard output also writes its bytes as they are, a line ending as one "\n".
// Returns whether standard output was open.
bool holdStandardDescriptors();

// Whether standard error is a terminal, where a progress line can be redrawn in place.
bool standardErrorIsTerminal();

}  // namespace kolra::app
