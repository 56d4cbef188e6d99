/*
 * Turns palette pictures into H.264 packets held in memory. Open must succeed first; then each
 * Encode scales a picture into a packed buffer, converts the changed rows to planes kept between
 * calls, copies those planes into the frame and sends it. Drain follows each send and appends
 * whatever packets are ready, and Flush ends the stream. Errors from FFmpeg come back as false
 * with a reason naming the recording's path.
 */
#include "host/record/mp4_segment.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstring>

namespace host {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

SegmentEncoder::~SegmentEncoder() {
  av_frame_free(&frame_);
  av_packet_free(&packet_);
  avcodec_free_context(&codec_);
  // Packets still listed are freed here, so a caller that takes some must also remove them from
  // the list.
  for (AVPacket* p : packets_) av_packet_free(&p);
}

bool SegmentEncoder::Open(int threads, bool globalHeader, std::string& error) {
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
  // One tick is one frame, so pts simply counts frames: pts 70086 falls at exactly 1000 s.
  codec_->time_base = AVRational{1000, 70086};
  codec_->framerate = AVRational{70086, 1000};
  // Key frames come at most 140 frames apart, about two seconds.
  codec_->gop_size = 140;
  // Without B-frames, packets leave in the order the frames are shown.
  codec_->max_b_frames = 0;
  codec_->thread_count = threads;
  if (globalHeader) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // Private options have to be set before the codec is opened. Their results are ignored, so an
  // encoder that lacks one still opens.
  av_opt_set(codec_->priv_data, "preset", "ultrafast", 0);
  av_opt_set_int(codec_->priv_data, "crf", options_.crf, 0);
  av_opt_set_int(codec_->priv_data, "forced-idr", 1, 0);
  int code = avcodec_open2(codec_, encoder, nullptr);
  if (code < 0) return Fail(AvError(code), error);
  frame_ = av_frame_alloc();
  frame_->format = codec_->pix_fmt;
  frame_->width = size_.width;
  frame_->height = size_.height;
  if ((code = av_frame_get_buffer(frame_, 0)) < 0) return Fail(AvError(code), error);
  packet_ = av_packet_alloc();
  rgb_.assign(static_cast<size_t>(size_.width) * size_.height, 0);
  luma_.assign(static_cast<size_t>(size_.width) * size_.height, 16);
  // Chroma has half the luma's width and height, so both sizes must be even.
  blue_.assign(static_cast<size_t>(size_.width / 2) * (size_.height / 2), 128);
  red_.assign(blue_.size(), 128);
  return true;
}

bool SegmentEncoder::Encode(const Picture& picture, int64_t pts, bool key, std::string& error) {
  // Each palette entry once to Y, Cb, Cr (BT.601, studio range), packed
  // like a pixel so that the sharp scaler blends the three channels just
  // as it would blend red, green and blue.
  uint32_t yuv[256] = {};
  // A short palette leaves its remaining entries at 0. White (255, 255, 255) gives luma 16 +
  // (56228 >> 8) = 235 and both chromas 128.
  for (size_t i = 0; i < 256 && i * 3 + 2 < picture.palette.size(); ++i) {
    int r = picture.palette[i * 3], g = picture.palette[i * 3 + 1], b = picture.palette[i * 3 + 2];
    uint32_t luma = static_cast<uint32_t>(16 + ((66 * r + 129 * g + 25 * b + 128) >> 8));
    uint32_t cb = static_cast<uint32_t>(128 + ((-38 * r - 74 * g + 112 * b + 128) >> 8));
    uint32_t cr = static_cast<uint32_t>(128 + ((112 * r - 94 * g - 18 * b + 128) >> 8));
    yuv[i] = luma << 16 | cb << 8 | cr;
  }
  Viewport v = FitViewport(size_.width, size_.height, picture.width, picture.height, options_.squarePixels);
  bool everything = false;
  if (!scaler_.ConfiguredFor(picture.width, picture.height, v)) {
    scaler_.Configure(picture.width, picture.height, v);
    // The scaler fills only the viewport, so a new layout clears the old picture from the margins,
    // and every row is then converted.
    std::fill(rgb_.begin(), rgb_.end(), 16u << 16 | 128u << 8 | 128u);  // black
    viewport_ = v;
    everything = true;
  }
  const auto& rows =
      scaler_.Scale(picture.pixels.data(), yuv,
                    rgb_.data() + static_cast<size_t>(viewport_.y) * size_.width + viewport_.x, size_.width);
  // Only the rows that changed are converted; the planes keep the rest.
  if (everything) {
    ToYuv(0, size_.height);
  } else {
    for (const auto& [first, count] : rows) ToYuv(viewport_.y + first, count);
  }
  // The encoder may still hold a reference to the last frame's buffers; writing into them would
  // alter a picture it has yet to encode.
  int code = av_frame_make_writable(frame_);
  if (code < 0) return Fail(AvError(code), error);
  CopyPlane(luma_.data(), size_.width, size_.height, frame_->data[0], frame_->linesize[0]);
  CopyPlane(blue_.data(), size_.width / 2, size_.height / 2, frame_->data[1], frame_->linesize[1]);
  CopyPlane(red_.data(), size_.width / 2, size_.height / 2, frame_->data[2], frame_->linesize[2]);
  frame_->pts = pts;
  frame_->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
  if ((code = avcodec_send_frame(codec_, frame_)) < 0) return Fail(AvError(code), error);
  return Drain(error);
}

bool SegmentEncoder::Flush(std::string& error) {
  // A null frame starts draining; the codec accepts no further frames after it.
  int code = avcodec_send_frame(codec_, nullptr);
  if (code < 0) return Fail(AvError(code), error);
  return Drain(error);
}

bool SegmentEncoder::Fail(const std::string& what, std::string& error) {
  error = "cannot record " + options_.path + ": " + what;
  return false;
}

// FFmpeg may pad its rows, so stride can exceed width and each row is copied separately.
void SegmentEncoder::CopyPlane(const uint8_t* from, int width, int height, uint8_t* to, int stride) {
  for (int y = 0; y < height; ++y) {
    std::memcpy(to + static_cast<size_t>(y) * stride, from + static_cast<size_t>(y) * width,
                static_cast<size_t>(width));
  }
}

// Widens the range to whole pairs of rows: changed rows 3 and 4 convert rows 2 to 5.
void SegmentEncoder::ToYuv(int firstRow, int count) {
  int from = firstRow & ~1;
  int to = std::min(size_.height, (firstRow + count + 1) & ~1);
  const int w = size_.width;
  for (int y = from; y < to; ++y) {
    const uint32_t* in = &rgb_[static_cast<size_t>(y) * w];
    uint8_t* luma = &luma_[static_cast<size_t>(y) * w];
    for (int x = 0; x < w; ++x) luma[x] = static_cast<uint8_t>(in[x] >> 16);
    if (y % 2 != 0) continue;
    uint8_t* cb = &blue_[static_cast<size_t>(y / 2) * (w / 2)];
    uint8_t* cr = &red_[static_cast<size_t>(y / 2) * (w / 2)];
    for (int x = 0; x < w / 2; ++x) {
      cb[x] = static_cast<uint8_t>(in[2 * x] >> 8);
      cr[x] = static_cast<uint8_t>(in[2 * x]);
    }
  }
}

bool SegmentEncoder::Drain(std::string& error) {
  for (;;) {
    int code = avcodec_receive_packet(codec_, packet_);
    // EAGAIN means the encoder wants more input, EOF that a flush has finished; neither is a
    // failure.
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
    if (code < 0) return Fail(AvError(code), error);
    // The clone keeps the data alive while packet_ is emptied for the next receive.
    packets_.push_back(av_packet_clone(packet_));
    av_packet_unref(packet_);
  }
}
}  // namespace host
