#pragma once

// The real screen: a desktop window, the whole display, or a window another program created
// (a screensaver daemon's) through SDL2, paced as the period machine. The SDL types stay
// behind an opaque pointer so that no other layer sees SDL.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/screen/capture/recorder.h"
#include "host/screen/capture/screenshot.h"
#include "host/screen/pacing/clock.h"
#include "host/screen/pacing/paced_screen.h"
#include "host/screen/screen.h"
#include "host/screen/sdl/sdl_desktop.h"

namespace kolra::screen {

class ForeignWindow;

class SdlScreen final : private OwnClock<SteadyClock>, public PacedScreen {
 public:
  explicit SdlScreen(SpeedSetting speed = SpeedSetting{});
  ~SdlScreen() override;
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;

  bool connect() override;
  bool openWindow(int width, int height, std::string_view title) override;
  bool openFullScreen(int& width, int& height) override;
  void close() override;
  void setTitle(std::string_view title) override;
  InputEvent waitEvent() override;

  // The icon every window opened from now on shows: width × height pixels, each 0xAARRGGBB.
  void setIcon(int width, int height, std::vector<std::uint32_t> pixels);
  // Another size of it, which the window offers beside it where the desktop takes several.
  void addIconSize(int width, int height, std::vector<std::uint32_t> pixels);
  // From now on openFullScreen shows in X window `id`, which another program created and
  // owns, at that window's size: its keys and clicks are its owner's and never reach the
  // host, a change of its size comes as a resize, and a stop signal or the window's end as
  // a close request. False (failureReason says why) without a display or such a window.
  bool adoptWindow(unsigned long id);
  // The adopted window was destroyed under the screen without a stop signal before it.
  bool windowGone() const;
  // Another program destroyed the window this screen made (the display server said so, or a
  // request on it failed); the screen then asked the program to end.
  bool windowDestroyed() const;
  // Where the screenshot key (Ctrl+F5) saves the picture shown; nullptr: nowhere.
  void setScreenshots(const Screenshots* screenshots);
  // What the recording key (Ctrl+Shift+F5) records with; nullptr: it does nothing. A recording
  // ends with the key, close() or the screen's end.
  void setRecorder(Recorder* recorder);

  // What reached the display so far: frames shown, of them the ones shown whole, and the
  // pixels copied for them (the label not counted).
  struct Presented {
    std::uint64_t frames = 0;
    std::uint64_t wholeFrames = 0;
    std::uint64_t pixels = 0;
  };
  const Presented& presented() const { return presented_; }
  // Shows the source's current frame at once, outside the pace, as the next due frame
  // would be shown: for measurements of presenting alone.
  void presentNow();

 private:
  // The watch of an adopted window, once connected: both desktops' adoptWindow ends in it.
  bool watchForeignWindow(unsigned long id);
  struct Sdl;  // window, renderer, texture

  Time service(Time now) override;
  void takeInput() override;
  void screenshotKey(Time now) override;
  void recordKey(Time now) override;
  void coverDisplayKey() override;

  bool openSurface(int width, int height, bool fullScreen, std::string_view title);
  bool fail(std::string_view what);
  void translate(const void* raw);                 // an SDL_Event
  bool frameWanted(Time now) const;                // the shown frame may be out of date
  void outputSize(int& width, int& height) const;  // of the drawable, in pixels
  void present(Time now, bool unpaced);
  bool prepareTarget(const Frame& frame, bool& renewed);
  bool presentToSurface(const Frame& frame, bool whole, const std::string& label);
  bool presentToRenderer(const Frame& frame, const std::string& label);
  Area labelArea(const std::string& label, int pictureTop, int outputHeight) const;
  std::string labelText(Time now) const;  // empty when no label belongs on the frame
  void saveScreenshot(Time now);
  void toggleRecording(Time now);
  void record(Time now);  // the recording's frames due by `now`
  void showNotice(std::string_view notice, Time now);
  template <class Fill>
  void drawLabel(const std::string& label, Fill fill) const;
  void pollForeign();  // foreign_window.cpp

  std::unique_ptr<Sdl> sdl_;
  std::vector<WindowIcon> icons_;           // the icon, then its other sizes
  std::unique_ptr<ForeignWindow> foreign_;  // the adopted window, when there is one
  bool closeQueued_ = false;                // its end has been reported
  bool initialised_ = false;
  bool minimised_ = false;
  std::vector<Area> areas_;     // the areas of the frame being presented
  Area shownLabel_;             // where the speed label is on the display, if it is
  std::string shownLabelText_;  // and what it says; empty when there is none
  Presented presented_;
  bool fullScreen_ = false;
  int reportedWidth_ = 0;  // the surface size the host was last told of
  int reportedHeight_ = 0;
  Time frameInterval_ = std::chrono::microseconds{16667};
  // On the monotonic clock, as the pacer's times: zero means "at once".
  Time nextPresent_{Time::zero()};
  // What the screenshot key said, shown in place of the speed label until noticeUntil_.
  const Screenshots* screenshots_ = nullptr;
  Recorder* recorder_ = nullptr;
  std::string notice_;
  Time noticeUntil_{Time::zero()};
  bool covering_ = false;  // the window covers its display (Alt+Enter)
};

}  // namespace kolra::screen
