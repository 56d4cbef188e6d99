// The recorder's options from the run's, as `--record` makes its recorder:
// the command's own recording and the page's clips take the same, so that
// a clip is the bytes the command would write.
#pragma once

#include <string>
#include <utility>

#include "host/cli/options.h"
#include "host/record/recorder.h"

namespace host {

inline RecordOptions RecordOptionsOf(const Options& options, std::string path) {
  return {std::move(path),    options.recordScale,  options.squarePixels, options.crf,
          options.recordLook, options.recordAspect, options.preset};
}

}  // namespace host
