/*
 * Decodes a whole video file into memory, so that a test can compare its frames pixel by pixel.
 * readClip opens the container, picks its video stream and feeds that stream's packets to a single
 * decoder, emptying the decoder after each packet and once more at the end of the file. Each
 * decoded frame goes into the Clip as packed pixels and, where its format allows, as a luma plane.
 * lumaOf takes the other direction, from source pixels to the plane a test can hold against
 * Clip::luma.
 */
#pragma once

// Clips read back with the codec libraries, for the tests of kolra-render --video and of the
// recording key.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kolra::testing {

// A clip as the codec libraries read it: the codec, the size, and each frame as 0x00RRGGBB
// pixels and (for 4:2:0 clips) its luma plane.
struct Clip {
  std::string codec;
  int width = 0;
  int height = 0;
  double fps = 0;  // the stream's frame rate
  std::vector<std::vector<std::uint32_t>> frames;
  // Grows only with frames decoded as YUV420P; for other formats it stays empty while frames
  // fills.
  std::vector<std::vector<std::uint8_t>> luma;
  std::string error;
};

// The luma plane of 0x00RRGGBB pixels as the 4:2:0 encoders get it.
inline std::vector<std::uint8_t> lumaOf(const std::vector<std::uint32_t>& pixels, int width,
                                        int height) {
  SwsContext* convert = sws_getContext(width, height, AV_PIX_FMT_0RGB32, width, height,
                                       AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  std::vector<std::uint8_t> y(static_cast<std::size_t>(width) * height);
  // Half the size rounded up, with room to spare: a width of 5 gives 3, one of 640 gives 321. The
  // chroma planes only give sws_scale somewhere to write.
  std::vector<std::uint8_t> u(static_cast<std::size_t>(width / 2 + 1) * (height / 2 + 1));
  std::vector<std::uint8_t> v(u.size());
  const std::uint8_t* from[1] = {reinterpret_cast<const std::uint8_t*>(pixels.data())};
  const int fromStride[1] = {width * 4};
  std::uint8_t* to[3] = {y.data(), u.data(), v.data()};
  const int toStride[3] = {width, width / 2 + 1, width / 2 + 1};
  sws_scale(convert, from, fromStride, 0, height, to, toStride);
  sws_freeContext(convert);
  return y;
}

// On "cannot decode" the codec name, size and rate are already filled in; only the frames are
// missing.
inline Clip readClip(const std::filesystem::path& path) {
  Clip clip;
  AVFormatContext* input = nullptr;
  if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) {
    clip.error = "cannot open " + path.string();
    return clip;
  }
  // Frees everything on each return below. The free functions accept null, so leaving before the
  // decoder or converter exists is fine.
  struct Release {
    AVFormatContext*& input;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    SwsContext* convert = nullptr;
    ~Release() {
      sws_freeContext(convert);
      av_packet_free(&packet);
      av_frame_free(&frame);
      avcodec_free_context(&codec);
      avformat_close_input(&input);
    }
  } r{input};
  avformat_find_stream_info(input, nullptr);
  const int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0) {
    clip.error = "no video stream";
    return clip;
  }
  const AVCodecParameters* parameters = input->streams[index]->codecpar;
  clip.codec = avcodec_get_name(parameters->codec_id);
  clip.width = parameters->width;
  clip.height = parameters->height;
  clip.fps = av_q2d(input->streams[index]->r_frame_rate);
  const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
  r.codec = avcodec_alloc_context3(decoder);
  avcodec_parameters_to_context(r.codec, parameters);
  r.codec->thread_count = 1;
  if (avcodec_open2(r.codec, decoder, nullptr) < 0) {
    clip.error = "cannot decode";
    return clip;
  }
  // Takes frames until the decoder wants more input or, after the flush, has no more.
  auto take = [&] {
    while (avcodec_receive_frame(r.codec, r.frame) == 0) {
      const int w = r.frame->width;
      const int h = r.frame->height;
      std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
      r.convert =
          sws_getCachedContext(r.convert, w, h, static_cast<AVPixelFormat>(r.frame->format), w, h,
                               AV_PIX_FMT_0RGB32, SWS_POINT, nullptr, nullptr, nullptr);
      std::uint8_t* to[1] = {reinterpret_cast<std::uint8_t*>(pixels.data())};
      const int toStride[1] = {w * 4};
      sws_scale(r.convert, r.frame->data, r.frame->linesize, 0, h, to, toStride);
      // The format leaves the top byte undefined, so it is cleared to make pixels comparable.
      for (std::uint32_t& pixel : pixels)
        pixel &= 0xFFFFFF;
      clip.frames.push_back(std::move(pixels));
      if (r.frame->format == AV_PIX_FMT_YUV420P) {
        std::vector<std::uint8_t> y(static_cast<std::size_t>(w) * h);
        // A decoder's rows may be padded, with linesize above w, so each is copied on its own.
        for (int row = 0; row < h; ++row)
          std::copy_n(r.frame->data[0] + row * r.frame->linesize[0], w, y.data() + row * w);
        clip.luma.push_back(std::move(y));
      }
    }
  };
  while (av_read_frame(input, r.packet) >= 0) {
    if (r.packet->stream_index == index) avcodec_send_packet(r.codec, r.packet);
    av_packet_unref(r.packet);
    take();
  }
  // A null packet starts draining: frames held back for reordering come out in the last take.
  avcodec_send_packet(r.codec, nullptr);
  take();
  return clip;
}

}  // namespace kolra::testing
