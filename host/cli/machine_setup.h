// The virtual PC that the options describe: its clock and its free memory.
#pragma once

#include "host/cli/options.h"
#include "vpc/machine.h"

namespace host {

vpc::MachineConfig MachineSetup(const Options& options);

}  // namespace host
