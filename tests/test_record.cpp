// Recordings checked frame by frame against the trace of the same run.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <map>
#include <regex>

#include "host/picture/display_picture.h"
#include "host/picture/png_file.h"
#include "host/picture/sharp_scaler.h"
#include "host/picture/viewport.h"
#include "tests/run_process.h"

namespace {

using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::RunLoader;
using testing_support::TempDir;

const char* const Clock = "12:34:56.78";
constexpr double HundredthsPerImage = 1.4268185;

struct TracedImage {
  uint32_t screen, dac;
};

// Image number to its CRCs, from a trace.
std::map<uint32_t, TracedImage> ReadTrace(const std::string& path) {
  std::map<uint32_t, TracedImage> images;
  std::stringstream in(ReadFile(path));
  std::regex line("([0-9]+) ([0-9a-f]{8}) ([0-9a-f]{8})");
  for (std::string text; std::getline(in, text);) {
    std::smatch m;
    if (std::regex_match(text, m, line)) {
      images[std::stoul(m[1])] = {static_cast<uint32_t>(std::stoul(m[2], nullptr, 16)),
                                  static_cast<uint32_t>(std::stoul(m[3], nullptr, 16))};
    }
  }
  return images;
}

uint32_t Crc(const uint8_t* data, size_t size) {
  return static_cast<uint32_t>(crc32(0, data, static_cast<uInt>(size)));
}

// An 8-bit palette back to the DAC's 6-bit values.
std::vector<uint8_t> SixBit(const std::vector<uint8_t>& palette) {
  std::vector<uint8_t> dac(768, 0);
  for (size_t i = 0; i < 768 && i < palette.size(); ++i)
    dac[i] = static_cast<uint8_t>((palette[i] * 63 + 127) / 255);
  return dac;
}

class Recording : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new std::string(TempDir());
    auto run = RunLoader({"--headless", "--clock", Clock, "--trace", *dir + "/trace"});
    ASSERT_EQ(run.exitCode, 0);
    trace = new std::map<uint32_t, TracedImage>(ReadTrace(*dir + "/trace"));
  }
  static std::string* dir;
  static std::map<uint32_t, TracedImage>* trace;
};
std::string* Recording::dir = nullptr;
std::map<uint32_t, TracedImage>* Recording::trace = nullptr;

TEST_F(Recording, GifFramesAreTheTracedImagesAtTheirTimes) {
  std::string path = *dir + "/show.gif";
  auto run = RunLoader({"--headless", "--clock", Clock, "--record", path});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  ASSERT_EQ(gif->SWidth, 320);
  ASSERT_EQ(gif->SHeight, 200);
  std::vector<uint8_t> canvas(64000, 0);
  long start = 0;  // hundredths
  uint32_t previous = 0;
  int checked = 0;
  for (int f = 0; f < gif->ImageCount; ++f) {
    const SavedImage& frame = gif->SavedImages[f];
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, f, &control);
    uint32_t image = 0;
    for (int e = 0; e < frame.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = frame.ExtensionBlocks[e];
      if (block.Function == COMMENT_EXT_FUNC_CODE) {
        std::string text(reinterpret_cast<char*>(block.Bytes), static_cast<size_t>(block.ByteCount));
        if (text.rfind("image ", 0) == 0) image = static_cast<uint32_t>(std::stoul(text.substr(6)));
      }
    }
    const GifImageDesc& d = frame.ImageDesc;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        canvas[static_cast<size_t>(d.Top + y) * 320 + d.Left + x] = frame.RasterBits[y * d.Width + x];
      }
    }
    std::vector<uint8_t> palette;
    for (int i = 0; i < d.ColorMap->ColorCount; ++i) {
      palette.insert(palette.end(),
                     {d.ColorMap->Colors[i].Red, d.ColorMap->Colors[i].Green, d.ColorMap->Colors[i].Blue});
    }
    if (f + 1 < gif->ImageCount) {
      ASSERT_GT(image, previous) << "frame " << f;
      ASSERT_TRUE(trace->count(image)) << image;
      EXPECT_EQ(Crc(canvas.data(), canvas.size()), trace->at(image).screen) << "image " << image;
      EXPECT_EQ(Crc(SixBit(palette).data(), 768), trace->at(image).dac) << "image " << image;
      EXPECT_LE(std::fabs(start - (image - 1) * HundredthsPerImage), 1.0)
          << "image " << image << " starts late";
      EXPECT_GE(control.DelayTime, 2) << "image " << image;
      ++checked;
    } else {
      EXPECT_EQ(control.DelayTime, 300) << "the closing still lasts three seconds";
    }
    previous = image;
    start += control.DelayTime;
  }
  EXPECT_GT(checked, 600);
  EXPECT_LE(std::fabs(start - 300 - trace->rbegin()->first * HundredthsPerImage), 2.0)
      << "the whole show's length";
  DGifCloseFile(gif, &error);
}

TEST_F(Recording, PngSequenceHoldsEveryImageAsTheShotsDo) {
  std::string pattern = *dir + "/frames-%05d.png";
  auto run = RunLoader({"--headless", "--clock", Clock, "--record", pattern});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const auto& [image, crcs] : *trace) {
    char name[512];
    std::snprintf(name, sizeof name, pattern.c_str(), image);
    host::IndexedImage png;
    std::string error;
    ASSERT_TRUE(host::ReadIndexedPng(name, png, error)) << error;
    ASSERT_EQ(Crc(png.pixels.data(), png.pixels.size()), crcs.screen) << name;
    ASSERT_EQ(Crc(SixBit(png.palette).data(), 768), crcs.dac) << name;
  }
  // Then three seconds of the closing screen, 720 x 400.
  char name[512];
  uint32_t last = trace->rbegin()->first;
  std::snprintf(name, sizeof name, pattern.c_str(), last + 210);
  host::IndexedImage still;
  std::string error;
  ASSERT_TRUE(host::ReadIndexedPng(name, still, error)) << error;
  EXPECT_EQ(still.width, 720u);
  std::snprintf(name, sizeof name, pattern.c_str(), last + 211);
  EXPECT_FALSE(FileExists(name));
}

TEST_F(Recording, Mp4HasEveryImageAtSeventyFramesASecond) {
  std::string path = *dir + "/show.mp4";
  auto run = RunLoader({"--headless", "--clock", Clock, "--record", path});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  AVFormatContext* format = nullptr;
  ASSERT_EQ(avformat_open_input(&format, path.c_str(), nullptr, nullptr), 0);
  ASSERT_GE(avformat_find_stream_info(format, nullptr), 0);
  AVStream* stream = format->streams[0];
  EXPECT_EQ(stream->codecpar->codec_id, AV_CODEC_ID_H264);
  EXPECT_EQ(stream->codecpar->width, 1280);
  EXPECT_EQ(stream->codecpar->height, 960);
  EXPECT_EQ(av_cmp_q(stream->avg_frame_rate, AVRational{70086, 1000}), 0)
      << stream->avg_frame_rate.num << "/" << stream->avg_frame_rate.den;
  uint32_t images = trace->rbegin()->first;
  int64_t frames = images + 210;
  double seconds = stream->duration * av_q2d(stream->time_base);
  EXPECT_NEAR(seconds, frames / 70.086, 0.001);

  // Decode image 101 and compare it with the shot scaled as the window scales it.
  const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  avcodec_parameters_to_context(codec, stream->codecpar);
  ASSERT_EQ(avcodec_open2(codec, decoder, nullptr), 0);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  int64_t decoded = 0;
  std::vector<uint8_t> y101, cb101, cr101;
  auto take = [&] {
    while (avcodec_receive_frame(codec, frame) == 0) {
      if (decoded == 100) {
        for (int row = 0; row < 960; ++row)
          y101.insert(y101.end(), frame->data[0] + row * frame->linesize[0],
                      frame->data[0] + row * frame->linesize[0] + 1280);
        for (int row = 0; row < 480; ++row) {
          cb101.insert(cb101.end(), frame->data[1] + row * frame->linesize[1],
                       frame->data[1] + row * frame->linesize[1] + 640);
          cr101.insert(cr101.end(), frame->data[2] + row * frame->linesize[2],
                       frame->data[2] + row * frame->linesize[2] + 640);
        }
      }
      ++decoded;
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    avcodec_send_packet(codec, packet);
    av_packet_unref(packet);
    take();
  }
  avcodec_send_packet(codec, nullptr);
  take();
  EXPECT_EQ(decoded, frames);
  ASSERT_EQ(y101.size(), 1280u * 960u);

  ASSERT_EQ(RunLoader({"--headless", "--clock", Clock, "--shot", "101:" + *dir + "/101.png"}).exitCode, 0);
  host::IndexedImage shot;
  std::string error;
  ASSERT_TRUE(host::ReadIndexedPng(*dir + "/101.png", shot, error));
  host::Picture picture{320, 200, shot.pixels, shot.palette};
  std::vector<uint32_t> rgb, expected(1280 * 960);
  host::ToRgb32(picture, rgb);
  host::SharpScaler scaler;
  scaler.Configure(320, 200, host::FitViewport(1280, 960, 320, 200, false));
  scaler.Scale(rgb.data(), expected.data(), 1280);
  double total = 0;
  for (int row = 0; row < 960; ++row) {
    for (int x = 0; x < 1280; ++x) {
      double luma = y101[static_cast<size_t>(row) * 1280 + x] - 16.0;
      double cb = cb101[static_cast<size_t>(row / 2) * 640 + x / 2] - 128.0;
      double cr = cr101[static_cast<size_t>(row / 2) * 640 + x / 2] - 128.0;
      double r = 1.164 * luma + 1.596 * cr, g = 1.164 * luma - 0.392 * cb - 0.813 * cr,
             b = 1.164 * luma + 2.017 * cb;
      uint32_t want = expected[static_cast<size_t>(row) * 1280 + x];
      total += std::fabs(std::clamp(r, 0.0, 255.0) - (want >> 16 & 0xFF)) +
               std::fabs(std::clamp(g, 0.0, 255.0) - (want >> 8 & 0xFF)) +
               std::fabs(std::clamp(b, 0.0, 255.0) - (want & 0xFF));
    }
  }
  double meanError = total / (1280.0 * 960 * 3);
  EXPECT_LT(meanError, 2.0) << "visually lossless: a mean error of under 2 in 255";
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
}

TEST(RecordingFaults, AreFoundBeforeTheShowOrEndItCleanly) {
  std::string dir = TempDir();
  struct Case {
    std::string path;
    int exitCode;
    std::string said;
    bool showRan;
  };
  const Case cases[] = {
      {dir + "/show.avi", 2, ".mp4 or .gif", false},
      {dir + "/frames-%s.png", 2, "one %d", false},
      {"/nonexistent-dir/show.gif", 2, "/nonexistent-dir/show.gif", false},
      {"/nonexistent-dir/show.mp4", 2, "/nonexistent-dir/show.mp4", false},
      {"/nonexistent-dir/%04d.png", 2, "/nonexistent-dir/0001.png", false},
      {"/dev/full", 2, ".mp4 or .gif", false},
      {dir + "/frames%d/x.png", 2, "not in a folder", false},
      // A long name is refused with a reason, not a crash.
      {std::string(30000, 'a') + "%d.png", 2, "File name too long", false},
      {std::string(30000, 'a') + "%d%s.png", 2, "one %d", false},
  };
  for (const Case& c : cases) {
    auto run = RunLoader({"--headless", "--clock", Clock, "--record", c.path});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.path.substr(0, 100) << ": " << run.err.substr(0, 100);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err.substr(0, 100);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err.substr(0, 100);
    EXPECT_EQ(run.out.empty(), !c.showRan) << c.path.substr(0, 100);
  }
}

TEST(RecordingFaults, AFullDiskEndsTheRunWithOneLineAndLeavesNothing) {
  // /dev/full takes the file's name but no byte of it.
  std::string dir = TempDir();
  for (const char* ending : {".gif", ".mp4"}) {
    std::string path = dir + "/full" + ending;
    ASSERT_EQ(::symlink("/dev/full", path.c_str()), 0);
    auto run = RunLoader({"--headless", "--clock", Clock, "--record", path});
    EXPECT_NE(run.exitCode, 0) << ending;
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    std::remove(path.c_str());
  }
  EXPECT_EQ(::rmdir(dir.c_str()), 0) << "nothing half-written is left beside the target";
}

TEST(RecordingFaults, AnInterruptedRecordingLeavesNothingBehind) {
  // No core files from the signals whose default action dumps one.
  rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  // Every signal whose default is to end the process.
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                     SIGXCPU, SIGXFSZ}) {
    std::string dir = TempDir();
    testing_support::RunningLoader loader;
    testing_support::StartLoader(
        loader, {"--headless", "--clock", Clock, "--trace", dir + "/t", "--record", dir + "/show.mp4"});
    // Wait until the recording is under way, then interrupt it.
    bool started = false;
    for (int i = 0; i < 200 && !started; ++i) {
      ::usleep(10000);
      for (const std::string& name : testing_support::Entries(dir)) {
        started |= name.rfind("show.mp4.part", 0) == 0 && !ReadFile(dir + "/" + name).empty();
      }
    }
    ASSERT_TRUE(started);
    ::kill(loader.pid, signal);
    auto result = loader.Wait();
    EXPECT_EQ(result.exitCode, 128 + signal)
        << strsignal(signal) << ": the process ends as the signal ends it";
    EXPECT_EQ(::rmdir(dir.c_str()), 0) << strsignal(signal) << ": nothing is left in " << dir;
  }
}

// The files in dir and in its folders.
size_t FilesIn(const std::string& dir) {
  size_t files = 0;
  for (const std::string& name : testing_support::Entries(dir)) {
    std::vector<std::string> inner = testing_support::Entries(dir + "/" + name);
    files += inner.empty() ? 1 : inner.size();
  }
  return files;
}

TEST(RecordingFaults, AnInterruptedPngSequenceLeavesNoFrame) {
  std::string dir = TempDir();
  testing_support::RunningLoader loader;
  testing_support::StartLoader(loader, {"--headless", "--clock", Clock, "--record", dir + "/f%05d.png"});
  // Well into the show, with frames written.
  for (int i = 0; i < 1000 && FilesIn(dir) < 50; ++i) ::usleep(2000);
  ASSERT_GE(FilesIn(dir), 50u);
  ::kill(loader.pid, SIGINT);
  auto result = loader.Wait();
  EXPECT_EQ(result.exitCode, 128 + SIGINT);
  EXPECT_EQ(testing_support::Entries(dir), std::vector<std::string>{});
}

// A disk that fills up halfway through a PNG sequence: a small file system
// of the test's own, where the system lets it mount one (as root).
TEST(RecordingFaults, APngSequenceOnAFullDiskLeavesNoFrame) {
  std::string dir = TempDir();
  testing_support::RunningLoader loader;
  loader.wrapper = {"/usr/bin/unshare",
                    "-m",
                    "/bin/sh",
                    "-c",
                    "mount -t tmpfs -o size=1m loader-test \"$FRAMES\" || exit 99; \"$@\"; code=$?; "
                    "ls -A \"$FRAMES\"; exit $code",
                    "sh"};
  testing_support::StartLoader(loader, {"--headless", "--clock", Clock, "--record", dir + "/f%05d.png"},
                               {"FRAMES=" + dir});
  auto result = loader.Wait();
  if (result.exitCode == 99 || (result.exitCode != 0 && result.err.find("unshare") != std::string::npos)) {
    GTEST_SKIP() << "no file system of the test's own here: " << result.err;
  }
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("No space left on device"), std::string::npos) << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_EQ(result.out, "") << "the folder holds nothing at the end";
}

}  // namespace
