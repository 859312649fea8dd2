#pragma once

// The screen's recording key: what the screen shows (the program's picture below the host's
// bar, never the screen's own label) goes, frame by frame at a fixed rate, into a clip in the
// user's videos folder, named as the screenshots are (kolra-YYYYMMDD-HHMMSS.mp4, for when it
// started). The clip is filled under a hidden name and given its own only when complete. The
// screen knows nothing of codecs; whoever starts it hands in the clip writer.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/screen/capture/screenshot.h"
#include "host/screen/pacing/clock.h"
#include "host/screen/screen.h"

namespace kolra::screen {

// A clip being written; add() takes one picture of the clip's size, 0x00RRGGBB rows `stride`
// pixels apart; finish() ends it and leaves it complete at the path it was started with.
class ClipSink {
 public:
  virtual ~ClipSink() = default;
  virtual bool add(const std::uint32_t* pixels, std::ptrdiff_t stride, std::string& error) = 0;
  virtual bool finish(std::string& error) = 0;
};

// Starts a clip of width × height pictures, `fps` a second, at `path` (replaced); nullptr
// with a one-line reason when it cannot.
using ClipStarter = std::function<std::unique_ptr<ClipSink>(
    const std::string& path, int width, int height, int fps, std::string& error)>;

// What the label says while recording, and after a recording failed.
inline constexpr std::string_view kRecordingNotice = "REC";
inline constexpr std::string_view kNotRecordedNotice = "REC FAILED";

class Recorder {
 public:
  // `extension` is the clip's (".mp4").
  Recorder(ClipStarter start, std::string extension, Complaint complain = {},
           os::UserPlaces places = os::UserPlaces::fromEnvironment());
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  bool recording() const { return sink_ != nullptr; }

  // Starts a clip of `frame`'s picture at `fps` frames a second, the first frame at `now`,
  // named for `when`. False, after telling the complaint, when it cannot.
  bool start(const Frame& frame, int fps, Time now, std::time_t when);
  // The screen took `frame` from its source: the clip's picture follows what changed in it. A
  // frame of another size is laid at the top left, cropped or with black around it.
  void take(const Frame& frame);
  // Adds the frames due by `now`: one for each frame time passed, the picture repeated when
  // nothing new was taken (so the clip lasts as long as the recording did).
  void tick(Time now);
  // Ends the clip and gives it its name; the result says where it went or why it did not.
  // A failure meanwhile has already ended the recording and been told.
  ScreenshotResult stop();

  // The result of the last recording that ended on its own, by a failure; cleared by start.
  bool failed() const { return failed_; }
  std::int64_t frames() const { return frames_; }

 private:
  void fail(const std::string& why);

  ClipStarter start_;
  std::string extension_;
  Complaint complain_;
  os::UserPlaces places_;
  std::unique_ptr<ClipSink> sink_;
  std::string folder_;
  std::string hidden_;
  std::time_t when_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> picture_;
  Time started_{0};
  Time interval_{0};
  std::int64_t frames_ = 0;
  bool failed_ = false;
};

}  // namespace kolra::screen
