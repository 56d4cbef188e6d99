/*
 * Ties one machine to its outputs and key script: the constructor only stores what the options ask
 * for, Prepare opens the outputs and attaches the observers, and Run plays the program and then
 * finishes the recording and the trace. Prepare has to succeed before Run, which finishes a trace
 * that only Prepare opens.
 */
#include "host/session.h"

#include <stdexcept>

#include "host/machine_setup.h"
#include "host/screen_text.h"

namespace host {

Session::Session(const Options& options)
    : machine_(MachineSetup(options)), keys_(options.keys), shots_(options.shots) {
  if (!options.tracePath.empty()) trace_ = std::make_unique<TraceWriter>(options.tracePath);
  recordOptions_ = RecordOptions{options.recordPath, options.recordScale, options.squarePixels, options.crf};
}

bool Session::Prepare(std::string& error) {
  if (trace_ && !trace_->Open(error)) return false;
  if (!shots_.Check(error)) return false;
  if (!recordOptions_.path.empty()) {
    recorder_ = MakeRecorder(recordOptions_, error);
    if (recorder_ == nullptr || !recorder_->Open(error)) return false;
  }
  // These see each image before any front end added later reacts to it.
  if (trace_) machine_.AddObserver(trace_.get());
  machine_.AddObserver(&shots_);
  machine_.AddObserver(&keys_);
  if (recorder_) machine_.AddObserver(recorder_.get());
  return true;
}

std::optional<int> Session::Run(std::string& error) {
  keys_.DeliverInitial(machine_);
  int exitCode = 0;
  try {
    exitCode = vpc::RunProgram(machine_);
  } catch (const std::exception& failure) {
    // A throw skips both Finish calls below, so neither output is completed.
    error = failure.what();
    return std::nullopt;
  }
  // The recording goes first: if it fails, the trace is not finished and does not take its name.
  if (recorder_ && !recorder_->Finish(machine_, error)) return std::nullopt;
  if (trace_ && !trace_->Finish(machine_, exitCode, error)) return std::nullopt;
  return exitCode;
}

std::string Session::FinalText() const { return ScreenText(machine_); }

}  // namespace host
