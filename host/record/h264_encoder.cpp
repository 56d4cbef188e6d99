#include "host/record/h264_encoder.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <sys/prctl.h>

#include <algorithm>
#include <cstring>

#include "host/record/mp4_presets.h"

namespace host {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

H264Encoder::~H264Encoder() {
  av_frame_free(&frame_);
  av_packet_free(&packet_);
  avcodec_free_context(&codec_);
}

bool H264Encoder::Open(int threads, bool globalHeader, std::string& error) {
  const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
  if (encoder == nullptr) encoder = avcodec_find_encoder(AV_CODEC_ID_H264);
  if (encoder == nullptr) return Fail("this FFmpeg has no H.264 encoder", error);
  codec_ = avcodec_alloc_context3(encoder);
  codec_->width = size_.width;
  codec_->height = size_.height;
  codec_->pix_fmt = AV_PIX_FMT_YUV420P;
  codec_->colorspace = AVCOL_SPC_SMPTE170M;
  codec_->color_primaries = AVCOL_PRI_SMPTE170M;
  codec_->color_trc = AVCOL_TRC_SMPTE170M;
  codec_->color_range = AVCOL_RANGE_MPEG;
  codec_->time_base = AVRational{1000, 70086};
  codec_->framerate = AVRational{70086, 1000};
  codec_->gop_size = 140;
  codec_->max_b_frames = 0;
  codec_->thread_count = threads;
  if (globalHeader) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // x264's own names (the options are checked against them); another
  // H.264 encoder without presets takes its defaults.
  av_opt_set(codec_->priv_data, "preset", options_.preset.c_str(), 0);
  av_opt_set_int(codec_->priv_data, "crf", options_.crf, 0);
  // Each frame looked ahead at is a whole copy of the input and its
  // quarter-size planes, about 3.7 MB; the preset's ten would take 37 MB.
  // One frame still lets the rate control spend more on the blocks that
  // the next frame takes from, and the show's pictures mostly stay put.
  if (PresetLooksAhead(options_.preset)) av_opt_set_int(codec_->priv_data, "rc-lookahead", 1, 0);
  // x264 asks for huge pages for its planes, each of them rounded up to
  // whole 2 MB pages that are touched at once: 9 MB of a recording's peak.
  // The process keeps to small pages from here on.
  prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
  int code = avcodec_open2(codec_, encoder, nullptr);
  if (code < 0) return Fail(AvError(code), error);
  frame_ = av_frame_alloc();
  frame_->format = codec_->pix_fmt;
  frame_->width = size_.width;
  frame_->height = size_.height;
  if ((code = av_frame_get_buffer(frame_, 0)) < 0) return Fail(AvError(code), error);
  packet_ = av_packet_alloc();
  packed_.assign(static_cast<size_t>(size_.width) * size_.height, 0);
  return true;
}

namespace {

// A colour as Y, Cb, Cr (BT.601, studio range), packed as a pixel.
uint32_t PackedYuv(int r, int g, int b) {
  uint32_t luma = static_cast<uint32_t>(16 + ((66 * r + 129 * g + 25 * b + 128) >> 8));
  uint32_t cb = static_cast<uint32_t>(128 + ((-38 * r - 74 * g + 112 * b + 128) >> 8));
  uint32_t cr = static_cast<uint32_t>(128 + ((112 * r - 94 * g - 18 * b + 128) >> 8));
  return luma << 16 | cb << 8 | cr;
}

}  // namespace

bool H264Encoder::Encode(const Picture& picture, int64_t pts, const PacketSink& sink, std::string& error) {
  // Each palette entry once to Y, Cb, Cr (BT.601, studio range), packed
  // like a pixel so that the sharp scaler blends the three channels just
  // as it would blend red, green and blue.
  uint32_t yuv[256] = {};
  for (size_t i = 0; i < 256 && i * 3 + 2 < picture.palette.size(); ++i) {
    yuv[i] = PackedYuv(picture.palette[i * 3], picture.palette[i * 3 + 1], picture.palette[i * 3 + 2]);
  }
  // The encoder has copied the last frame in; should it still hold the
  // planes, they are copied, so that they keep the rows that did not change.
  int code = av_frame_make_writable(frame_);
  if (code < 0) return Fail(AvError(code), error);
  if (options_.crtLook) return EncodeWithLook(picture, pts, sink, error);
  Viewport v = FitViewport(size_.width, size_.height, picture.width, picture.height, options_.squarePixels);
  bool everything = false;
  if (!scaler_.ConfiguredFor(picture.width, picture.height, v)) {
    scaler_.Configure(picture.width, picture.height, v);
    std::fill(packed_.begin(), packed_.end(), 16u << 16 | 128u << 8 | 128u);  // black
    viewport_ = v;
    everything = true;
  }
  const auto& rows = scaler_.Scale(
      picture.pixels.data(), yuv,
      packed_.data() + static_cast<size_t>(viewport_.y) * size_.width + viewport_.x, size_.width);
  // Only the rows that changed are converted; the planes keep the rest.
  if (everything) {
    ToYuv(0, size_.height);
  } else {
    for (const auto& [first, count] : rows) ToYuv(viewport_.y + first, count);
  }
  frame_->pts = pts;
  if ((code = avcodec_send_frame(codec_, frame_)) < 0) return Fail(AvError(code), error);
  return Drain(sink, error);
}

// The look spreads across rows and needs colours: the picture scaled in
// colour (only what changed), the look drawn over it, then each pixel of
// the viewport to Y, Cb, Cr.
bool H264Encoder::EncodeWithLook(const Picture& picture, int64_t pts, const PacketSink& sink,
                                 std::string& error) {
  const int w = size_.width;
  Viewport v = FitViewport(w, size_.height, picture.width, picture.height, options_.squarePixels);
  bool everything = false;
  if (!scaler_.ConfiguredFor(picture.width, picture.height, v)) {
    scaler_.Configure(picture.width, picture.height, v);
    std::fill(packed_.begin(), packed_.end(), PackedYuv(0, 0, 0));
    scaled_.assign(packed_.size(), 0);
    viewport_ = v;
    everything = true;
  }
  uint32_t colours[256] = {};
  for (size_t i = 0; i < 256 && i * 3 + 2 < picture.palette.size(); ++i) {
    colours[i] = picture.palette[i * 3] << 16 | picture.palette[i * 3 + 1] << 8 | picture.palette[i * 3 + 2];
  }
  const size_t origin = static_cast<size_t>(v.y) * w + v.x;
  scaler_.Scale(picture.pixels.data(), colours, scaled_.data() + origin, w);
  // Only the rows the look drew again are converted; the planes keep the
  // rest. Each goes to Y, Cb, Cr as soon as it is drawn, on the look's
  // threads, which keep no picture of the look.
  const auto& drawn =
      look_.Apply(picture, v, scaled_.data() + origin, nullptr, w, [&](int y, const uint32_t* lit) {
        uint32_t* row = packed_.data() + origin + static_cast<size_t>(y) * w;
        for (int x = 0; x < v.width; ++x) {
          uint32_t p = lit[x];
          row[x] = PackedYuv(static_cast<int>(p >> 16), static_cast<int>(p >> 8 & 0xFF),
                             static_cast<int>(p & 0xFF));
        }
      });
  int code = av_frame_make_writable(frame_);
  if (code < 0) return Fail(AvError(code), error);
  if (everything) {
    ToYuv(0, size_.height);
  } else {
    for (const auto& [first, count] : drawn) ToYuv(v.y + first, count);
  }
  frame_->pts = pts;
  if ((code = avcodec_send_frame(codec_, frame_)) < 0) return Fail(AvError(code), error);
  return Drain(sink, error);
}

bool H264Encoder::Flush(const PacketSink& sink, std::string& error) {
  int code = avcodec_send_frame(codec_, nullptr);
  if (code < 0) return Fail(AvError(code), error);
  return Drain(sink, error);
}

bool H264Encoder::Fail(const std::string& what, std::string& error) {
  error = "cannot record " + options_.path + ": " + what;
  return false;
}

void H264Encoder::ToYuv(int firstRow, int count) {
  int from = firstRow & ~1;
  int to = std::min(size_.height, (firstRow + count + 1) & ~1);
  const int w = size_.width;
  for (int y = from; y < to; ++y) {
    const uint32_t* in = &packed_[static_cast<size_t>(y) * w];
    uint8_t* luma = frame_->data[0] + static_cast<ptrdiff_t>(y) * frame_->linesize[0];
    for (int x = 0; x < w; ++x) luma[x] = static_cast<uint8_t>(in[x] >> 16);
    if (y % 2 != 0) continue;
    uint8_t* cb = frame_->data[1] + static_cast<ptrdiff_t>(y / 2) * frame_->linesize[1];
    uint8_t* cr = frame_->data[2] + static_cast<ptrdiff_t>(y / 2) * frame_->linesize[2];
    for (int x = 0; x < w / 2; ++x) {
      cb[x] = static_cast<uint8_t>(in[2 * x] >> 8);
      cr[x] = static_cast<uint8_t>(in[2 * x]);
    }
  }
}

bool H264Encoder::Drain(const PacketSink& sink, std::string& error) {
  for (;;) {
    int code = avcodec_receive_packet(codec_, packet_);
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
    if (code < 0) return Fail(AvError(code), error);
    bool written = sink(packet_, error);
    av_packet_unref(packet_);
    if (!written) return false;
  }
}

}  // namespace host
