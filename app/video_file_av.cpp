#include "app/video_file.h"

// VideoFile on the system's codec libraries. begin() makes the temporary file (WholeFile),
// opens it as the muxer's output by its name, and sets up the codec the extension names;
// add() converts one picture into the codec's pixel format (straight through for FFV1, which
// takes the picture's own 0x00RRGGBB words; into 4:2:0 (toYuv420) for H.264 and VP9; a
// palette lookup for GIF) and sends it; finish() drains the codec, writes the trailer (the
// MP4 index goes to the front, so a browser can play the file while it loads) and renames.
//
// Quality. Figures are flat colours on black with lines one pixel wide, which 4:2:0 blurs in
// colour whatever the bit rate; the brightness is kept sharp with a constant quality of 20
// for H.264 (about 37 dB luma PSNR against the exact frames, bench/VIDEO.md) and 32 for VP9,
// where the default of 23 for H.264 already smears the thinnest lines.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "app/png_file.h"

namespace kolra::app {
namespace {

// The libraries' own messages stay off standard error, where the tool says one line; the last
// error among them is kept to tell why an encoder would not start.
char lastLibraryError[256];

extern "C" void keepLibraryError(void* context, int level, const char* format, va_list arguments) {
  if (level > AV_LOG_ERROR) return;
  int prefix = 0;
  char line[sizeof lastLibraryError];
  av_log_format_line(context, level, format, arguments, line, sizeof line, &prefix);
  std::size_t length = std::strlen(line);
  while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == ' '))
    line[--length] = '\0';
  // Without the "[libx264 @ 0x...]" prefix.
  const char* text = std::strstr(line, "] ") ? std::strstr(line, "] ") + 2 : line;
  std::snprintf(lastLibraryError, sizeof lastLibraryError, "%s", text);
}

std::string avText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

bool endsWith(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    char c = text[text.size() - end.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != end[i]) return false;
  }
  return true;
}

struct FormatRow {
  VideoFormat format;
  const char* extension;
  const char* muxer;
  const char* codec;
};

constexpr FormatRow kFormats[] = {
    {VideoFormat::mp4, ".mp4", "mp4", "libx264"},
    {VideoFormat::webm, ".webm", "webm", "libvpx-vp9"},
    {VideoFormat::mkv, ".mkv", "matroska", "ffv1"},
    {VideoFormat::gif, ".gif", "gif", "gif"},
};

const FormatRow& rowOf(VideoFormat format) {
  for (const FormatRow& row : kFormats)
    if (row.format == format) return row;
  return kFormats[0];
}

// GIF: each colour gets a palette entry the first time it shows, up to 256; later colours
// take the nearest entry. The table only grows, so an index once handed out keeps its colour.
class Palette {
 public:
  std::uint8_t indexOf(std::uint32_t colour) {
    colour &= 0xFFFFFF;
    if (colour == lastColour_ && haveLast_) return lastIndex_;
    auto found = indices_.find(colour);
    std::uint8_t index = 0;
    if (found != indices_.end()) {
      index = found->second;
    } else {
      index = entries_.size() < 256 ? add(colour) : nearest(colour);
      indices_.emplace(colour, index);
    }
    lastColour_ = colour;
    lastIndex_ = index;
    haveLast_ = true;
    return index;
  }
  // The palette as the codec takes it: 256 words 0xAARRGGBB, unused ones black.
  void copyTo(std::uint8_t* to) const {
    std::uint32_t words[256] = {};
    for (std::size_t i = 0; i < 256; ++i)
      words[i] = 0xFF000000u | (i < entries_.size() ? entries_[i] : 0);
    std::memcpy(to, words, sizeof words);
  }

 private:
  std::uint8_t add(std::uint32_t colour) {
    entries_.push_back(colour);
    return static_cast<std::uint8_t>(entries_.size() - 1);
  }
  std::uint8_t nearest(std::uint32_t colour) const {
    auto channel = [](std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    std::size_t best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      long distance = 0;
      for (int shift : {16, 8, 0}) {
        const long d = channel(colour, shift) - channel(entries_[i], shift);
        distance += d * d;
      }
      if (bestDistance < 0 || distance < bestDistance) {
        bestDistance = distance;
        best = i;
      }
    }
    return static_cast<std::uint8_t>(best);
  }

  std::vector<std::uint32_t> entries_;
  std::unordered_map<std::uint32_t, std::uint8_t> indices_;
  std::uint32_t lastColour_ = 0;
  std::uint8_t lastIndex_ = 0;
  bool haveLast_ = false;
};

// 0x00RRGGBB pixels of an even-sized picture into 4:2:0 planes, studio range, BT.601: the
// brightness of each pixel, the colour of each 2 × 2 block averaged. swscale has no fast path
// from four-byte pixels, and this one pass costs a third of its time (bench/VIDEO.md).
void toYuv420(const std::uint32_t* pixels, std::ptrdiff_t stride, int width, int height,
              AVFrame& frame, std::vector<std::int32_t>& scratch) {
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* from = pixels + y * stride;
    std::uint8_t* luma = frame.data[0] + static_cast<std::ptrdiff_t>(y) * frame.linesize[0];
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = from[x];
      const int r = static_cast<int>((p >> 16) & 0xFF);
      const int g = static_cast<int>((p >> 8) & 0xFF);
      const int b = static_cast<int>(p & 0xFF);
      luma[x] = static_cast<std::uint8_t>((66 * r + 129 * g + 25 * b + 128 + (16 << 8)) >> 8);
    }
  }
  // Each pair of rows in three simple passes the compiler vectorises: the channels of each
  // column summed over the two rows, the columns summed in pairs, and the colour of the sums.
  std::vector<std::int32_t>& sums = scratch;
  sums.resize(static_cast<std::size_t>(width) * 3);
  std::int32_t* red = sums.data();
  std::int32_t* green = red + width;
  std::int32_t* blue = green + width;
  const int half = width / 2;
  for (int y = 0; y < height; y += 2) {
    const std::uint32_t* top = pixels + y * stride;
    const std::uint32_t* bottom = top + stride;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t a = top[x];
      const std::uint32_t c = bottom[x];
      red[x] = static_cast<std::int32_t>(((a >> 16) & 0xFF) + ((c >> 16) & 0xFF));
      green[x] = static_cast<std::int32_t>(((a >> 8) & 0xFF) + ((c >> 8) & 0xFF));
      blue[x] = static_cast<std::int32_t>((a & 0xFF) + (c & 0xFF));
    }
    for (int x = 0; x < half; ++x) {
      red[x] = red[2 * x] + red[2 * x + 1];
      green[x] = green[2 * x] + green[2 * x + 1];
      blue[x] = blue[2 * x] + blue[2 * x + 1];
    }
    std::uint8_t* u = frame.data[1] + static_cast<std::ptrdiff_t>(y / 2) * frame.linesize[1];
    std::uint8_t* v = frame.data[2] + static_cast<std::ptrdiff_t>(y / 2) * frame.linesize[2];
    // The sums are four times the block's average.
    for (int x = 0; x < half; ++x)
      u[x] = static_cast<std::uint8_t>(
          (-38 * red[x] - 74 * green[x] + 112 * blue[x] + 512 + (128 << 10)) >> 10);
    for (int x = 0; x < half; ++x)
      v[x] = static_cast<std::uint8_t>(
          (112 * red[x] - 94 * green[x] - 18 * blue[x] + 512 + (128 << 10)) >> 10);
  }
}

}  // namespace

std::optional<VideoFormat> videoFormatFor(std::string_view path) {
  // A name that is nothing but the extension is a hidden file, not a clip.
  const std::string_view name = path.substr(path.rfind('/') + 1);
  for (const FormatRow& row : kFormats)
    if (endsWith(name, row.extension) && name.size() > std::strlen(row.extension))
      return row.format;
  return std::nullopt;
}

bool videoAvailable() {
  return true;
}

struct VideoFile::Encoder {
  WholeFile file;
  VideoFormat format = VideoFormat::mp4;
  int descriptor = -1;
  AVFormatContext* output = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int width = 0;  // of the pictures
  int height = 0;
  int codedWidth = 0;  // of the frames, padded to what the codec takes
  int codedHeight = 0;
  std::int64_t frames = 0;
  bool headerWritten = false;
  std::vector<std::uint32_t> padded;  // an odd-sized picture with its black column or row
  std::vector<std::int32_t> sums;     // toYuv420's channel sums
  Palette palette;

  ~Encoder() { release(); }

  void release() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (output) {
      if (output->pb) avio_closep(&output->pb);
      avformat_free_context(output);
      output = nullptr;
    }
  }

  // Sends `sent` (nullptr: the end of the stream) and writes every packet that comes out.
  int send(AVFrame* sent) {
    int result = avcodec_send_frame(codec, sent);
    if (result < 0) return result;
    for (;;) {
      result = avcodec_receive_packet(codec, packet);
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return 0;
      if (result < 0) return result;
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      result = av_interleaved_write_frame(output, packet);
      if (result < 0) return result;
    }
  }
};

VideoFile::VideoFile() : encoder_(std::make_unique<Encoder>()) {
  av_log_set_callback(keepLibraryError);
}
VideoFile::~VideoFile() {
  abandon();
}

std::int64_t VideoFile::frames() const {
  return encoder_->frames;
}
int VideoFile::width() const {
  return encoder_->width;
}
int VideoFile::height() const {
  return encoder_->height;
}

bool VideoFile::open(std::string_view option, const std::string& path, std::string& error) {
  Encoder& e = *encoder_;
  if (!e.file.check(option, path, error)) return false;
  const std::optional<VideoFormat> format = videoFormatFor(path);
  if (!format) {
    error = e.file.failure("the name must end in .mp4, .webm, .mkv or .gif");
    return false;
  }
  e.format = *format;
  if (avcodec_find_encoder_by_name(rowOf(e.format).codec) == nullptr) {
    error = e.file.failure(std::string("this system has no ") + rowOf(e.format).codec + " encoder");
    return false;
  }
  return true;
}

bool VideoFile::begin(int width, int height, const VideoSettings& settings, std::string& error) {
  Encoder& e = *encoder_;
  const FormatRow& row = rowOf(e.format);
  auto fail = [&](const std::string& why) {
    error = e.file.failure(why);
    abandon();
    return false;
  };
  if (width < 1 || height < 1) {
    error = e.file.failure("the picture is empty");
    return false;
  }
  e.descriptor = e.file.begin(error);
  if (e.descriptor < 0) return false;
  e.width = width;
  e.height = height;
  e.frames = 0;
  const bool subsampled = e.format == VideoFormat::mp4 || e.format == VideoFormat::webm;
  e.codedWidth = subsampled ? (width + 1) & ~1 : width;
  e.codedHeight = subsampled ? (height + 1) & ~1 : height;

  int result = avformat_alloc_output_context2(&e.output, nullptr, row.muxer, nullptr);
  if (result < 0 || e.output == nullptr) return fail(avText(result));
  const AVCodec* codec = avcodec_find_encoder_by_name(row.codec);
  if (codec == nullptr) return fail(std::string("this system has no ") + row.codec + " encoder");
  e.stream = avformat_new_stream(e.output, nullptr);
  e.codec = avcodec_alloc_context3(codec);
  e.frame = av_frame_alloc();
  e.packet = av_packet_alloc();
  if (!e.stream || !e.codec || !e.frame || !e.packet) return fail(avText(AVERROR(ENOMEM)));

  AVCodecContext& c = *e.codec;
  c.width = e.codedWidth;
  c.height = e.codedHeight;
  c.time_base = AVRational{1, settings.fps};
  c.framerate = AVRational{settings.fps, 1};
  c.sample_aspect_ratio = AVRational{1, 1};
  c.thread_count = settings.threads;
  AVPixelFormat pixels = AV_PIX_FMT_YUV420P;
  switch (e.format) {
    case VideoFormat::mp4:
      // The fastest search: on these pictures it also keeps more detail at the same quality
      // than the slower ones (bench/VIDEO.md).
      av_opt_set(c.priv_data, "preset", "ultrafast", 0);
      // Live: no frames held back, and no search for scene cuts, which figures never have.
      if (settings.live) av_opt_set(c.priv_data, "tune", "zerolatency", 0);
      if (settings.live) av_opt_set(c.priv_data, "x264-params", "scenecut=0", 0);
      // A recording encodes in the frame loop: a little less detail keeps it cheap enough.
      av_opt_set(c.priv_data, "crf", settings.live ? "24" : "20", 0);
      // Seeking stays quick: a key frame every two seconds.
      c.gop_size = 2 * settings.fps;
      break;
    case VideoFormat::webm:
      av_opt_set(c.priv_data, "deadline", "realtime", 0);
      av_opt_set(c.priv_data, "cpu-used", "8", 0);
      av_opt_set(c.priv_data, "row-mt", "1", 0);
      av_opt_set(c.priv_data, "crf", "32", 0);
      c.bit_rate = 0;
      c.gop_size = 2 * settings.fps;
      break;
    case VideoFormat::mkv:
      pixels = AV_PIX_FMT_0RGB32;  // 0x00RRGGBB words as they are
      c.level = 3;
      // The default Golomb-Rice coder: twice as fast as the range coder on the figures, for
      // files a third larger.
      c.gop_size = 1;
      break;
    case VideoFormat::gif:
      pixels = AV_PIX_FMT_PAL8;
      break;
  }
  c.pix_fmt = pixels;
  if (subsampled) {
    // The conversion's studio range and BT.601 coefficients, said in the stream.
    c.color_range = AVCOL_RANGE_MPEG;
    c.colorspace = AVCOL_SPC_SMPTE170M;
    c.color_primaries = AVCOL_PRI_BT709;
    c.color_trc = AVCOL_TRC_IEC61966_2_1;
  }
  if (e.output->oformat->flags & AVFMT_GLOBALHEADER) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  lastLibraryError[0] = '\0';
  result = avcodec_open2(e.codec, codec, nullptr);
  if (result < 0)
    return fail("the encoder would not start (" +
                (lastLibraryError[0] ? std::string(lastLibraryError) : avText(result)) + ")");
  result = avcodec_parameters_from_context(e.stream->codecpar, e.codec);
  if (result < 0) return fail(avText(result));
  e.stream->time_base = c.time_base;
  e.stream->avg_frame_rate = c.framerate;

  e.frame->format = pixels;
  e.frame->width = e.codedWidth;
  e.frame->height = e.codedHeight;
  if (pixels != AV_PIX_FMT_0RGB32) {
    result = av_frame_get_buffer(e.frame, 0);
    if (result < 0) return fail(avText(result));
  }
  if (e.codedWidth != width || e.codedHeight != height)
    e.padded.assign(static_cast<std::size_t>(e.codedWidth) * e.codedHeight, 0);

  // The muxer writes to the temporary file by its name (the MP4 index is moved to the front
  // by reading the file back); the descriptor stays open for the flush to disk.
  av_freep(&e.output->url);
  e.output->url = av_strdup(e.file.temporaryPath().c_str());
  if (e.output->url == nullptr) return fail(avText(AVERROR(ENOMEM)));
  result = avio_open(&e.output->pb, e.output->url, AVIO_FLAG_WRITE);
  if (result < 0) return fail(avText(result));
  AVDictionary* options = nullptr;
  if (e.format == VideoFormat::mp4) av_dict_set(&options, "movflags", "+faststart", 0);
  result = avformat_write_header(e.output, &options);
  av_dict_free(&options);
  if (result < 0) return fail(avText(result));
  e.headerWritten = true;
  return true;
}

bool VideoFile::add(const std::uint32_t* pixels, std::ptrdiff_t stride, std::string& error) {
  Encoder& e = *encoder_;
  if (e.output == nullptr || !e.headerWritten) {
    error = e.file.failure("not started");
    return false;
  }
  if (!e.padded.empty()) {
    for (int y = 0; y < e.height; ++y)
      std::copy_n(pixels + y * stride, e.width,
                  e.padded.data() + static_cast<std::ptrdiff_t>(y) * e.codedWidth);
    pixels = e.padded.data();
    stride = e.codedWidth;
  }
  int result = 0;
  switch (e.format) {
    case VideoFormat::mp4:
    case VideoFormat::webm: {
      result = av_frame_make_writable(e.frame);
      if (result < 0) break;
      toYuv420(pixels, stride, e.codedWidth, e.codedHeight, *e.frame, e.sums);
      break;
    }
    case VideoFormat::mkv:
      // The codec reads the caller's pixels during the call and keeps nothing of them.
      e.frame->data[0] = reinterpret_cast<std::uint8_t*>(const_cast<std::uint32_t*>(pixels));
      e.frame->linesize[0] = static_cast<int>(stride * 4);
      break;
    case VideoFormat::gif: {
      result = av_frame_make_writable(e.frame);
      if (result < 0) break;
      for (int y = 0; y < e.codedHeight; ++y) {
        const std::uint32_t* from = pixels + y * stride;
        std::uint8_t* to = e.frame->data[0] + static_cast<std::ptrdiff_t>(y) * e.frame->linesize[0];
        for (int x = 0; x < e.codedWidth; ++x)
          to[x] = e.palette.indexOf(from[x]);
      }
      e.palette.copyTo(e.frame->data[1]);
      break;
    }
  }
  if (result >= 0) {
    e.frame->pts = e.frames;
    result = e.send(e.frame);
  }
  if (e.format == VideoFormat::mkv) {
    e.frame->data[0] = nullptr;
    e.frame->linesize[0] = 0;
  }
  if (result < 0) {
    error = e.file.failure(avText(result));
    abandon();
    return false;
  }
  ++e.frames;
  return true;
}

bool VideoFile::finish(std::string& error) {
  Encoder& e = *encoder_;
  if (e.output == nullptr || !e.headerWritten) {
    error = e.file.failure("not started");
    return false;
  }
  if (e.frames == 0) {
    error = e.file.failure("no frame to write");
    abandon();
    return false;
  }
  int result = e.send(nullptr);
  if (result >= 0) result = av_write_trailer(e.output);
  if (result >= 0) avio_flush(e.output->pb);
  if (result >= 0 && e.output->pb->error < 0) result = e.output->pb->error;
  if (result >= 0) result = avio_closep(&e.output->pb);
  if (result < 0) {
    error = e.file.failure(avText(result));
    abandon();
    return false;
  }
  e.release();
  const int descriptor = e.descriptor;
  e.descriptor = -1;
  e.headerWritten = false;
  return e.file.finish(descriptor, error);
}

void VideoFile::abandon() {
  Encoder& e = *encoder_;
  e.release();
  e.headerWritten = false;
  if (e.descriptor >= 0) {
    e.file.abandon(e.descriptor);
    e.descriptor = -1;
  }
}

}  // namespace kolra::app
