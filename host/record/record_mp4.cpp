// H.264 in MP4 through FFmpeg's libraries. Each image is encoded as it
// comes, by one encoder with a few frame threads of its own, and each
// packet is written as it is made: the recording's memory is the encoder's
// and one picture's, however long the show. The show's own thread scales
// and converts each picture while the frame threads encode the ones before.
extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <thread>

#include "host/files/atomic_file.h"
#include "host/picture/viewport.h"
#include "host/record/h264_encoder.h"
#include "host/record/record_mp4.h"
#include "host/record/shots.h"

namespace host {

namespace {

// Frame threads: each costs memory for its frames, about 14 MB at
// 1280 x 960. Two encode the show in about a quarter of its playing time
// within the 100 MB that a recording may take; four are a fifth faster but
// take 28 MB more.
int EncoderThreads() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 2u)); }

class Mp4Recorder : public Recorder {
 public:
  explicit Mp4Recorder(const RecordOptions& options)
      : Recorder(options.path),
        file_(options.path),
        encoder_(options, ScaledWindow(options.scale > 0 ? options.scale : 4, options.squarePixels)),
        write_([this](AVPacket* packet, std::string& error) { return Write(packet, error); }) {}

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
    if (!file_.Reserve(error)) return false;
    const std::string& path = file_.TemporaryPath();
    int code = avformat_alloc_output_context2(&format_, nullptr, "mp4", path.c_str());
    if (code < 0) return Fail(code, error);
    if (!encoder_.Open(EncoderThreads(), (format_->oformat->flags & AVFMT_GLOBALHEADER) != 0, error)) {
      return false;
    }
    stream_ = avformat_new_stream(format_, nullptr);
    avcodec_parameters_from_context(stream_->codecpar, encoder_.Codec());
    stream_->time_base = encoder_.Codec()->time_base;
    stream_->avg_frame_rate = encoder_.Codec()->framerate;
    stream_->r_frame_rate = encoder_.Codec()->framerate;
    if ((code = avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) return WriteFailed(code, error);
    if ((code = avformat_write_header(format_, nullptr)) < 0) return Fail(code, error);
    return true;
  }

  void OnImage(vpc::Machine& machine, uint32_t /*image*/) override {
    GraphicsPicture(machine.Screen(), machine.DacEntries(), picture_);
    std::string error;
    if (!encoder_.Encode(picture_, frames_++, write_, error)) throw OutputError(error);
  }

  bool Finish(const vpc::Machine& machine, int /*exitCode*/, std::string& error) override {
    int stillFrames = StillImages(machine);
    if (stillFrames > 0) {
      // The text screen in its 8-dot cells, as every capture takes it
      // (capture_frame.h): the same whole frame as the graphics.
      ClosingPicture(machine, picture_);
      if (!machine.InGraphicsMode()) {
        Picture text = std::move(picture_);
        EightDotText(text, picture_);
      }
    }
    for (int i = 0; i < stillFrames; ++i) {
      if (!encoder_.Encode(picture_, frames_++, write_, error)) return false;
    }
    if (!encoder_.Flush(write_, error)) return false;
    int code = av_write_trailer(format_);
    if (code < 0) return Fail(code, error);
    if ((code = avio_closep(&format_->pb)) < 0) return WriteFailed(code, error);
    return file_.CommitWritten(error);
  }

 private:
  bool Write(AVPacket* packet, std::string& error) {
    av_packet_rescale_ts(packet, encoder_.Codec()->time_base, stream_->time_base);
    packet->stream_index = stream_->index;
    int code = av_interleaved_write_frame(format_, packet);
    if (code < 0) return WriteFailed(code, error);
    if (format_->pb != nullptr && format_->pb->error < 0) return WriteFailed(format_->pb->error, error);
    return true;
  }

  bool Fail(int code, std::string& error) {
    error = "cannot record " + file_.Path() + ": " + AvError(code);
    return false;
  }

  bool WriteFailed(int code, std::string& error) {
    error = "cannot write " + file_.Path() + ": " + AvError(code);
    return false;
  }

  AtomicFile file_;
  H264Encoder encoder_;
  H264Encoder::PacketSink write_;
  AVFormatContext* format_ = nullptr;
  AVStream* stream_ = nullptr;
  Picture picture_;
  int64_t frames_ = 0;
};

}  // namespace

std::unique_ptr<Recorder> NewMp4Recorder(const RecordOptions& options) {
  return std::make_unique<Mp4Recorder>(options);
}

}  // namespace host
