/*
 * Keeps a copy of the shown picture and feeds it to a clip writer at a steady rate. Control runs
 * start, then take and tick in any mix, then stop. take only updates the kept picture, while tick
 * decides how many times it is added to the clip. A non-null sink_ is what marks a recording as
 * running, and the clip stays under its hidden name until stop has finished it.
 */
#include "host/screen/capture/recorder.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace kolra::screen {
namespace {

// A stall longer than this (the window dragged, the machine asleep) is not filled in frame by
// frame: the clip then lasts less than the recording, instead of the screen stalling longer.
constexpr std::int64_t kMostFramesATick = 120;

}  // namespace

Recorder::Recorder(ClipStarter start, std::string extension, Complaint complain,
                   os::UserPlaces places)
    : start_(std::move(start)),
      extension_(std::move(extension)),
      complain_(std::move(complain)),
      places_(std::move(places)) {}

Recorder::~Recorder() {
  // A recording still running is finished and named, not dropped; its result is lost, but a
  // failure still reaches the complaint.
  if (recording()) stop();
}

void Recorder::fail(const std::string& why) {
  const std::string line = "cannot record the picture in " + folder_ + ": " + why;
  // The sink goes before its file is removed, and recording() is false from here on. hidden_ is
  // empty when start fails before making the file.
  sink_.reset();
  std::error_code ignored;
  if (!hidden_.empty()) std::filesystem::remove(hidden_, ignored);
  hidden_.clear();
  failed_ = true;
  if (complain_) complain_(line);
}

bool Recorder::start(const Frame& frame, int fps, Time now, std::time_t when) {
  // A second start leaves the running clip as it is and ignores the new arguments.
  if (recording()) return true;
  failed_ = false;
  frames_ = 0;
#ifdef _WIN32
  // The Windows build has no clip writer.
  (void)frame, (void)fps, (void)now, (void)when;
  fail("this build makes no clips");
  return false;
#else
  folder_ = os::videosFolder(places_);
  const int top = std::max(frame.barRows, 0);
  if (frame.empty() || frame.height <= top || fps < 1) {
    fail("nothing is shown");
    return false;
  }
  if (places_.home.empty()) {
    fail("the home folder is not known");
    return false;
  }
  std::error_code made;
  std::filesystem::create_directories(folder_, made);
  if (made) {
    fail(made.message());
    return false;
  }
  // The writer fills a hidden file that only this recording knows of.
  std::string pattern = folder_ + "/.kolra-XXXXXX" + extension_;
  // mkstemps writes the chosen name into its argument, so it needs a writable, null-terminated
  // buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int descriptor = ::mkstemps(name.data(), static_cast<int>(extension_.size()));
  if (descriptor < 0) {
    fail(std::strerror(errno));
    return false;
  }
  // umask can only be read by setting it, hence the second call to restore it. A mask of 022 turns
  // the temporary file's 0600 into 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(descriptor, 0666 & ~mask);
  ::close(descriptor);
  hidden_ = name.data();

  width_ = frame.width;
  height_ = frame.height - top;
  std::string error;
  sink_ = start_ ? start_(hidden_, width_, height_, fps, error) : nullptr;
  if (!sink_) {
    fail(error.empty() ? "no clip writer" : error);
    return false;
  }
  when_ = when;
  picture_.assign(static_cast<std::size_t>(width_) * height_, 0);
  // The kept picture is still blank, so all of the frame is copied, whatever its list of changes
  // says. take needs sink_ and the clip size set first.
  Frame whole = frame;
  whole.whole = true;
  take(whole);
  started_ = now;
  interval_ = Time{std::int64_t{1'000'000'000} / fps};
  return true;
#endif
}

void Recorder::take(const Frame& frame) {
  if (!recording() || frame.empty()) return;
  const int top = std::max(frame.barRows, 0);
  const int width = std::min(frame.width, width_);
  const int height = std::min(frame.height - top, height_);
  auto copy = [&](int x, int y, int w, int h) {
    // In the clip's rows, below the bar.
    const int from = std::max(y, top);
    const int to = std::min(y + h, top + height);
    const int left = std::max(x, 0);
    const int right = std::min(x + w, width);
    for (int row = from; row < to && left < right; ++row)
      frame.copyRow(left, row, right - left,
                    picture_.data() + static_cast<std::ptrdiff_t>(row - top) * width_ + left);
  };
  if (frame.whole) {
    if (width < width_ || height < height_) std::fill(picture_.begin(), picture_.end(), 0);
    copy(0, top, width, height);
    return;
  }
  for (const Area& area : frame.changed)
    copy(area.x, area.y, area.width, area.height);
}

void Recorder::tick(Time now) {
  if (!recording()) return;
  std::int64_t added = 0;
  // Frame n is due at started_ + n * interval_, so the first is due at once and late ticks catch
  // up without drift.
  while (started_ + frames_ * interval_ <= now) {
    if (added == kMostFramesATick) {
      // The rest of the stall is left out: the clip goes on from now.
      started_ = now - frames_ * interval_ + interval_;
      break;
    }
    std::string error;
    if (!sink_->add(picture_.data(), width_, error)) {
      fail(error);
      return;
    }
    ++frames_;
    ++added;
  }
}

ScreenshotResult Recorder::stop() {
  ScreenshotResult result;
  if (!recording()) {
    result.error = "not recording";
    return result;
  }
  std::string error;
  // A recording stopped before its first frame time still holds the picture it started on.
  if (frames_ == 0 && !sink_->add(picture_.data(), width_, error)) {
    fail(error);
    result.error = error;
    return result;
  }
  std::unique_ptr<ClipSink> sink = std::move(sink_);
  if (!sink->finish(error)) {
    // Handed back so that fail destroys the sink before it removes the file.
    sink_ = std::move(sink);
    fail(error);
    result.error = error;
    return result;
  }
  std::string why = "this build makes no clips";
#ifndef _WIN32
  result.path = os::nameWithoutReplacing(hidden_, folder_, when_, extension_, why);
#endif
  hidden_.clear();
  if (result.path.empty()) {
    failed_ = true;
    result.error = "cannot record the picture in " + folder_ + ": " + why;
    if (complain_) complain_(result.error);
    return result;
  }
  result.saved = true;
  return result;
}

}  // namespace kolra::screen
