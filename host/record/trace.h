// The run's trace: a line for each seeding of the generator and for each
// image, then how the run ended.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "host/files/atomic_file.h"
#include "host/session/run_output.h"
#include "vpc/machine.h"

namespace host {

// CRC-32 (zlib's values) of the screen bytes and of the DAC's 768 bytes.
uint32_t ScreenCrc(const vpc::Machine& machine);
uint32_t DacCrc(const vpc::Machine& machine);

class TraceWriter : public RunOutput {
 public:
  explicit TraceWriter(std::string path) : file_(std::move(path)) {}
  bool Open(std::string& error) override;

  // The run-time seeds its generator from each time-of-day read it makes:
  // seconds:hundredths in the high word, hours:minutes in the low word.
  void OnTimeOfDay(const vpc::ClockTime& time) override;
  void OnImage(vpc::Machine& machine, uint32_t image) override;

  // The closing records; then the file takes its name.
  bool Finish(const vpc::Machine& machine, int exitCode, std::string& error) override;

 private:
  // The lines go to the file in blocks of this size, not one call each: a
  // whole show's trace in one. The stream writes from it until it closes.
  static constexpr size_t BlockBytes = 64 * 1024;
  void Put(const char* text, size_t length) { std::fwrite(text, 1, length, file_.Stream()); }

  std::unique_ptr<char[]> block_ = std::make_unique<char[]>(BlockBytes);
  AtomicFile file_;
  // The screen's CRC at its version: a screen not written since keeps it.
  uint64_t screenVersion_ = 0;
  uint32_t screenCrc_ = 0;
  // The same for the DAC's table.
  uint64_t dacVersion_ = 0;
  uint32_t dacCrc_ = 0;
};

// The end-of-run records, as the trace has them.
std::string EndRecords(const vpc::Machine& machine, int exitCode);

}  // namespace host
