// Still images of chosen images, written as the run reaches them.
#pragma once

#include <stdexcept>
#include <vector>

#include "host/options.h"
#include "vpc/machine.h"

namespace host {

// An output that failed while the show was running.
struct OutputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ShotWriter : public vpc::MachineObserver {
 public:
  explicit ShotWriter(std::vector<Shot> shots) : shots_(std::move(shots)) {}
  // Every shot path can be created, checked before the show starts.
  bool Check(std::string& error) const;
  // Throws OutputError when a shot cannot be written.
  void OnImage(vpc::Machine& machine, uint32_t image) override;

 private:
  std::vector<Shot> shots_;
};

}  // namespace host
