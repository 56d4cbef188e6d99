#include "host/cli/run_outputs.h"

#include "host/cli/record_options_of.h"
#include "host/files/file_identity.h"
#include "host/files/printable.h"
#include "host/record/file_writers.h"
#include "host/record/indexed_frames.h"
#include "host/record/record_name.h"
#include "host/record/recorder.h"
#include "host/record/shots.h"
#include "host/record/trace.h"

namespace host {

namespace {

// An output's name as its option gave it.
struct Named {
  std::string option;  // --trace 'x', as a message names it
  std::string path;
  std::optional<SequenceName> sequence;  // a PNG sequence names many files
};

std::string LastComponent(const std::string& path) { return path.substr(path.rfind('/') + 1); }

bool NameOneFile(const Named& a, const Named& b) {
  if (a.sequence && b.sequence) return OneFile(a.sequence->Path(1), b.sequence->Path(1));
  if (b.sequence) return NameOneFile(b, a);
  if (!a.sequence) return OneFile(a.path, b.path);
  std::optional<uint32_t> frame = a.sequence->FrameOf(LastComponent(b.path));
  return frame && OneFile(a.sequence->Path(*frame), b.path);
}

// Two outputs writing one file would leave it corrupt: refused, naming both.
bool NamesDiffer(const Options& options, std::string& error) {
  std::vector<Named> named;
  auto quoted = [](const std::string& option, const std::string& value) {
    return option + " '" + Printable(value) + "'";
  };
  if (!options.tracePath.empty())
    named.push_back({quoted("--trace", options.tracePath), options.tracePath, {}});
  for (const Shot& shot : options.shots) {
    named.push_back({quoted("--shot", std::to_string(shot.image) + ":" + shot.path), shot.path, {}});
  }
  if (!options.saveReplayPath.empty())
    named.push_back({quoted("--save-replay", options.saveReplayPath), options.saveReplayPath, {}});
  if (!options.recordPath.empty()) {
    // Many files only when the ending makes it a PNG sequence: a % in a
    // GIF's or an MP4's name is a character of that one file's name.
    std::string unused;
    std::optional<RecordFormat> format = RecordFormatOf(options.recordPath, unused);
    named.push_back(
        {quoted("--record", options.recordPath), options.recordPath,
         format == RecordFormat::PngSequence ? SequenceName::Parse(options.recordPath) : std::nullopt});
  }
  for (size_t i = 0; i < named.size(); ++i) {
    for (size_t j = i + 1; j < named.size(); ++j) {
      if (NameOneFile(named[i], named[j])) {
        error = named[i].option + " and " + named[j].option + " name one file";
        return false;
      }
    }
  }
  return true;
}

}  // namespace

std::optional<std::vector<std::unique_ptr<RunOutput>>> OutputsFor(const Options& options,
                                                                  std::string& error) {
  std::vector<std::unique_ptr<RunOutput>> outputs;
  if (!options.tracePath.empty()) outputs.push_back(std::make_unique<TraceWriter>(options.tracePath));
  PngOptions shotAspect = RecordedAspect(vpc::GraphicsWidth, vpc::GraphicsHeight, options.squarePixels);
  for (const Shot& shot : options.shots)
    outputs.push_back(std::make_unique<ShotWriter>(shot.image, shot.path, shotAspect));
  if (!options.recordPath.empty()) {
    std::unique_ptr<Recorder> recorder = MakeRecorder(RecordOptionsOf(options, options.recordPath), error);
    if (recorder == nullptr) return std::nullopt;
    outputs.push_back(std::move(recorder));
  }
  if (!NamesDiffer(options, error)) return std::nullopt;
  return outputs;
}

}  // namespace host
