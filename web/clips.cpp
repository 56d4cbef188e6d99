// Clips from the page: the run that the page's shared address names,
// recorded as `loader --record NAME.gif` records it, by the command's own
// GIF recorder (host/record/record_formats.h) in this program. The page
// makes a clip in a worker of its own (page/clip_worker.js), in a second
// instance of this program that never plays: it hands over the address's
// parameters one by one, then asks for the clip, and gets the file's bytes
// back, with the image reached told now and then on the way.
#include <emscripten.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/cli/machine_setup.h"
#include "host/cli/page_address.h"
#include "host/cli/record_options_of.h"
#include "host/record/record_formats.h"
#include "host/session/seek.h"
#include "host/session/session.h"

// clang-format off
EM_JS(void, clip_report_image, (uint32_t image), {
  if (Module.onClipImage) Module.onClipImage(image >>> 0);
});
EM_JS(void, clip_report_bytes, (const uint8_t* bytes, int size), {
  Module.onClipBytes(HEAPU8.slice(bytes, bytes + size));
});
// clang-format on

namespace {

host::AddressParameters parameters;

// Tells the page how far the recording has come, every second of the show.
class Progress : public vpc::MachineObserver {
 public:
  void OnImage(vpc::Machine& /*machine*/, uint32_t image) override {
    if (image % host::ImagesPerSecond == 0) clip_report_image(image);
  }
};

// The recording of the run that the parameters make, as `--record path`
// writes it; "" when made, else the reason.
std::string RecordRun(const std::string& path) {
  host::ParseResult parsed = host::ParsePageAddress(parameters);
  if (!parsed.error.empty()) return parsed.error;
  const host::Options& options = parsed.options;
  const host::RecordOptions record = host::RecordOptionsOf(options, path);
  host::Session session(host::MachineSetup(options), options.keys);
  session.MakeOutputsWith([&record](std::string& error) {
    std::optional<host::Session::Outputs> outputs(std::in_place);
    outputs->push_back(host::MakeGifRecorder(record, error));
    return outputs;
  });
  Progress progress;
  session.AddObserver(progress);
  std::string error;
  if (!session.Prepare(error) || !session.Run(error)) return error;
  return "";
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void loader_clip_parameter(const char* name, const char* value) {
  parameters.emplace_back(name, value);
}

// Records the run of the parameters handed over since the last clip, and
// hands its bytes to Module.onClipBytes; "" when done, else the page's line
// for what failed. The text stays until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* loader_make_gif() {
  static std::string line;
  const std::string path = "/clip.gif";
  line = RecordRun(path);
  parameters.clear();
  if (line.empty()) {
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof()) line = "cannot read the clip back";
    std::remove(path.c_str());
    if (line.empty()) clip_report_bytes(bytes.data(), static_cast<int>(bytes.size()));
  }
  if (!line.empty()) line = "loader: " + line;
  return line.c_str();
}
