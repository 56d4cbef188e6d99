// One run of the show on a virtual PC: the machine, the key script, what the
// run records and whoever watches it. Every front end runs the show through
// this, so that the same machine and keys give the same images; what is
// recorded comes from the caller.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/session/key_script.h"
#include "host/session/run_output.h"
#include "vpc/machine.h"

namespace host {

class Session {
 public:
  Session(const vpc::MachineConfig& machine, std::vector<ScriptedKey> keys);

  // The outputs see each image first, in the order given, then the key
  // script, then the observers. Both are the caller's and must outlive the run.
  void AddOutput(RunOutput& output) { outputs_.push_back(&output); }
  void AddObserver(vpc::MachineObserver& observer) { observers_.push_back(&observer); }

  // Opens every output before anything runs; false with a one-line reason.
  bool Prepare(std::string& error);

  // Runs the program to its end and completes the outputs. The exit code,
  // or nothing with a one-line reason when the run could not be completed.
  // A run that was switched off ends with the machine's switched-off code
  // and completes only the outputs that keep such a run.
  std::optional<int> Run(std::string& error);

  // The names of the outputs completed although the run was switched off.
  const std::vector<std::string>& KeptFromARunCutShort() const { return kept_; }

  // Ends the run at the program's next port access or service call; from
  // any thread.
  void SwitchOff() { machine_.SwitchOff(); }
  bool SwitchedOff() const { return machine_.SwitchedOff(); }

  vpc::Machine& Machine() { return machine_; }
  const vpc::Machine& Machine() const { return machine_; }

  // The final text screen's rows down to its last non-blank one, each
  // ending in a newline, as the user sees them (a blank row between lines
  // included); empty when the run did not end in text mode.
  std::string ClosingText() const;

 private:
  vpc::Machine machine_;
  KeyScript keys_;
  std::vector<RunOutput*> outputs_;
  std::vector<vpc::MachineObserver*> observers_;
  std::vector<std::string> kept_;
};

}  // namespace host
