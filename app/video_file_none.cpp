/*
 * Implements VideoFile with no encoder behind it: open() fails for each path, so a caller that
 * heeds its result stops there, and begin(), add() and finish() fail too.
 */
#include "app/video_file.h"

// A build without the codec libraries (the browser's, Windows'): every clip is refused before
// the run.

namespace kolra::app {

std::optional<VideoFormat> videoFormatFor(std::string_view) {
  return std::nullopt;
}

bool videoAvailable() {
  return false;
}

// Empty but complete, and above the destructor, because the unique_ptr in VideoFile can only
// delete a complete type. No Encoder is made, so encoder_ stays null and must not be dereferenced.
struct VideoFile::Encoder {};

VideoFile::VideoFile() = default;
VideoFile::~VideoFile() = default;

bool VideoFile::open(std::string_view option, const std::string&, std::string& error) {
  error = std::string(option) + ": this build of kolra-render writes no video";
  return false;
}

bool VideoFile::begin(int, int, const VideoSettings&, std::string& error) {
  error = "this build writes no video";
  return false;
}

bool VideoFile::add(const std::uint32_t*, std::ptrdiff_t, std::string& error) {
  error = "this build writes no video";
  return false;
}

bool VideoFile::finish(std::string& error) {
  error = "this build writes no video";
  return false;
}

void VideoFile::abandon() {}

std::int64_t VideoFile::frames() const {
  return 0;
}
int VideoFile::width() const {
  return 0;
}
int VideoFile::height() const {
  return 0;
}

}  // namespace kolra::app
