#include "host/record/recorder.h"

#include "host/record/record_formats.h"

namespace host {

namespace {

bool EndsWith(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace

std::unique_ptr<Recorder> MakeRecorder(const RecordOptions& options, std::string& error) {
  if (options.path.find('%') != std::string::npos) {
    return MakePngSequenceRecorder(options, error);
  }
  if (EndsWith(options.path, ".mp4")) return MakeMp4Recorder(options, error);
  if (EndsWith(options.path, ".gif")) return MakeGifRecorder(options);
  error = "cannot record to '" + options.path +
          "': the name must end in .mp4 or .gif, or hold %d for a PNG sequence (frames/%05d.png)";
  return nullptr;
}

void ClosingPicture(const vpc::Machine& machine, Picture& out) { DisplayPicture(machine, BlinkPhase{}, out); }

}  // namespace host
