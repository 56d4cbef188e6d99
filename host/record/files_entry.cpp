// The entry of the module loader-files.so: the table of its writers. The
// module is linked to bind its own functions to themselves (the command
// has functions of the same names, which call these), so that the
// addresses taken here are the module's.
#include "host/record/file_writers.h"
#include "host/record/record_formats.h"

namespace {

host::Recorder* NewGifRecorder(const host::RecordOptions& options) {
  std::string never;  // the module's own recorder is always made
  return host::MakeGifRecorder(options, never).release();
}

constexpr host::FileWriters Writers{&host::WriteIndexedPng, &host::WriteRgbPng, &host::WriteScreenPng,
                                    &host::ReadIndexedPng, &NewGifRecorder};

}  // namespace

extern "C" const host::FileWriters* LoaderFileWriters() { return &Writers; }
