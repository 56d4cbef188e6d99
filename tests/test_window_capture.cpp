// The window's captures beside F12's exact image: Shift+F12 the view as
// shown, Ctrl+F12 a recording started and stopped, in an X server of the
// test's own (Xvfb).
extern "C" {
#include <libavformat/avformat.h>
}
#include <png.h>

#include <filesystem>
#include <map>

#include "tests/record/record_support.h"
#include "tests/window/window_support.h"

namespace {

using testing_support::Crc;
using testing_support::Downscaled;
using testing_support::Expected;
using testing_support::GifFrame;
using testing_support::HeadlessShot;
using testing_support::HeldImages;
using testing_support::Patience;
using testing_support::ReadFile;
using testing_support::ReadGif;
using testing_support::ReadTrace;
using testing_support::RecordingHolds;
using testing_support::RunningLoader;
using testing_support::SaidAfter;
using testing_support::ShowPatience;
using testing_support::SixBit;
using testing_support::TempDir;
using testing_support::WindowPlayer;

const char* const Clock = testing_support::WindowClock;

// An RGB PNG as 0xRRGGBB pixels; empty when it cannot be read.
std::vector<uint32_t> ReadRgbPng(const std::string& path, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  std::vector<uint32_t> rgb(bytes.size() / 3);
  for (size_t i = 0; i < rgb.size(); ++i)
    rgb[i] = bytes[i * 3] << 16 | bytes[i * 3 + 1] << 8 | bytes[i * 3 + 2];
  return rgb;
}

// The files in a folder whose names hold the text.
std::vector<std::string> FilesWith(const std::string& folder, const std::string& text) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename();
    if (name.find(text) != std::string::npos) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Shift+F12 saves the view at the window's size, as the view stands after
// F10, and without the message over it.
TEST_F(WindowPlayer, ShiftF12SavesTheViewAsShown) {
  host::Picture picture;
  ASSERT_NO_FATAL_FAILURE(HeadlessShot(101, picture));
  std::string dir = TempDir();
  RunningLoader loader;
  Window window =
      StartHolding(loader, 101, {"--scale", "3", "--scaling", "nearest", "--screenshot-dir", dir});
  ASSERT_NE(window, 0u) << loader.Err();
  struct Step {
    KeySym before;  // 0: none
    bool squarePixels;
    std::string said;  // the view's file as named on standard error
  };
  Step steps[] = {{0, false, ""}, {XK_F10, true, ""}};
  for (Step& step : steps) {
    if (step.before != 0) {
      display.PressKey(window, step.before);
      ASSERT_TRUE(display.WaitForTitle(window, "Pixels: square"));
    }
    size_t saved = loader.Err().size();
    display.PressWithShift(window, XK_F12);
    testing_support::WaitForErrAfter(loader, saved, "view saved as ");
    std::string err = loader.Err().substr(saved);
    size_t at = err.find("view saved as ");
    ASSERT_NE(at, std::string::npos) << loader.Err();
    step.said = err.substr(at + 14, err.find('\n', at) - at - 14);
    int width = 0, height = 0;
    std::vector<uint32_t> view = ReadRgbPng(step.said, width, height);
    ASSERT_FALSE(view.empty()) << step.said;
    EXPECT_EQ(width, 960);
    EXPECT_EQ(height, 720);
    EXPECT_EQ(testing_support::Differences(
                  view, Expected(picture, width, height, step.squarePixels, host::Scaling::Nearest)),
              0u)
        << step.said;
  }
  EXPECT_NE(steps[0].said, steps[1].said);
  EXPECT_EQ(FilesWith(dir, "-view.png").size(), 2u) << "two files, neither over the other";
  display.Close(window);
  EXPECT_EQ(loader.Wait().exitCode, 255);
}

class CtrlF12Recording : public WindowPlayer {
 protected:
  // Plays the show in a window with the options, Ctrl+F12 pressed once the
  // show has come out of its black opening (image 42) and again once its
  // screen has gone black after that (image 260 at the soonest); the
  // recording's path, and what the loader says it holds.
  std::string RecordAWhile(const std::vector<std::string>& options, HeldImages& held) {
    dir = TempDir();
    std::vector<std::string> arguments = {"--clock",          Clock, "--scale", "1",
                                          "--linger",         "0",   "--trace", dir + "/window.trace",
                                          "--screenshot-dir", dir};
    arguments.insert(arguments.end(), options.begin(), options.end());
    RunningLoader loader;
    Window window = StartShowing(loader, arguments);
    EXPECT_NE(window, 0u) << loader.Err();
    if (window == 0) return "";
    EXPECT_TRUE(display.WaitForBlack(window, false));
    display.PressWithControl(window, XK_F12);
    EXPECT_TRUE(loader.WaitForErr("recording to ", Patience)) << loader.Err();
    EXPECT_TRUE(display.WaitForTitle(window, "recording to ")) << display.Title(window);
    EXPECT_TRUE(display.WaitForBlack(window)) << "the show's screen goes black after its first part";
    display.PressWithControl(window, XK_F12);
    EXPECT_TRUE(loader.WaitForErr("loader: the recording holds ", Patience)) << loader.Err();
    auto result = loader.Wait(ShowPatience);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(SaidAfter(result.err, "recording to "), SaidAfter(result.err, "recording saved as "));
    held = RecordingHolds(result.err);
    EXPECT_GT(held.first, 42u) << "recorded from after the black opening:\n" << result.err;
    EXPECT_GE(held.last, 260u) << "to the black after the first part";
    EXPECT_EQ(held.images, held.last - held.first + 1) << "every image between, once";
    return SaidAfter(result.err, "recording saved as ");
  }
  std::string dir;
};

// Its frames are the traced images from a while into the show, each at its
// own time, numbered from the recording's start: nothing of the run before
// or after, and no closing still.
TEST_F(CtrlF12Recording, CtrlF12TwiceLeavesAGifOfTheImagesShownBetween) {
  HeldImages held;
  std::string path = RecordAWhile({"--record-format", "gif"}, held);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.rfind(dir + "/loader-", 0), 0u) << path;
  EXPECT_EQ(FilesWith(dir, "loader-"), std::vector<std::string>{path.substr(dir.size() + 1)})
      << "the recording alone, nothing half-written beside it";
  auto trace = ReadTrace(dir + "/window.trace");
  ASSERT_GT(trace.size(), 1000u);
  EXPECT_LT(held.last, trace.rbegin()->first) << "stopped before the show's end";
  std::vector<GifFrame> frames;
  int width = 0, height = 0;
  ASSERT_TRUE(ReadGif(path, width, height, [&](const GifFrame& frame) { frames.push_back(frame); }));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 400);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0].image, 1u);
  // Frame n is the show's image first + n - 1, as the loader says: every
  // frame is a traced image, in the order and at the distance shown.
  double start = 0;
  for (const GifFrame& frame : frames) {
    SCOPED_TRACE("frame " + std::to_string(frame.image));
    ASSERT_LE(frame.image, held.images);
    auto traced = trace.find(held.first + frame.image - 1);
    ASSERT_NE(traced, trace.end());
    std::optional<std::vector<uint8_t>> screen = Downscaled(frame.canvas, width, height, 2);
    ASSERT_TRUE(screen);
    EXPECT_EQ(Crc(screen->data(), screen->size()), traced->second.screen);
    EXPECT_EQ(Crc(SixBit(frame.palette).data(), 768), traced->second.dac);
    EXPECT_LE(std::fabs(start - (frame.image - 1) * 1.4268185), 1.0) << "each at its own time";
    start += frame.delay;
  }
  EXPECT_LE(std::fabs(start - held.images * 1.4268185), 1.0)
      << "the last frame lasts to the end of the last image recorded, and no longer";
}

// Paused and stepped while it records, the recording holds what was shown
// in the order shown: steps on and back, each image recorded again as it
// is shown again. A PNG sequence, which keeps every image (a GIF's delays
// merge some).
TEST_F(CtrlF12Recording, StepsBackWhileRecordingAreRecordedAsShown) {
  dir = TempDir();
  RunningLoader loader;
  Window window =
      StartShowing(loader, {"--clock", Clock, "--scale", "1", "--linger", "0", "--trace",
                            dir + "/window.trace", "--screenshot-dir", dir, "--record-format", "png"});
  ASSERT_NE(window, 0u) << loader.Err();
  display.PressWithControl(window, XK_F12);
  ASSERT_TRUE(loader.WaitForErr("recording to ", Patience)) << loader.Err();
  size_t said = loader.Err().size();
  display.PressKey(window, XK_Pause);
  const uint32_t paused = testing_support::PausedAt(loader, said);
  ASSERT_NE(paused, 0u) << loader.Err();
  // The images shown, in order, from the pause on: three steps on, three back.
  std::vector<uint32_t> stepped;
  uint32_t at = paused;
  for (KeySym key : {XK_Right, XK_Right, XK_Right, XK_Left, XK_Left, XK_Left}) {
    said = loader.Err().size();
    display.PressKey(window, key);
    if (key == XK_Right) {
      ++at;
    } else {
      --at;
    }
    ASSERT_EQ(testing_support::PausedAt(loader, said), at) << loader.Err();
    stepped.push_back(at);
  }
  display.PressWithControl(window, XK_F12);
  ASSERT_TRUE(loader.WaitForErr("loader: the recording holds ", Patience)) << loader.Err();
  display.PressKey(window, XK_Pause);
  auto result = loader.Wait(ShowPatience);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::string pattern = SaidAfter(result.err, "recording saved as ");
  HeldImages held = RecordingHolds(result.err);
  // Played from its start to the pause (none, when the pause came at the
  // image that the recording began after), then the steps.
  ASSERT_GE(held.first, 1u) << result.err;
  ASSERT_LE(held.first, paused + 1) << result.err;
  std::vector<uint32_t> expected;
  for (uint32_t image = held.first; image <= paused; ++image) expected.push_back(image);
  expected.insert(expected.end(), stepped.begin(), stepped.end());
  EXPECT_EQ(held.images, expected.size()) << result.err;
  EXPECT_EQ(held.last, paused);
  auto trace = ReadTrace(dir + "/window.trace");
  size_t n = 0;
  for (;; ++n) {
    char name[1024];
    std::snprintf(name, sizeof name, pattern.c_str(), static_cast<int>(n + 1));
    host::IndexedImage png;
    std::string error;
    if (!testing_support::FileExists(name) || !host::ReadIndexedPng(name, png, error)) break;
    std::optional<std::vector<uint8_t>> screen = Downscaled(png.pixels, png.width, png.height, 2);
    ASSERT_TRUE(screen) << name;
    ASSERT_LT(n, expected.size()) << "a frame more than the images shown: " << name;
    ASSERT_TRUE(trace.count(expected[n])) << expected[n];
    EXPECT_EQ(Crc(screen->data(), screen->size()), trace.at(expected[n]).screen)
        << name << ": image " << expected[n];
    EXPECT_EQ(Crc(SixBit(png.palette).data(), 768), trace.at(expected[n]).dac) << name;
  }
  EXPECT_EQ(n, expected.size()) << pattern;
}

// By default an MP4 at 4:3 that plays: every frame decodes, at 70.086 a
// second, one an image shown from the recording's start to its stop.
TEST_F(CtrlF12Recording, CtrlF12TwiceLeavesAPlayableMp4ByDefault) {
  HeldImages held;
  std::string path = RecordAWhile({}, held);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.substr(path.size() - 4), ".mp4");
  AVFormatContext* format = nullptr;
  ASSERT_EQ(avformat_open_input(&format, path.c_str(), nullptr, nullptr), 0);
  ASSERT_GE(avformat_find_stream_info(format, nullptr), 0);
  AVStream* stream = format->streams[0];
  EXPECT_EQ(stream->codecpar->codec_id, AV_CODEC_ID_H264);
  EXPECT_EQ(stream->codecpar->width, 1280);
  EXPECT_EQ(stream->codecpar->height, 960);
  int64_t frames = 0;
  AVPacket* packet = av_packet_alloc();
  while (av_read_frame(format, packet) >= 0) {
    ++frames;
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  EXPECT_EQ(frames, held.images);
  EXPECT_NEAR(stream->duration * av_q2d(stream->time_base), frames / 70.086, 0.001);
  avformat_close_input(&format);
}

// A signal while Ctrl+F12 records: nothing is left in the folder, neither
// the partial recording nor the empty file that claimed its name.
TEST_F(WindowPlayer, ASignalDuringACtrlF12RecordingLeavesNoFile) {
  for (const char* format : {"gif", "mp4", "png"}) {
    std::string dir = TempDir();
    RunningLoader loader;
    Window window = StartShowing(loader, {"--clock", Clock, "--scale", "1", "--linger", "0",
                                          "--screenshot-dir", dir, "--record-format", format});
    ASSERT_NE(window, 0u) << loader.Err();
    display.PressWithControl(window, XK_F12);
    ASSERT_TRUE(loader.WaitForErr("recording to ", Patience)) << loader.Err();
    ::kill(loader.pid, SIGTERM);
    auto result = loader.Wait(ShowPatience);
    EXPECT_EQ(result.exitCode, 128 + SIGTERM) << format << ": " << result.err;
    EXPECT_EQ(testing_support::Entries(dir), std::vector<std::string>{}) << format;
  }
}

// Screenshots and a PNG-sequence recording of the same second share their
// names' stem: the recording's frames are named as no screenshot is, so
// that none is written over, however many come in that second.
TEST_F(WindowPlayer, APngSequenceRecordingNeverWritesOverScreenshots) {
  std::string dir = TempDir();
  RunningLoader loader;
  Window window = StartShowing(loader, {"--clock", Clock, "--scale", "1", "--linger", "0", "--screenshot-dir",
                                        dir, "--record-format", "png"});
  ASSERT_NE(window, 0u) << loader.Err();
  // Paused, so that the frames come only with the steps below.
  display.PressKey(window, XK_Pause);
  ASSERT_NE(testing_support::PausedAt(loader, 0), 0u) << loader.Err();
  display.PressWithControl(window, XK_F12);
  ASSERT_TRUE(loader.WaitForErr("recording to ", Patience)) << loader.Err();
  std::map<std::string, std::string> shots;  // path, its bytes as saved
  const std::string saved = "loader: screenshot saved as ";
  for (int i = 0; i < 3; ++i) {
    size_t offset = loader.Err().size();
    display.PressKey(window, XK_F12);
    size_t at = testing_support::WaitForErrAfter(loader, offset, saved);
    ASSERT_NE(at, std::string::npos) << loader.Err();
    std::string err = loader.Err();
    std::string path = err.substr(at + saved.size(), err.find('\n', at) - at - saved.size());
    shots[path] = ReadFile(path);
  }
  for (int step = 0; step < 3; ++step) {
    size_t offset = loader.Err().size();
    display.PressKey(window, XK_Right);
    ASSERT_NE(testing_support::PausedAt(loader, offset), 0u) << loader.Err();
  }
  display.PressWithControl(window, XK_F12);
  ASSERT_TRUE(loader.WaitForErr("recording saved as ", Patience)) << loader.Err();
  for (const auto& [path, bytes] : shots) EXPECT_EQ(ReadFile(path), bytes) << path << " was written over";
  display.Close(window);
  EXPECT_EQ(loader.Wait(ShowPatience).exitCode, 255);
}

}  // namespace
