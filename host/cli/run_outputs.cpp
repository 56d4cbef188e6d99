#include "host/cli/run_outputs.h"

#include "host/record/recorder.h"
#include "host/record/shots.h"
#include "host/record/trace.h"

namespace host {

std::optional<std::vector<std::unique_ptr<RunOutput>>> OutputsFor(const Options& options, std::string& error) {
  std::vector<std::unique_ptr<RunOutput>> outputs;
  if (!options.tracePath.empty()) outputs.push_back(std::make_unique<TraceWriter>(options.tracePath));
  for (const Shot& shot : options.shots) outputs.push_back(std::make_unique<ShotWriter>(shot.image, shot.path));
  if (!options.recordPath.empty()) {
    RecordOptions record{options.recordPath, options.recordScale, options.squarePixels, options.crf};
    std::unique_ptr<Recorder> recorder = MakeRecorder(record, error);
    if (recorder == nullptr) return std::nullopt;
    outputs.push_back(std::move(recorder));
  }
  return outputs;
}

}  // namespace host
