// The entry of the module loader-mp4.so, by which the loader command makes
// an MP4 recorder.
#include "host/record/record_mp4.h"

extern "C" host::Recorder* LoaderNewMp4Recorder(const host::RecordOptions& options) {
  return host::NewMp4Recorder(options).release();
}
