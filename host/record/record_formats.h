// The recorders of each format.
#pragma once

#include <memory>
#include <string>

#include "host/record/recorder.h"

namespace host {

// A name with one %d (see record_name.h): every image as an indexed PNG
// exactly as --shot writes it, numbered from 1.
std::unique_ptr<Recorder> MakePngSequenceRecorder(const RecordOptions& options);
std::unique_ptr<Recorder> MakeGifRecorder(const RecordOptions& options);
// From the module loader-mp4.so: nothing, with a one-line reason, when it
// cannot be opened.
std::unique_ptr<Recorder> MakeMp4Recorder(const RecordOptions& options, std::string& error);

// The times at which frames start, in hundredths of a second: image n at
// (n - 1) x 14.268 ms, rounded to the nearest hundredth.
inline long HundredthsAtImage(uint32_t image) {
  return static_cast<long>((image - 1) * SecondsPerImage * 100 + 0.5);
}

}  // namespace host
