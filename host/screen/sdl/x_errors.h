#pragma once

// What the X library reports, said in kolra's own words. Xlib's own handlers print a dump of
// several lines for a failed request and end the process, and a line of their own for a lost
// connection; these put one kolra line in their place. Only the SDL screen uses them.
//
// A request that fails because kolra's window is gone (destroyed by another program) marks
// the window destroyed and is otherwise ignored: the screen then ends the program, which says
// so with one line and status 1. Any other failed request, and a lost connection, end the
// process at once from the handler with one line and status 1, after the cleanups of an end
// by signal (ending_signals.h).

struct SDL_Window;
union SDL_Event;

namespace kolra::screen {

// Puts the handlers in place for the whole process, on top of any other (before SDL's video
// starts, for what the X library meets while it starts, and again after); once SDL's video
// runs on X, SDL also hands over the X events it does not translate.
void takeXErrors();
// The window SDL made for the screen, whose end by another program is watched.
void watchOwnWindow(SDL_Window* window);
// Takes note of a DestroyNotify for that window among SDL's events.
void noteXEvent(const SDL_Event& event);
// Another program destroyed the window: a DestroyNotify for it, or a request that failed on it.
bool ownWindowDestroyed();
// Has the server answer every request made so far, while these handlers are in place; for
// the end of SDL's video.
void settleXErrors();

}  // namespace kolra::screen
