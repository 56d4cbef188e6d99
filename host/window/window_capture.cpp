#include "host/window/window_capture.h"

#include <cstdio>

#include "host/files/printable.h"
#include "host/files/temporaries.h"
#include "host/picture/capture_frame.h"
#include "host/picture/screenshot.h"
#include "host/picture/view_image.h"

namespace host {

namespace {

// The ending of a recording's name in the screenshot folder, by the format.
// A sequence's frames are "-frame-N.png", which no screenshot's name ends
// in ("-N.png" is a later screenshot's of the same second): only the first
// frame's name is claimed, and the others must be no one else's.
constexpr char FirstFrame[] = "-frame-1.png";
const char* Ending(RecordFormat format) {
  switch (format) {
    case RecordFormat::Gif: return ".gif";
    case RecordFormat::PngSequence: return "-frame-%d.png";
    case RecordFormat::Mp4: break;
  }
  return ".mp4";
}

}  // namespace

void WindowCapture::SaveScreenshot(const Picture& picture) {
  std::string error;
  std::string folder = ScreenshotFolder(options_.screenshotDir);
  View view = window_.ShownView();
  std::optional<std::string> path;
  if (options_.recordLook && view.look == Look::Crt) {
    // With the look, as an MP4 would have it: 4 x 320 x 240 (x 200 square).
    Shape size = ScaledWindow(4, view.squarePixels);
    std::vector<uint32_t> rgb = ViewImage(picture, size.width, size.height, view);
    path =
        SaveViewShot(rgb, size.width, size.height, folder, ScreenshotStem(), ".png", "a screenshot", error);
  } else {
    // In the frame a GIF of it would have: one size for both screens.
    Picture framed;
    PictureInFrame(picture, PixelBlock(options_.recordScale, options_.recordAspect, view.squarePixels),
                   framed);
    path = host::SaveScreenshot(framed, folder, ScreenshotStem(), error);
  }
  Say(path ? "screenshot saved as " + *path : error);
}

void WindowCapture::SaveView(const Picture& picture) {
  int width = 0, height = 0;
  window_.OutputSize(width, height);
  std::vector<uint32_t> rgb = ViewImage(picture, width, height, window_.ShownView());
  std::string error;
  auto path = SaveViewShot(rgb, width, height, ScreenshotFolder(options_.screenshotDir), ScreenshotStem(),
                           "-view.png", "the view", error);
  Say(path ? "view saved as " + *path : error);
}

void WindowCapture::ToggleRecording(bool playing) {
  std::string error;
  if (recording_.Recording()) {
    std::optional<std::string> path = recording_.Stop(machine_, false, error);
    window_.StandNotice(Notices::Standing::Recording, "");
    Say(path ? "recording saved as " + *path : error);
    if (path) SayHeld();
    return;
  }
  if (!playing) {
    Say("nothing to record: the show is over");
    return;
  }
  // A PNG sequence claims its first frame's name; its frames follow it.
  std::string ending = Ending(options_.windowRecordFormat);
  bool sequence = options_.windowRecordFormat == RecordFormat::PngSequence;
  std::optional<std::string> claimed = ClaimName(ScreenshotFolder(options_.screenshotDir), ScreenshotStem(),
                                                 sequence ? FirstFrame : ending, "a recording", error);
  if (!claimed) return Say(error);
  // A signal from here on takes the empty claim away with the recording's
  // partial files.
  RememberClaim(*claimed);
  std::string path =
      sequence ? claimed->substr(0, claimed->size() - (sizeof FirstFrame - 1)) + ending : *claimed;
  View view = window_.ShownView();
  RecordOptions record{path,
                       options_.recordScale,
                       view.squarePixels,
                       options_.crf,
                       options_.recordLook && view.look == Look::Crt,
                       options_.recordAspect,
                       options_.preset};
  if (!recording_.Start(record, *claimed, error)) return Say(error);
  Say("recording to " + path + "; Ctrl+F12 stops it");
  // Said for as long as it runs, after the passing notice has gone.
  window_.StandNotice(Notices::Standing::Recording, "recording to " + path);
}

void WindowCapture::EndRecording() {
  if (!recording_.Recording()) return;
  std::string error;
  std::optional<std::string> path = recording_.Stop(machine_, true, error);
  window_.StandNotice(Notices::Standing::Recording, "");
  Say(path ? "recording saved as " + *path : error);
  if (path) SayHeld();
}

void WindowCapture::SayHeld() {
  if (!options_.verbose) return;
  WindowRecording::Held held = recording_.Holds();
  if (held.images == 0) {
    std::fprintf(stderr, "loader: the recording holds no image of the show\n");
  } else {
    std::fprintf(stderr, "loader: the recording holds %u images of the show, from image %u to image %u\n",
                 held.images, held.first, held.last);
  }
}

void WindowCapture::Say(const std::string& note) {
  std::fprintf(stderr, "loader: %s\n", Printable(note).c_str());
  window_.PassNotice(note);
}

}  // namespace host
