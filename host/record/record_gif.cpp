// An animated GIF of the run (gif_writer.h), at the frame of the blocks
// (capture_frame.h): 640 x 400 by default, 1600 x 1200 at 4:3; the closing
// screen at the same size.
#include <cstring>

#include "host/files/atomic_file.h"
#include "host/files/printable.h"
#include "host/picture/capture_frame.h"
#include "host/record/gif_writer.h"
#include "host/record/indexed_frames.h"
#include "host/record/record_formats.h"
#include "host/record/shots.h"

namespace host {

namespace {

// Open makes the writer on the file's stream, so it must succeed before OnImage or Finish, which
// both go through writer_.
class GifRecorder : public Recorder {
 public:
  explicit GifRecorder(const RecordOptions& options)
      : Recorder(options.path), file_(options.path), block_(RecordedBlock(options)) {}

  bool Open(std::string& error) override {
    if (!file_.Open(error)) return false;
    writer_ = std::make_unique<GifWriter>(file_.Stream(), block_);
    std::string reason;
    return writer_->Start(reason) || Fail(reason, error);
  }

  void OnImage(vpc::Machine& machine, uint32_t image) override {
    uint8_t palette[768];
    // The 768 entries are 256 colours of three channels, read anew at each image because the DAC
    // may have changed.
    for (size_t i = 0; i < 768; ++i) palette[i] = ScaleChannel(machine.DacEntries()[i]);
    std::string reason, error;
    if (!writer_->AddImage(image, machine.Screen(), palette, reason)) {
      Fail(reason, error);
      // OnImage returns nothing, so a failed write leaves it as an exception.
      throw OutputError(error);
    }
  }

  bool Finish(const vpc::Machine& machine, int /*exitCode*/, std::string& error) override {
    Picture still;
    // Zero for a run switched off or stopped early: the closing screen is then not drawn and the
    // writer gets a null still.
    bool withStill = StillImages(machine) > 0;
    if (withStill) ClosingStill(machine, block_, still);
    std::string reason;
    // The still's time is passed in hundredths of a second: 3.0 x 100 = 300.
    if (!writer_->Finish(withStill ? &still : nullptr, static_cast<long>(ClosingStillSeconds * 100),
                         reason)) {
      return Fail(reason, error);
    }
    return file_.Commit(error);
  }

 private:
  bool Fail(const std::string& reason, std::string& error) {
    error = "cannot write " + Printable(file_.Path()) + ": " + reason;
    return false;
  }

  AtomicFile file_;
  Shape block_;
  // Declared after file_, so it is destroyed first, while the file whose stream it was given still
  // exists.
  std::unique_ptr<GifWriter> writer_;
};

}  // namespace

std::unique_ptr<Recorder> MakeGifRecorder(const RecordOptions& options, std::string& /*error*/) {
  return std::make_unique<GifRecorder>(options);
}

}  // namespace host
