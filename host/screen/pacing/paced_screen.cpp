#include "host/screen/pacing/paced_screen.h"

// A paced screen in one pass: the program polls (pollEvent) and yields (idle); a poll takes the
// display's input now and then (pump, the screen's takeInput) and a yield charges the work to
// the pacer, which calls the screen's service() when it is due. Each event goes through queue()
// to the pending input, which keeps the screen's own keys and acts on the pacer; queue() then
// times the label for the speed and pause keys and hands the screenshot, recording and display
// keys to the screen.

#include <algorithm>
#include <string>

namespace kolra::screen {

PacedScreen::PacedScreen(Clock& clock, SpeedSetting speed, PaceOptions options)
    : clock_(clock), pacer_(clock, kPeriodMachine, speed), input_(pacer_), options_(options) {}

void PacedScreen::setFrameSource(FrameSource* source) {
  source_ = source;
  stale_ = true;
  wholeWanted_ = true;
}

void PacedScreen::pump(Time now) {
  lastPump_ = now;
  takeInput();
}

bool PacedScreen::takeEvent(InputEvent& event) {
  if (!input_.take(event)) return false;
  stale_ = true;  // the host may redraw in answer
  return true;
}

bool PacedScreen::pollEvent(InputEvent& event) {
  // The program polls at every step; asking the display costs a round of calls.
  if (input_.empty() && ++pollsUnclocked_ >= options_.pollsPerClockRead) {
    pollsUnclocked_ = 0;
    const Time now = clock_.now();
    if (now - lastPump_ >= options_.pumpInterval) pump(now);
  }
  return takeEvent(event);
}

void PacedScreen::idle(const Work& work) {
  if (work.calls != 0 || work.pixels != 0) stale_ = true;
  charge(work);
}

bool PacedScreen::windowSizeAllowed(int width, int height) {
  if (width > 0 && height > 0) return true;
  failure_ = "cannot open a window of " + std::to_string(width) + " x " + std::to_string(height) +
             " pixels";
  return false;
}

void PacedScreen::showLabel(Time now) {
  // On the frame, the label shows with the next frame, which is never more than one refresh
  // away.
  labelUntil_ = std::max(labelUntil_, now + kLabelTime);
  if (options_.labelOnFrame) stale_ = true;
}

void PacedScreen::queue(const InputEvent& event, bool repeat) {
  const HostKeyAction action = input_.add(event, repeat);
  if (action == HostKeyAction::none || action == HostKeyAction::swallow) return;
  const Time now = clock_.now();
  switch (action) {
    case HostKeyAction::none:
    case HostKeyAction::swallow:
      return;
    case HostKeyAction::screenshot:
      screenshotKey(now);
      return;
    case HostKeyAction::record:
      recordKey(now);
      return;
    case HostKeyAction::coverDisplay:
      coverDisplayKey();
      return;
    case HostKeyAction::togglePause:
      if (options_.pauseShowsLabel) {
        showLabel(now);
        return;
      }
      if (pacer_.paused()) labelUntil_ = now;
      if (options_.labelOnFrame) stale_ = true;
      return;
    case HostKeyAction::slower:
    case HostKeyAction::faster:
      showLabel(now);
      return;
  }
}

}  // namespace kolra::screen
