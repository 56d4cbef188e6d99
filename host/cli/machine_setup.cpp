/*
 * Fills a machine's configuration from the options, with the host's local time when no clock was
 * given.
 */
#include "host/cli/machine_setup.h"

namespace host {

vpc::MachineConfig MachineSetup(const Options& options) {
  vpc::MachineConfig config;
  config.start = options.clock ? *options.clock : vpc::HostLocalTime();
  config.freeMemoryKb = options.memoryKb;
  return config;
}

}  // namespace host
