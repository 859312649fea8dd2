#include "host/screen/pacing/host_key_filter.h"

#include <iterator>

namespace kolra::screen {
namespace {

bool ctrlWithoutAlt(const Modifiers& held) {
  return held.ctrl && !held.alt;
}
bool altHeld(const Modifiers& held) {
  return held.alt;
}

bool altWithoutCtrl(const Modifiers& held) {
  return held.alt && !held.ctrl;
}

bool ctrlAlone(const Modifiers& held) {
  return held.ctrl && !held.alt && !held.shift;
}

bool ctrlShift(const Modifiers& held) {
  return held.ctrl && held.shift && !held.alt;
}

struct HostKey {
  Key key;
  HostKeyAction action;
  bool (*screenKey)(const Modifiers& held);  // the modifiers that make the press the screen's
  bool repeats;
  bool windowOnly;
};

constexpr HostKey kHostKeys[] = {
    {Key::f11, HostKeyAction::slower, ctrlWithoutAlt, true, false},
    {Key::f12, HostKeyAction::faster, ctrlWithoutAlt, true, false},
    {Key::pause, HostKeyAction::togglePause, altHeld, false, false},
    {Key::f5, HostKeyAction::screenshot, ctrlAlone, false, false},
    {Key::f5, HostKeyAction::record, ctrlShift, false, false},
    {Key::enter, HostKeyAction::coverDisplay, altWithoutCtrl, false, true},
};

}  // namespace

HostKeyAction HostKeyFilter::classify(const InputEvent& event, bool repeat) {
  static_assert(std::size(kHostKeys) == std::size(decltype(held_){}));
  // A key may have several rows (F5: the screenshot, the recording): a fresh press takes the
  // one its modifiers choose, a repeat or release the one its press took.
  const bool fresh = event.type == InputEvent::Type::keyDown && !repeat;
  int slot = -1;
  for (int row = 0; row < static_cast<int>(std::size(kHostKeys)); ++row) {
    if (kHostKeys[row].key != event.key) continue;
    if (fresh ? kHostKeys[row].screenKey(event.modifiers) : held_[row]) {
      slot = row;
      break;
    }
    if (slot < 0) slot = row;
  }
  if (slot < 0) return HostKeyAction::none;
  const HostKey& hostKey = kHostKeys[slot];
  if (event.type == InputEvent::Type::keyUp) {
    if (!held_[slot]) return HostKeyAction::none;
    held_[slot] = false;
    return HostKeyAction::swallow;
  }
  if (event.type != InputEvent::Type::keyDown) return HostKeyAction::none;
  const bool screenKey = hostKey.screenKey(event.modifiers) && (windowed_ || !hostKey.windowOnly);
  if (repeat) {
    // A repeat stays with whoever took the press, whatever the modifiers are by now: holding
    // F11 and then pressing Ctrl does not turn the program's key into the screen's. Speed
    // keys repeat; pausing, screenshots and switching the window do not.
    if (!held_[slot]) return HostKeyAction::none;
    return hostKey.repeats && screenKey ? hostKey.action : HostKeyAction::swallow;
  }
  // A fresh press belongs to whoever its modifiers say, even if an earlier release was lost.
  held_[slot] = screenKey;
  return screenKey ? hostKey.action : HostKeyAction::none;
}

}  // namespace kolra::screen
