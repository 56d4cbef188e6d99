// The MP4 recorder as the command reaches it: from its module, opened only
// when a run records to MP4.
#include "host/modules/module.h"
#include "host/record/record_formats.h"
#include "host/record/record_mp4.h"

namespace host {

std::unique_ptr<Recorder> MakeMp4Recorder(const RecordOptions& options, std::string& error) {
  std::string reason;
  auto* make = ModuleFunction<NewMp4RecorderFunction>("mp4", NewMp4RecorderEntry, reason);
  if (make == nullptr) {
    error = "cannot record " + options.path + ": " + reason;
    return nullptr;
  }
  return std::unique_ptr<Recorder>(make(options));
}

}  // namespace host
