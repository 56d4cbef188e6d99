// The option parser on any command line (arguments separated by NUL
// bytes), and the recorder's check of the name that --record gives.
#include <cstddef>
#include <cstdint>

#include "host/cli/options.h"
#include "host/record/record_name.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// A PNG sequence's frames are named so that each name leads back to its
// frame, and no name of another form does.
void CheckSequence(const host::SequenceName& name, const std::vector<host::Shot>& shots) {
  for (uint32_t frame : {1u, 9u, 10u, 1268u, 1478u, 99999u, 4294967295u}) {
    std::string file = name.FileName(frame);
    fuzz::Require(file.find('%') == std::string::npos, "a frame's name holds no %", file);
    fuzz::Require(name.FrameOf(file) == frame, "a frame's name leads back to it", file);
  }
  for (const host::Shot& shot : shots) {
    std::string last = shot.path.substr(shot.path.rfind('/') + 1);
    if (std::optional<uint32_t> frame = name.FrameOf(last)) {
      fuzz::Require(name.FileName(*frame) == last, "a name taken for a frame is that frame's", last);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.emplace_back();
    } else {
      arguments.back() += static_cast<char>(data[i]);
    }
  }
  host::ParseResult parsed = host::ParseOptions(arguments);
  if (!parsed.error.empty()) {
    fuzz::RequireOneLine(parsed.error);
    return 0;
  }
  const host::Options& options = parsed.options;
  fuzz::Require(!(options.headless && options.terminal), "--headless and --terminal exclude each other");
  fuzz::Require(!(options.headless && options.holdImage != 0), "--hold needs a window or a terminal");
  fuzz::Require(options.windowOnlyOption.empty() || !(options.headless || options.terminal),
                "the window's options need the window", options.windowOnlyOption);
  if (options.recordPath.empty()) return 0;
  std::string error;
  std::optional<host::RecordFormat> format = host::RecordFormatOf(options.recordPath, error);
  fuzz::Require(format.has_value() == error.empty(), "a name is taken or refused with a reason", error);
  if (!format) {
    fuzz::RequireOneLine(error);
    return 0;
  }
  // The ending names the format first: a GIF's or an MP4's % is a
  // character of its one file's name; any other name is a PNG sequence's,
  // with one %d.
  if (*format != host::RecordFormat::PngSequence) return 0;
  std::optional<host::SequenceName> sequence = host::SequenceName::Parse(options.recordPath);
  fuzz::Require(sequence.has_value(), "a PNG sequence is the name with one %d", options.recordPath);
  CheckSequence(*sequence, options.shots);
  return 0;
}
