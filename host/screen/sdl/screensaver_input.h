#pragma once

// A screensaver ends as soon as the user is back: from endOnUserInput() on, a key press, a
// click, or the pointer moving more than `movement` pixels from where it was first seen
// becomes the screen's close request, whatever window has the input.

namespace kolra::screen {

// Call after the screen has connected to the display.
void endOnUserInput(int movement);

// The user is back, as another window of the program saw: the same close request.
void endScreensaver();

}  // namespace kolra::screen
