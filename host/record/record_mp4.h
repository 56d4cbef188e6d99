// The MP4 recorder itself, which lives in the module loader-mp4.so with
// FFmpeg; the command reaches it through MakeMp4Recorder (record_formats.h).
#pragma once

#include <memory>

#include "host/record/recorder.h"

namespace host {

std::unique_ptr<Recorder> NewMp4Recorder(const RecordOptions& options);

// The name under which the module gives a new recorder (which the caller owns).
inline constexpr char NewMp4RecorderEntry[] = "LoaderNewMp4Recorder";
using NewMp4RecorderFunction = Recorder*(const RecordOptions& options);

}  // namespace host
