// The writers of files whose libraries a plain run never needs: PNG images
// (libpng, and zlib under it) and the GIF recorder (giflib). They live in
// the module loader-files.so with those libraries, which the loader command
// opens the first time a run writes one of them (a shot, a PNG sequence, a
// screenshot, a GIF), so that a plain headless run, and a traced one, maps
// none of them. The command reaches them through one table; its own
// png_file.h and MakeGifRecorder call the module's, and say in one line
// why, when the module cannot be opened. The tools and the tests link the
// writers directly instead.
#pragma once

#include <memory>
#include <string>

#include "host/picture/png_file.h"
#include "host/record/recorder.h"
#include "host/session/run_output.h"

namespace host {

// What the module gives: its writers, each as png_file.h and
// record_formats.h declare it; the recorder is a new one that the caller
// owns.
struct FileWriters {
  decltype(WriteIndexedPng)* writeIndexedPng;
  decltype(WriteRgbPng)* writeRgbPng;
  decltype(WriteScreenPng)* writeScreenPng;
  decltype(ReadIndexedPng)* readIndexedPng;
  Recorder* (*newGifRecorder)(const RecordOptions& options);
};

// The name under which the module gives its table.
inline constexpr char FileWritersEntry[] = "LoaderFileWriters";
using FileWritersFunction = const FileWriters*();

}  // namespace host
