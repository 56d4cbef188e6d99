// H.264 in MP4 through FFmpeg's libraries, encoded in segments that each
// begin with a key frame.
extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

#include "host/files/atomic_file.h"
#include "host/picture/sharp_scaler.h"
#include "host/picture/viewport.h"
#include "host/record/mp4_segment.h"
#include "host/record/record_mp4.h"
#include "host/record/shots.h"

namespace host {

namespace {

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

std::unique_ptr<Recorder> NewMp4Recorder(const RecordOptions& options) {
  return std::make_unique<Mp4Recorder>(options);
}

}  // namespace host
