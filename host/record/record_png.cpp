// A PNG sequence: every image as --shot writes it, then the closing still
// for three seconds' worth of images.
#include <cstdio>
#include <regex>

#include "host/files/atomic_file.h"
#include "host/picture/png_file.h"
#include "host/record/record_formats.h"
#include "host/record/shots.h"

namespace host {

namespace {

class PngSequenceRecorder : public Recorder {
 public:
  explicit PngSequenceRecorder(std::string pattern) : pattern_(std::move(pattern)) {}

  bool Open(std::string& error) override { return CanCreate(Name(1), error); }

  void OnImage(vpc::Machine& machine, uint32_t image) override {
    std::string error;
    if (!WriteScreenPng(Name(image), machine.Screen(), machine.DacEntries(), error)) throw OutputError(error);
    last_ = image;
  }

  bool Finish(const vpc::Machine& machine, int /*exitCode*/, std::string& error) override {
    Picture still;
    ClosingPicture(machine, still);
    int frames = static_cast<int>(ClosingStillSeconds / SecondsPerImage + 0.5);
    for (int i = 1; i <= frames; ++i) {
      if (!WriteIndexedPng(Name(last_ + static_cast<uint32_t>(i)), still.width, still.height,
                           still.pixels.data(), still.palette, error)) {
        return false;
      }
    }
    return true;
  }

 private:
  std::string Name(uint32_t frame) const {
    char name[4096];
    std::snprintf(name, sizeof name, pattern_.c_str(), frame);
    return name;
  }

  std::string pattern_;
  uint32_t last_ = 0;
};

}  // namespace

std::unique_ptr<Recorder> MakePngSequenceRecorder(const RecordOptions& options, std::string& error) {
  // Exactly one conversion, %d with optional zero flag and width, and no other %.
  static const std::regex form("[^%]*%0?[0-9]{0,2}d[^%]*");
  if (!std::regex_match(options.path, form)) {
    error = "cannot record to '" + options.path +
            "': a PNG sequence's name holds one %d (or %05d) and no other %";
    return nullptr;
  }
  return std::make_unique<PngSequenceRecorder>(options.path);
}

}  // namespace host
