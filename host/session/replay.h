// A run as it can be played again exactly: the machine at power-on (its
// clock and free memory) and every key and Ctrl-Break given to the show,
// each with the image it was taken at. The same replay gives the same
// images anywhere.
#pragma once

#include <vector>

#include "host/session/key_script.h"
#include "vpc/machine.h"

namespace host {

struct Replay {
  vpc::MachineConfig machine;
  std::vector<ScriptedKey> keys;  // in the order the key script delivers them
};

}  // namespace host
