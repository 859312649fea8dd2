#pragma once

// What every screen on a real display shares: the emulated machine's pace (a Pacer on the
// screen's clock), the input taken from the display and not yet by the program (PendingInput),
// what the screen's own keys do to the speed label, and whether the picture may have changed
// or must go to the display whole. A screen built on it keeps only what is its own: taking the
// display's events (takeInput), the actions of the screenshot and display keys, putting
// pixels and sleeping (service, waitEvent).

#include <string>
#include <string_view>

#include "host/screen/pacing/clock.h"
#include "host/screen/pacing/host_key_filter.h"
#include "host/screen/pacing/pacer.h"
#include "host/screen/pacing/pending_input.h"
#include "host/screen/screen.h"

namespace kolra::screen {

// The clock a paced screen keeps time by. A screen lists it as a base before PacedScreen, so
// that it exists before the pacer reads it.
template <class ClockType>
class OwnClock {
 protected:
  ClockType ownClock_;
};

// How a screen takes its input and shows its label.
struct PaceOptions {
  // pollEvent() asks the display for new input at most this often ...
  Time pumpInterval{std::chrono::milliseconds{16}};
  // ... and reads the clock at every so many polls only, where each read is a call out of the
  // program.
  int pollsPerClockRead = 1;
  // The label is drawn on the frame, so that a change of it is a frame to show. Shown beside
  // the picture, it changes no frame.
  bool labelOnFrame = true;
  // The pause key shows the label as a speed key does, for kLabelTime after either end of the
  // pause. Otherwise the pause's label lasts as long as the pause and replaces a speed label
  // still up, and the end of the pause, which changes no speed, says nothing.
  bool pauseShowsLabel = false;
};

class PacedScreen : public Screen, private PacerHooks {
 public:
  // How long the speed label stays after a speed key.
  static constexpr Time kLabelTime = std::chrono::milliseconds{1500};

  PacedScreen(Clock& clock, SpeedSetting speed, PaceOptions options);
  ~PacedScreen() override = default;
  PacedScreen(const PacedScreen&) = delete;
  PacedScreen& operator=(const PacedScreen&) = delete;

  std::string_view failureReason() const override { return failure_; }
  void setFrameSource(FrameSource* source) override;
  // Hands out the pending input, asking the display for more when none waits and the last
  // time is long enough ago.
  bool pollEvent(InputEvent& event) override;
  // Charges the work to the pacer; drawing makes the picture stale.
  void idle(const Work& work) override;

 protected:
  // Takes the display's input at `now` (takeInput).
  void pump(Time now);
  // Hands an input event to the pending input, and carries out the screen's own keys.
  void queue(const InputEvent& event, bool repeat);
  // The oldest event the program may take now; the program may redraw in answer.
  bool takeEvent(InputEvent& event);
  // Charges `work` to the pacer as it is, which waits and calls service() when due.
  void charge(const Work& work) { pacer_.idle(work, *this); }
  // Shows the label from `now` for kLabelTime.
  void showLabel(Time now);
  // The speed label belongs on the picture: the machine is paused, or a key changed the speed.
  bool labelWanted(Time now) const { return pacer_.paused() || now < labelUntil_; }
  // False, with the reason in failure_, for a window without pixels.
  bool windowSizeAllowed(int width, int height);
  // A new size waits for the paused program, which meanwhile draws for the surface's size.
  bool resizeHeld() const { return pacer_.paused() && input_.resizeWaiting(); }

  Clock& clock_;
  Pacer pacer_;
  PendingInput input_;
  std::string failure_;
  FrameSource* source_ = nullptr;
  // Whether the picture may have changed since it was last shown: the program drew or took
  // input, or the surface was exposed or resized. Only then is the source asked, and a frame
  // it says is unchanged is not shown, so a paused or waiting program costs next to nothing.
  bool stale_ = true;
  // The next frame goes to the display whole: a new source or surface, or the last frame did
  // not get there.
  bool wholeWanted_ = true;
  // Times on the monotonic clock, which starts well after zero: zero means "at once".
  Time lastPump_{Time::zero()};
  Time labelUntil_{Time::zero()};  // the speed label is up until then

 private:
  // Takes every event the display holds, handing each to queue().
  virtual void takeInput() = 0;
  // The keys of the screen's own whose action is the display's. The speed and pause keys
  // have acted on the pacer already and the label follows them here.
  virtual void screenshotKey(Time now) = 0;
  virtual void recordKey(Time now) = 0;
  virtual void coverDisplayKey() = 0;

  bool interrupted() override { return input_.closeWaiting(); }

  PaceOptions options_;
  int pollsUnclocked_ = 0;  // polls since pollEvent() last read the clock
};

}  // namespace kolra::screen
