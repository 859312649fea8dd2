/*
 * Routes input through hostKeys_: add() applies speed and pause keys to the pacer at once and
 * queues the program's events for take(). While the pacer is paused, only a close event can leave
 * the queue.
 */
#include "host/screen/pending_input.h"

#include <algorithm>

namespace kolra::screen {

namespace {

bool isClose(const InputEvent& event) {
  return event.type == InputEvent::Type::close;
}

}  // namespace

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
    case HostKeyAction::coverDisplay:
    case HostKeyAction::swallow:
      break;
  }
  return action;
}

bool PendingInput::take(InputEvent& event) {
  auto next =
      pacer_.paused() ? std::find_if(events_.begin(), events_.end(), isClose) : events_.begin();
  if (next == events_.end()) return false;
  event = *next;
  // The copy comes first because erase() invalidates next. A close may go from the middle, which
  // leaves the events around it in order.
  events_.erase(next);
  return true;
}

bool PendingInput::closeWaiting() const {
  return std::any_of(events_.begin(), events_.end(), isClose);
}

}  // namespace kolra::screen
