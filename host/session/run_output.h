// Something a run writes as it goes: the trace, the shots, a recording. It
// watches the machine like any observer, is opened before the show starts,
// so that a path that cannot be written is refused before anything plays,
// and is completed only when the program has ended by itself; a run that
// failed or was switched off leaves none of it behind.
#pragma once

#include <string>

#include "vpc/machine.h"

namespace host {

class RunOutput : public vpc::MachineObserver {
 public:
  // Creates the output (under a temporary name); false with a reason.
  virtual bool Open(std::string& error) = 0;
  // The run has ended with the program's exit code: the output is completed
  // and takes its name; false with a reason.
  virtual bool Finish(const vpc::Machine& machine, int exitCode, std::string& error) = 0;
};

}  // namespace host
