// A fresh virtual PC bound to the test's thread, so that the show's
// procedures can be called one by one as the program would call them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "vpc/machine.h"

namespace testing_support {

inline vpc::MachineConfig TestConfig(uint32_t memoryKb = 544) {
  vpc::MachineConfig config;
  config.start = vpc::ClockTime{12, 34, 56, 78};
  config.freeMemoryKb = memoryKb;
  return config;
}

// Collects what the program writes to standard output.
class OutputCapture : public vpc::MachineObserver {
 public:
  void OnStandardOutput(std::string_view text) override { text_ += text; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

class OnVirtualPc : public ::testing::Test {
 protected:
  vpc::Machine machine{TestConfig()};
  vpc::ProcessWideBinding binding{machine};
};

}  // namespace testing_support
