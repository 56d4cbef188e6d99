// Recording the whole run, every image at its true time: image n is shown
// from (n - 1) x 14.268 ms on, and the closing screen follows as a still of
// three seconds. The format follows the file's ending.
#pragma once

#include <memory>
#include <string>

#include "host/picture/display_picture.h"
#include "host/session/run_output.h"
#include "vpc/machine.h"

namespace host {

struct RecordOptions {
  std::string path;
  int scale = 0;  // 0: the format's own default
  bool squarePixels = false;
  int crf = 16;
};

constexpr double SecondsPerImage = vpc::Machine::NanosecondsPerImage / 1e9;
constexpr double ClosingStillSeconds = 3.0;

// Finish adds the closing still, then the file takes its name.
class Recorder : public RunOutput {};

// The recorder for the path's ending, or nothing with a one-line reason
// that lists the endings known.
std::unique_ptr<Recorder> MakeRecorder(const RecordOptions& options, std::string& error);

// The closing still as the window draws it: the final screen, text with the
// cursor shown.
void ClosingPicture(const vpc::Machine& machine, Picture& out);

}  // namespace host
