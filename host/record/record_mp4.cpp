// H.264 in MP4 through FFmpeg's libraries: frames at 70.086 a second with
// exact timestamps (a time base of 1/70.086 s), each image scaled up as the
// window draws it. The colours go to YUV by way of the palette, and only
// the rows that changed are converted again.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

#include "host/files/atomic_file.h"
#include "host/record/record_formats.h"
#include "host/picture/sharp_scaler.h"
#include "host/record/shots.h"
#include "host/picture/viewport.h"

namespace host {

namespace {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// One encoder over a run of frames that begins with a key frame, so that
// runs encoded side by side join into one stream.
class SegmentEncoder {
 public:
  SegmentEncoder(const RecordOptions& options, Shape size) : options_(options), size_(size) {}
  ~SegmentEncoder() {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    for (AVPacket* p : packets_) av_packet_free(&p);
  }

  // threads: the encoder's own; 1 when segments run side by side.
  bool Open(int threads, bool globalHeader, std::string& error) {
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
    blue_.assign(static_cast<size_t>(size_.width / 2) * (size_.height / 2), 128);
    red_.assign(blue_.size(), 128);
    return true;
  }

  AVCodecContext* Codec() const { return codec_; }

  bool Encode(const Picture& picture, int64_t pts, bool key, std::string& error) {
    // Each palette entry once to Y, Cb, Cr (BT.601, studio range), packed
    // like a pixel so that the sharp scaler blends the three channels just
    // as it would blend red, green and blue.
    uint32_t yuv[256] = {};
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
      std::fill(rgb_.begin(), rgb_.end(), 16u << 16 | 128u << 8 | 128u);  // black
      viewport_ = v;
      everything = true;
    }
    const auto& rows = scaler_.Scale(
        picture.pixels.data(), yuv,
        rgb_.data() + static_cast<size_t>(viewport_.y) * size_.width + viewport_.x, size_.width);
    // Only the rows that changed are converted; the planes keep the rest.
    if (everything) {
      ToYuv(0, size_.height);
    } else {
      for (const auto& [first, count] : rows) ToYuv(viewport_.y + first, count);
    }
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

  bool Flush(std::string& error) {
    int code = avcodec_send_frame(codec_, nullptr);
    if (code < 0) return Fail(AvError(code), error);
    return Drain(error);
  }

  // The packets made, in decoding order; the caller takes them.
  std::vector<AVPacket*>& Packets() { return packets_; }

 private:
  bool Fail(const std::string& what, std::string& error) {
    error = "cannot record " + options_.path + ": " + what;
    return false;
  }

  static void CopyPlane(const uint8_t* from, int width, int height, uint8_t* to, int stride) {
    for (int y = 0; y < height; ++y) {
      std::memcpy(to + static_cast<size_t>(y) * stride, from + static_cast<size_t>(y) * width,
                  static_cast<size_t>(width));
    }
  }

  // The packed pixels into the three planes; the chroma of each 2 x 2
  // block is its top-left pixel's, which the whole-multiple scaling makes
  // the block's own almost everywhere.
  void ToYuv(int firstRow, int count) {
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

  bool Drain(std::string& error) {
    for (;;) {
      int code = avcodec_receive_packet(codec_, packet_);
      if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
      if (code < 0) return Fail(AvError(code), error);
      packets_.push_back(av_packet_clone(packet_));
      av_packet_unref(packet_);
    }
  }

  RecordOptions options_;
  Shape size_;
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SharpScaler scaler_;
  Viewport viewport_;
  std::vector<uint32_t> rgb_;  // the scaled picture, packed Y, Cb, Cr
  std::vector<uint8_t> luma_, blue_, red_;
  std::vector<AVPacket*> packets_;
};

// The images are kept as they come, and encoded at the end in segments
// side by side, one encoder each, each segment starting with a key frame:
// a single encoder cannot use the machine's cores on a picture this small.
class Mp4Recorder : public Recorder {
 public:
  explicit Mp4Recorder(const RecordOptions& options)
      : file_(options.path),
        options_(options),
        size_(ScaledWindow(options.scale > 0 ? options.scale : 4, options.squarePixels)) {}

  ~Mp4Recorder() override {
    if (format_ != nullptr) {
      if (format_->pb != nullptr) avio_closep(&format_->pb);
      avformat_free_context(format_);
    }
  }

  bool Open(std::string& error) override {
    // FFmpeg and x264 would talk on standard error; the recorder says what
    // went wrong itself, in one line.
    av_log_set_level(AV_LOG_QUIET);
    const std::string& path = file_.TemporaryPath();
    file_.Reserve();
    int code = avformat_alloc_output_context2(&format_, nullptr, "mp4", path.c_str());
    if (code < 0) return Fail(code, error);
    // The stream's parameters come from an encoder set up as every segment's is.
    SegmentEncoder probe(options_, size_);
    if (!probe.Open(1, (format_->oformat->flags & AVFMT_GLOBALHEADER) != 0, error)) return false;
    stream_ = avformat_new_stream(format_, nullptr);
    avcodec_parameters_from_context(stream_->codecpar, probe.Codec());
    stream_->time_base = probe.Codec()->time_base;
    stream_->avg_frame_rate = probe.Codec()->framerate;
    stream_->r_frame_rate = probe.Codec()->framerate;
    if ((code = avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) {
      error = "cannot write " + file_.Path() + ": " + AvError(code);
      return false;
    }
    if ((code = avformat_write_header(format_, nullptr)) < 0) return Fail(code, error);
    return true;
  }

  void OnImage(vpc::Machine& machine, uint32_t /*image*/) override {
    images_.emplace_back();
    GraphicsPicture(machine.Screen(), machine.DacEntries(), images_.back());
  }

  bool Finish(const vpc::Machine& machine, int /*exitCode*/, std::string& error) override {
    Picture still;
    ClosingPicture(machine, still);
    size_t stillFrames = static_cast<size_t>(ClosingStillSeconds / SecondsPerImage + 0.5);
    size_t total = images_.size() + stillFrames;
    auto pictureAt = [&](size_t i) -> const Picture& { return i < images_.size() ? images_[i] : still; };
    // Segments of whole key-frame intervals, as many as there are cores.
    size_t workers = std::max<size_t>(1, std::min<size_t>(std::thread::hardware_concurrency(), 16));
    size_t length = std::max<size_t>(70, (total + workers - 1) / workers);
    std::vector<std::unique_ptr<SegmentEncoder>> segments;
    std::vector<std::string> errors;
    for (size_t first = 0; first < total; first += length)
      segments.push_back(std::make_unique<SegmentEncoder>(options_, size_));
    errors.resize(segments.size());
    bool global = (format_->oformat->flags & AVFMT_GLOBALHEADER) != 0;
    std::vector<std::thread> threads;
    for (size_t s = 0; s < segments.size(); ++s) {
      threads.emplace_back([&, s] {
        SegmentEncoder& encoder = *segments[s];
        size_t first = s * length, last = std::min(total, first + length);
        std::string& failure = errors[s];
        if (!encoder.Open(1, global, failure)) return;
        for (size_t i = first; i < last; ++i) {
          if (!encoder.Encode(pictureAt(i), static_cast<int64_t>(i), i == first, failure)) return;
        }
        encoder.Flush(failure);
      });
    }
    for (std::thread& t : threads) t.join();
    for (const std::string& failure : errors) {
      if (!failure.empty()) {
        error = failure;
        return false;
      }
    }
    for (auto& segment : segments) {
      for (AVPacket*& packet : segment->Packets()) {
        av_packet_rescale_ts(packet, segment->Codec()->time_base, stream_->time_base);
        packet->stream_index = stream_->index;
        int code = av_interleaved_write_frame(format_, packet);
        av_packet_free(&packet);
        if (code < 0 || (format_->pb != nullptr && format_->pb->error < 0)) {
          error = "cannot write " + file_.Path() + ": " + AvError(code < 0 ? code : format_->pb->error);
          return false;
        }
      }
      segment->Packets().clear();
    }
    int code = av_write_trailer(format_);
    if (code < 0) return Fail(code, error);
    if ((code = avio_closep(&format_->pb)) < 0) {
      error = "cannot write " + file_.Path() + ": " + AvError(code);
      return false;
    }
    return file_.CommitWritten(error);
  }

 private:
  bool Fail(int code, std::string& error) {
    error = "cannot record " + file_.Path() + ": " + AvError(code);
    return false;
  }

  AtomicFile file_;
  RecordOptions options_;
  Shape size_;
  AVFormatContext* format_ = nullptr;
  AVStream* stream_ = nullptr;
  std::vector<Picture> images_;
};

}  // namespace

std::unique_ptr<Recorder> MakeMp4Recorder(const RecordOptions& options) {
  return std::make_unique<Mp4Recorder>(options);
}

}  // namespace host
