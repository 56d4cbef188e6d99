// A PNG sequence: every image and then the closing still for three
// seconds' worth of images, all at one size, the frame of the blocks
// (indexed_frames.h: 640 x 400 by default, 1600 x 1200 at 4:3; 320 x 200,
// --record-scale 1, writes the images as --shot does), each with the
// pixels' shape in its pHYs. The frames are written into a temporary folder
// beside them and moved into place together once the run has ended, so
// that a run cut short leaves none of them, and a move that fails or a
// signal during the moves leaves the older sequence or this one whole,
// never a mix.
#include <sys/stat.h>

#include <cstdio>

#include "host/files/atomic_file.h"
#include "host/files/printable.h"
#include "host/files/temporary_folder.h"
#include "host/picture/png_file.h"
#include "host/record/indexed_frames.h"
#include "host/record/record_formats.h"
#include "host/record/record_name.h"
#include "host/record/shots.h"

namespace host {

namespace {

class PngSequenceRecorder : public Recorder {
 public:
  PngSequenceRecorder(const RecordOptions& options, SequenceName name)
      : Recorder(options.path),
        pattern_(options.path),
        name_(std::move(name)),
        block_(RecordedBlock(options)),
        aspect_(RecordedAspect(Width(), Height(), options.squarePixels)) {}

  bool Open(std::string& error) override {
    return CanCreate(name_.Path(1), error) && CanWritePng(pattern_, error) &&
           folder_.Create(name_.Stem(), pattern_, error);
  }

  void OnImage(vpc::Machine& machine, uint32_t image) override {
    BlockScaled(machine.Screen(), block_, scaled_);
    palette_.resize(768);
    for (size_t i = 0; i < 768; ++i) palette_[i] = ScaleChannel(machine.DacEntries()[i]);
    std::string error;
    if (!WriteIndexedPng(Written(image), Width(), Height(), scaled_.data(), palette_, error, aspect_)) {
      throw OutputError(AsTarget(error, image));
    }
    frames_ = image;
  }

  bool Finish(const vpc::Machine& machine, int /*exitCode*/, std::string& error) override {
    int stillFrames = StillImages(machine);
    Picture still;
    if (stillFrames > 0) ClosingStill(machine, block_, still);
    for (int i = 0; i < stillFrames; ++i) {
      uint32_t frame = frames_ + 1;
      if (!WriteIndexedPng(Written(frame), still.width, still.height, still.pixels.data(), still.palette,
                           error, aspect_)) {
        error = AsTarget(error, frame);
        return false;
      }
      frames_ = frame;
    }
    // The frames take their names as one, together with the older frames
    // they replace and those of a longer sequence recorded here before,
    // which would be left beside this one's: all of them, or none.
    std::vector<TemporaryFolder::Move> moves;
    for (uint32_t frame = 1; frame <= frames_; ++frame)
      moves.push_back({name_.FileName(frame), name_.Path(frame)});
    if (!folder_.MoveOutTogether(moves, OlderFramesAfter(frames_), error)) return false;
    folder_.Remove();
    return true;
  }

 private:
  int Width() const { return FrameOf(block_).width; }
  int Height() const { return FrameOf(block_).height; }

  // The frames of an older, longer sequence that follow this run's last,
  // as far as they run on.
  std::vector<std::string> OlderFramesAfter(uint32_t last) const {
    std::vector<std::string> older;
    struct stat found {};
    for (uint32_t frame = last + 1; ::lstat(name_.Path(frame).c_str(), &found) == 0 && S_ISREG(found.st_mode);
         ++frame) {
      older.push_back(name_.Path(frame));
    }
    return older;
  }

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
  Shape block_;
  PngOptions aspect_;
  TemporaryFolder folder_;
  uint32_t frames_ = 0;
  std::vector<uint8_t> scaled_, palette_;
};

}  // namespace

std::unique_ptr<Recorder> MakePngSequenceRecorder(const RecordOptions& options) {
  std::optional<SequenceName> name = SequenceName::Parse(options.path);
  if (!name) return nullptr;
  return std::make_unique<PngSequenceRecorder>(options, *name);
}

}  // namespace host
