// What the screen makes of a window another program owns, on every system: SdlScreen::pollForeign
// turns what its ForeignWindow saw (foreign_window.cpp on X, foreign_window_windows.cpp on
// Windows) into the screen's terms. An unmapped window is shown nothing, as a minimised one; a
// new size becomes a resize, which ends the program's mode so that it starts again at that
// size; a destroyed window becomes a close request, which ends the program.

#include "host/screen/sdl/foreign_window.h"
#include "host/screen/sdl/sdl_screen.h"

namespace kolra::screen {

void SdlScreen::pollForeign() {
  foreign_->poll();
  // Frames for a window nobody can see would only cost time.
  minimised_ = !foreign_->mapped();
  if (foreign_->takeExposed()) stale_ = wholeWanted_ = true;
  if (foreign_->gone() && !closeQueued_) {
    closeQueued_ = true;
    InputEvent close;
    close.type = InputEvent::Type::close;
    input_.push(close);
  }
  // Sizes matter only while a surface shows in the window.
  if (foreign_->gone() || (reportedWidth_ == 0 && reportedHeight_ == 0)) return;
  if (foreign_->width() == reportedWidth_ && foreign_->height() == reportedHeight_) return;
  reportedWidth_ = foreign_->width();
  reportedHeight_ = foreign_->height();
  stale_ = wholeWanted_ = true;
  InputEvent resize;
  resize.type = InputEvent::Type::resize;
  resize.width = reportedWidth_;
  resize.height = reportedHeight_;
  input_.push(resize);
}

}  // namespace kolra::screen
