// A replay file's text, any text: read as a replay, it is written back as
// text that reads as the same replay; refused, the reason is one line.
#include <cstddef>
#include <cstdint>

#include "host/cli/replay_file.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::optional<host::Replay> replay = host::ParseReplay(text, "fuzzed", error);
  if (!replay) {
    fuzz::Require(!error.empty(), "a refusal has a reason", text);
    fuzz::RequireOneLine(error);
    return 0;
  }
  std::string written = host::ReplayText(*replay);
  std::optional<host::Replay> again = host::ParseReplay(written, "written", error);
  fuzz::Require(again.has_value(), "the replay written back is read", written);
  fuzz::Require(host::ReplayText(*again) == written, "the replay written back is the same", written);
  return 0;
}
