// Scripted key presses: the words of image N go into the BIOS buffer as
// image N is taken, so the program's first key test after that wait sees them.
#pragma once

#include <cstdint>
#include <vector>

#include "vpc/machine.h"

namespace host {

struct ScriptedKey {
  uint32_t image;  // delivered as image N is taken; 0 = before the program starts
  uint16_t word;   // BIOS key word: scan code high, character code low
};

class KeyScript : public vpc::MachineObserver {
 public:
  explicit KeyScript(std::vector<ScriptedKey> keys);
  // The keys of image 0, before the program starts.
  void DeliverInitial(vpc::Machine& machine) { Deliver(machine, 0); }
  void OnImage(vpc::Machine& machine, uint32_t image) override { Deliver(machine, image); }
  // The keys after this image are not delivered: a key given there has
  // taken their place.
  void ForgetAfter(uint32_t image);

 private:
  void Deliver(vpc::Machine& machine, uint32_t image);
  std::vector<ScriptedKey> keys_;  // sorted by image, list order kept within one
  size_t next_ = 0;
};

}  // namespace host
