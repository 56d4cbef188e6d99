// The recorders of each format.
#pragma once

#include <memory>
#include <string>

#include "host/record/recorder.h"

namespace host {

// A name with one %d (see record_name.h): every image as an indexed PNG
// at the frame of the blocks (capture_frame.h), numbered from 1.
std::unique_ptr<Recorder> MakePngSequenceRecorder(const RecordOptions& options);
// The GIF recorder from the module loader-files.so, the MP4 recorder from
// loader-mp4.so: nothing, with a one-line reason, when it cannot be opened.
std::unique_ptr<Recorder> MakeGifRecorder(const RecordOptions& options, std::string& error);
std::unique_ptr<Recorder> MakeMp4Recorder(const RecordOptions& options, std::string& error);

}  // namespace host
