// Something a run writes as it goes: the trace, the shots, a recording. It
// watches the machine like any observer, is opened before the show starts,
// so that a path that cannot be written is refused before anything plays,
// and is completed when the program has ended by itself. A run that failed
// leaves none of it behind; so does a run that was switched off (the
// window closed, a second break, a held image), unless the output keeps
// what it saw of such a run: a recording of what was shown is still a
// recording, a trace of a run that never ended is not.
#pragma once

#include <string>

#include "vpc/machine.h"

namespace host {

class RunOutput : public vpc::MachineObserver {
 public:
  // Creates the output (under a temporary name); false with a reason.
  virtual bool Open(std::string& error) = 0;
  // The run has ended with the program's exit code, or was switched off
  // (machine.SwitchedOff()) and the output keeps such a run: the output is
  // completed and takes its name; false with a reason.
  virtual bool Finish(const vpc::Machine& machine, int exitCode, std::string& error) = 0;
  // Whether a run that was switched off is completed all the same, and the
  // name it is then kept under, for the line that says so.
  virtual bool KeepsARunCutShort() const { return false; }
  virtual std::string KeptName() const { return ""; }
};

}  // namespace host
