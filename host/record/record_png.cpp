// A PNG sequence: every image as --shot writes it, then the closing still
// for three seconds' worth of images. The frames are written into a
// temporary folder beside them and moved into place once the run has
// ended, so that a run cut short leaves none of them.
#include <cstdio>

#include "host/files/atomic_file.h"
#include "host/files/printable.h"
#include "host/files/temporary_folder.h"
#include "host/picture/png_file.h"
#include "host/record/record_formats.h"
#include "host/record/record_name.h"
#include "host/record/shots.h"

namespace host {

namespace {

class PngSequenceRecorder : public Recorder {
 public:
  PngSequenceRecorder(std::string pattern, SequenceName name)
      : pattern_(std::move(pattern)), name_(std::move(name)) {}

  bool Open(std::string& error) override {
    return CanCreate(name_.Path(1), error) && folder_.Create(name_.Stem(), pattern_, error);
  }

  void OnImage(vpc::Machine& machine, uint32_t image) override {
    std::string error;
    if (!WriteScreenPng(Written(image), machine.Screen(), machine.DacEntries(), error)) {
      throw OutputError(AsTarget(error, image));
    }
    frames_ = image;
  }

  bool Finish(const vpc::Machine& machine, int /*exitCode*/, std::string& error) override {
    Picture still;
    ClosingPicture(machine, still);
    int stillFrames = static_cast<int>(ClosingStillSeconds / SecondsPerImage + 0.5);
    for (int i = 0; i < stillFrames; ++i) {
      uint32_t frame = frames_ + 1;
      if (!WriteIndexedPng(Written(frame), still.width, still.height, still.pixels.data(), still.palette,
                           error)) {
        error = AsTarget(error, frame);
        return false;
      }
      frames_ = frame;
    }
    for (uint32_t frame = 1; frame <= frames_; ++frame) {
      if (!folder_.MoveOut(name_.FileName(frame), name_.Path(frame), error)) {
        // All or nothing: the frames moved so far go too.
        while (--frame >= 1) std::remove(name_.Path(frame).c_str());
        return false;
      }
    }
    folder_.Remove();
    return true;
  }

 private:
  // Where a frame is written during the run.
  std::string Written(uint32_t frame) const { return folder_.Path() + "/" + name_.FileName(frame); }

  // A failure to write a frame names the frame's own file.
  std::string AsTarget(std::string error, uint32_t frame) const {
    std::string written = Printable(Written(frame));
    if (size_t at = error.find(written); at != std::string::npos) {
      error.replace(at, written.size(), Printable(name_.Path(frame)));
    }
    return error;
  }

  std::string pattern_;
  SequenceName name_;
  TemporaryFolder folder_;
  uint32_t frames_ = 0;
};

}  // namespace

std::unique_ptr<Recorder> MakePngSequenceRecorder(const RecordOptions& options) {
  std::optional<SequenceName> name = SequenceName::Parse(options.path);
  if (!name) return nullptr;
  return std::make_unique<PngSequenceRecorder>(options.path, *name);
}

}  // namespace host
