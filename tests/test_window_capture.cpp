// The window's captures beside F12's exact image: Shift+F12 the view as
// shown, Ctrl+F12 a recording started and stopped, in an X server of the
// test's own (Xvfb).
extern "C" {
#include <libavformat/avformat.h>
}
#include <png.h>

#include <filesystem>

#include "tests/record/record_support.h"
#include "tests/window/window_support.h"

namespace {

using testing_support::Crc;
using testing_support::Downscaled;
using testing_support::Expected;
using testing_support::GifFrame;
using testing_support::HeadlessShot;
using testing_support::ReadGif;
using testing_support::ReadTrace;
using testing_support::RunningLoader;
using testing_support::SixBit;
using testing_support::TempDir;
using testing_support::WindowPlayer;

const char* const Clock = testing_support::WindowClock;

// What the loader said after the text on standard error, up to the line's end.
std::string SaidAfter(const std::string& err, const std::string& text) {
  size_t at = err.find(text);
  if (at == std::string::npos) return "";
  at += text.size();
  return err.substr(at, err.find_first_of(";\n", at) - at);
}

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
      ASSERT_TRUE(display.WaitForTitle(window, "Pixels: square", 2000));
    }
    size_t saved = loader.Err().size();
    display.PressWithShift(window, XK_F12);
    for (int waited = 0; waited < 5000 && loader.Err().find("view saved as ", saved) == std::string::npos;
         waited += 20)
      ::usleep(20000);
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
  // Plays the show in a window with the options, Ctrl+F12 pressed after
  // a while and again a second and a half later; the recording's path.
  std::string RecordAWhile(const std::vector<std::string>& options) {
    dir = TempDir();
    std::vector<std::string> arguments = {"--clock",          Clock, "--scale", "1",
                                          "--linger",         "0",   "--trace", dir + "/window.trace",
                                          "--screenshot-dir", dir};
    arguments.insert(arguments.end(), options.begin(), options.end());
    RunningLoader loader;
    Window window = StartShowing(loader, arguments);
    EXPECT_NE(window, 0u) << loader.Err();
    if (window == 0) return "";
    ::usleep(700000);
    display.PressWithControl(window, XK_F12);
    EXPECT_TRUE(loader.WaitForErr("recording to ", 3000)) << loader.Err();
    EXPECT_TRUE(display.WaitForTitle(window, "recording to ", 2000)) << display.Title(window);
    ::usleep(1500000);
    display.PressWithControl(window, XK_F12);
    EXPECT_TRUE(loader.WaitForErr("recording saved as ", 10000)) << loader.Err();
    auto result = loader.Wait(60000);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(SaidAfter(result.err, "recording to "), SaidAfter(result.err, "recording saved as "));
    return SaidAfter(result.err, "recording saved as ");
  }
  std::string dir;
};

// Its frames are the traced images from a while into the show, each at its
// own time, numbered from the recording's start: nothing of the run before
// or after, and no closing still.
TEST_F(CtrlF12Recording, CtrlF12TwiceLeavesAGifOfTheImagesShownBetween) {
  std::string path = RecordAWhile({"--record-format", "gif"});
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.rfind(dir + "/loader-", 0), 0u) << path;
  EXPECT_EQ(FilesWith(dir, "loader-"), std::vector<std::string>{path.substr(dir.size() + 1)})
      << "the recording alone, nothing half-written beside it";
  auto trace = ReadTrace(dir + "/window.trace");
  ASSERT_GT(trace.size(), 1000u);
  std::vector<GifFrame> frames;
  int width = 0, height = 0;
  ASSERT_TRUE(ReadGif(path, width, height, [&](const GifFrame& frame) { frames.push_back(frame); }));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 400);
  ASSERT_GT(frames.size(), 10u);
  EXPECT_EQ(frames[0].image, 1u);
  // The show's image that the recording's first is: the one whose CRCs all
  // frames match from there.
  auto matches = [&](uint32_t first) {
    for (const GifFrame& frame : frames) {
      auto traced = trace.find(first + frame.image - 1);
      std::optional<std::vector<uint8_t>> screen = Downscaled(frame.canvas, width, height, 2);
      if (traced == trace.end() || !screen || Crc(screen->data(), screen->size()) != traced->second.screen ||
          Crc(SixBit(frame.palette).data(), 768) != traced->second.dac)
        return false;
    }
    return true;
  };
  uint32_t first = 0;
  for (const auto& [image, crcs] : trace) {
    if (matches(image)) {
      first = image;
      break;
    }
  }
  ASSERT_NE(first, 0u) << "every frame is a traced image, in the order and at the distance shown";
  EXPECT_GT(first, 20u) << "recorded from a while into the show";
  uint32_t last = first + frames.back().image - 1;
  EXPECT_LT(last, trace.rbegin()->first) << "and stopped before its end";
  // 1.5 s of images at 70.086 a second, give or take the keys' own delays.
  EXPECT_GT(last - first, 70u);
  double start = 0;
  for (const GifFrame& frame : frames) {
    EXPECT_LE(std::fabs(start - (frame.image - 1) * 1.4268185), 1.0) << "image " << frame.image;
    start += frame.delay;
  }
}

// Paused and stepped back while it records, the recording holds what was
// shown in the order shown: the steps back follow the image they left. A
// PNG sequence, which keeps every image (a GIF's delays merge some).
TEST_F(CtrlF12Recording, StepsBackWhileRecordingAreRecordedAsShown) {
  dir = TempDir();
  RunningLoader loader;
  Window window =
      StartShowing(loader, {"--clock", Clock, "--scale", "1", "--linger", "0", "--trace",
                            dir + "/window.trace", "--screenshot-dir", dir, "--record-format", "png"});
  ASSERT_NE(window, 0u) << loader.Err();
  ::usleep(700000);
  display.PressWithControl(window, XK_F12);
  ASSERT_TRUE(loader.WaitForErr("recording to ", 3000)) << loader.Err();
  ::usleep(500000);
  display.PressKey(window, XK_Pause);
  ::usleep(300000);
  for (int step = 0; step < 3; ++step) {
    display.PressKey(window, XK_Left);
    ::usleep(300000);
  }
  display.PressWithControl(window, XK_F12);
  ASSERT_TRUE(loader.WaitForErr("recording saved as ", 10000)) << loader.Err();
  display.PressKey(window, XK_Pause);
  auto result = loader.Wait(60000);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::string pattern = SaidAfter(result.err, "recording saved as ");
  // Each frame as the show's screen and DAC CRCs.
  std::vector<std::pair<uint32_t, uint32_t>> frames;
  for (uint32_t n = 1;; ++n) {
    char name[1024];
    std::snprintf(name, sizeof name, pattern.c_str(), n);
    host::IndexedImage png;
    std::string error;
    if (!testing_support::FileExists(name) || !host::ReadIndexedPng(name, png, error)) break;
    std::optional<std::vector<uint8_t>> screen = Downscaled(png.pixels, png.width, png.height, 2);
    ASSERT_TRUE(screen) << name;
    frames.emplace_back(Crc(screen->data(), screen->size()), Crc(SixBit(png.palette).data(), 768));
  }
  size_t n = frames.size();
  ASSERT_GT(n, 7u) << pattern;
  // ..., k-3, k-2, k-1, k (paused), then k-1, k-2, k-3.
  for (size_t back = 1; back <= 3; ++back) {
    EXPECT_EQ(frames[n - 4 + back], frames[n - 4 - back]) << "step back " << back;
  }
  auto trace = ReadTrace(dir + "/window.trace");
  bool traced = false;
  for (const auto& [image, crc] : trace) traced |= std::make_pair(crc.screen, crc.dac) == frames[n - 1];
  EXPECT_TRUE(traced) << "the last step back is an image of the run";
}

// By default an MP4 at 4:3 that plays: every frame decodes, at 70.086 a
// second.
TEST_F(CtrlF12Recording, CtrlF12TwiceLeavesAPlayableMp4ByDefault) {
  std::string path = RecordAWhile({});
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
  EXPECT_GT(frames, 70);
  EXPECT_NEAR(stream->duration * av_q2d(stream->time_base), frames / 70.086, 0.001);
  avformat_close_input(&format);
}

}  // namespace
