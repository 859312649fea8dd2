/*
 * Sorts each event on arrival: add() lets speed and pause keys change the pacer at once and queues
 * only what the filter classifies as none. take() empties that queue from the front, or, while
 * paused, picks out just an event that ends the program. closeWaiting() applies the same
 * endsTheProgram() test, so an event that interrupts a wait is one take() can deliver.
 */
#include "host/screen/pacing/pending_input.h"

#include <algorithm>

namespace kolra::screen {

HostKeyAction PendingInput::add(const InputEvent& event, bool repeat) {
  const HostKeyAction action = hostKeys_.classify(event, repeat);
  switch (action) {
    case HostKeyAction::none:
      events_.push_back(event);
      break;
    case HostKeyAction::slower:
      pacer_.slower();
      break;
    case HostKeyAction::faster:
      pacer_.faster();
      break;
    case HostKeyAction::togglePause:
      pacer_.togglePause();
      break;
    case HostKeyAction::screenshot:
    case HostKeyAction::record:
    case HostKeyAction::coverDisplay:
    case HostKeyAction::swallow:
      break;
  }
  return action;
}

bool PendingInput::endsTheProgram(const InputEvent& event) const {
  return event.type == InputEvent::Type::close ||
         (fullScreen_ && event.type == InputEvent::Type::keyDown && event.key == Key::escape);
}

bool PendingInput::take(InputEvent& event) {
  auto ends = [this](const InputEvent& e) { return endsTheProgram(e); };
  // Paused with two clicks ahead of a close, this finds the close and the clicks stay queued. Both
  // branches give end() when there is nothing to hand out.
  auto next =
      pacer_.paused() ? std::find_if(events_.begin(), events_.end(), ends) : events_.begin();
  if (next == events_.end()) return false;
  event = *next;
  events_.erase(next);
  return true;
}

bool PendingInput::closeWaiting() const {
  return std::any_of(events_.begin(), events_.end(),
                     [this](const InputEvent& e) { return endsTheProgram(e); });
}

bool PendingInput::resizeWaiting() const {
  return std::any_of(events_.begin(), events_.end(),
                     [](const InputEvent& e) { return e.type == InputEvent::Type::resize; });
}

}  // namespace kolra::screen
