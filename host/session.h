// One run of the show on a virtual PC set up from the options, with the
// trace, the shots and the key script attached. Every front end runs the
// show through this, so that the same options give the same images.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/key_script.h"
#include "host/options.h"
#include "host/recorder.h"
#include "host/shots.h"
#include "host/trace.h"
#include "vpc/machine.h"

namespace host {

class Session {
 public:
  explicit Session(const Options& options);

  // Opens the trace and checks that every output can be written, before
  // anything runs; false with a one-line reason. Observers added after
  // this see each image after the trace, the shots and the key script.
  bool Prepare(std::string& error);
  vpc::Machine& Machine() { return machine_; }
  void AddObserver(vpc::MachineObserver* observer) { machine_.AddObserver(observer); }

  // Runs the program to its end and completes the trace. The exit code, or
  // nothing with a one-line reason when the run could not be completed.
  std::optional<int> Run(std::string& error);

  // The non-blank rows of the final text screen, as the user would see them;
  // empty when the run did not end in text mode.
  std::string FinalText() const;

 private:
  vpc::Machine machine_;
  KeyScript keys_;
  ShotWriter shots_;
  std::unique_ptr<TraceWriter> trace_;
  RecordOptions recordOptions_;
  std::unique_ptr<Recorder> recorder_;
};

}  // namespace host
