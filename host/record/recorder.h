// Recording the whole run, every image at its true time: image n is shown
// from (n - 1) x 14.268 ms on, and the closing screen follows as a still of
// three seconds. The format follows the file's ending.
#pragma once

#include <memory>
#include <string>

#include "host/picture/capture_frame.h"
#include "host/picture/display_picture.h"
#include "host/record/mp4_presets.h"
#include "host/session/run_output.h"
#include "vpc/machine.h"

namespace host {

struct RecordOptions {
  std::string path;
  int scale = 0;  // 0: the format's own default
  bool squarePixels = false;
  int crf = 16;
  bool crtLook = false;                        // an MP4's frames with the CRT look; other formats stay exact
  CaptureAspect aspect = CaptureAspect::Wide;  // a GIF's and a PNG sequence's frame
  std::string preset = DefaultPreset;          // an MP4's
};

constexpr double SecondsPerImage = vpc::Machine::NanosecondsPerImage / 1e9;
constexpr double ClosingStillSeconds = 3.0;

// Finish adds the closing still, then the file takes its name. A run that
// was switched off is kept too, as it was shown: its images up to there,
// with no closing still.
// The closing still's images in a recording of the run: three seconds'
// worth, or none for a run that was switched off.
int ClosingStillImages(const vpc::Machine& machine);

class Recorder : public RunOutput {
 public:
  explicit Recorder(std::string path) : path_(std::move(path)) {}
  bool KeepsARunCutShort() const override { return true; }
  std::string KeptName() const override { return path_; }
  // Stopped before the run has ended (the window's Ctrl+F12): Finish then
  // ends it at the last image seen, with no closing still, and does not
  // look at the machine, which may be running on.
  void StopHere() { stopped_ = true; }

 protected:
  int StillImages(const vpc::Machine& machine) const { return stopped_ ? 0 : ClosingStillImages(machine); }

 private:
  std::string path_;
  bool stopped_ = false;
};

// The recorder for the path's ending, or nothing with a one-line reason
// that lists the endings known.
std::unique_ptr<Recorder> MakeRecorder(const RecordOptions& options, std::string& error);

// The closing still as the window draws it: the final screen, text with the
// cursor shown.
void ClosingPicture(const vpc::Machine& machine, Picture& out);

}  // namespace host
