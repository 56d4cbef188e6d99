// What the program writes to its standard output goes to ours as it comes.
#pragma once

#include <cstdio>

#include "vpc/machine.h"

namespace host {

class StandardOutputEcho : public vpc::MachineObserver {
 public:
  void OnStandardOutput(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
};

}  // namespace host
