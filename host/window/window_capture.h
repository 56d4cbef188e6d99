// The window's captures, each into the screenshot folder under a name of
// its own (screenshot.h): F12 the exact image, Shift+F12 the view as shown,
// Ctrl+F12 a recording started and stopped. Where each went, or why it
// could not be saved, is said on standard error and, for a few seconds, in
// the title bar.
#pragma once

#include <string>

#include "host/cli/options.h"
#include "host/picture/display_picture.h"
#include "host/window/sdl_window.h"
#include "host/window/window_recording.h"

namespace host {

class WindowCapture {
 public:
  // machine: the run's, which a recording ends on once the run is over.
  WindowCapture(SdlWindow& window, const Options& options, const vpc::Machine& machine)
      : window_(window), options_(options), machine_(machine) {}

  void SaveScreenshot(const Picture& picture);
  void SaveView(const Picture& picture);
  // Starts a recording, or stops the one going; a recording is only
  // started while the show plays, as only then do images come.
  void ToggleRecording(bool playing);
  // The run is over: a recording still going ends as --record would end it
  // (with the closing still, unless the run was cut short).
  void EndRecording();
  // The recording, which the show's thread feeds.
  WindowRecording& Recording() { return recording_; }

 private:
  void Say(const std::string& note);
  // With --verbose, how many images the recording just saved holds, and
  // the show's numbers of its first and last (after a seek or a step, the
  // images go on from where the show went).
  void SayHeld();

  SdlWindow& window_;
  const Options& options_;
  const vpc::Machine& machine_;
  WindowRecording recording_;
};

}  // namespace host
