// Recordings checked frame by frame against the trace of the same run.
#include <fcntl.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <cstdlib>
#include <map>

#include "host/picture/capture_frame.h"
#include "host/picture/display_picture.h"
#include "host/picture/png_file.h"
#include "host/picture/sharp_scaler.h"
#include "host/picture/viewport.h"
#include "tests/record/record_support.h"
#include "tests/run_process.h"

namespace {

using testing_support::Crc;
using testing_support::Downscaled;
using testing_support::FileExists;
using testing_support::GifFrame;
using testing_support::IndicesShowTheColours;
using testing_support::KeylessClosingText;
using testing_support::ReadFile;
using testing_support::ReadGif;
using testing_support::ReadTrace;
using testing_support::RunLoader;
using testing_support::SixBit;
using testing_support::TempDir;
using testing_support::TracedImage;

const char* const Clock = "12:34:56.78";
constexpr double HundredthsPerImage = 1.4268185;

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

// 640 x 400 by default: every image doubled, then the closing text screen
// dot for dot in its 8-dot cells, so that its characters stay readable.
TEST_F(Recording, GifFramesAreTheTracedImagesAtTheirTimes) {
  std::string path = *dir + "/show.gif";
  auto run = RunLoader({"--headless", "--clock", Clock, "--record", path});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  long start = 0;  // hundredths
  uint32_t previous = 0;
  int checked = 0;
  int width = 0, height = 0;
  host::Picture text = KeylessClosingText();
  int reusing = 0;
  ASSERT_TRUE(ReadGif(path, width, height, [&](const GifFrame& frame) {
    // What a player shows, the pixels that a frame leaves transparent
    // keeping the colours under them, is the image itself.
    ASSERT_TRUE(IndicesShowTheColours(frame)) << "frame " << frame.index;
    reusing += frame.transparent;
    if (frame.last) {
      EXPECT_EQ(frame.delay, 300) << "the closing still lasts three seconds";
      EXPECT_TRUE(frame.canvas == text.pixels) << "the text screen, every dot of its characters";
      EXPECT_EQ(std::vector<uint8_t>(frame.palette.begin(), frame.palette.begin() + 48), text.palette);
    } else {
      ASSERT_GT(frame.image, previous) << "frame " << frame.index;
      ASSERT_TRUE(trace->count(frame.image)) << frame.image;
      std::optional<std::vector<uint8_t>> screen = Downscaled(frame.canvas, width, height, 2);
      ASSERT_TRUE(screen) << "image " << frame.image << " doubled by nearest neighbour";
      EXPECT_EQ(Crc(screen->data(), screen->size()), trace->at(frame.image).screen)
          << "image " << frame.image;
      EXPECT_EQ(Crc(SixBit(frame.palette).data(), 768), trace->at(frame.image).dac)
          << "image " << frame.image;
      EXPECT_LE(std::fabs(start - (frame.image - 1) * HundredthsPerImage), 1.0)
          << "image " << frame.image << " starts late";
      EXPECT_GE(frame.delay, 2) << "image " << frame.image;
      ++checked;
    }
    previous = frame.image;
    start += frame.delay;
  }));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 400);
  EXPECT_GT(checked, 600);
  EXPECT_GT(reusing, checked / 2) << "most frames keep the pixels that repeat the frame before";
  EXPECT_LE(std::fabs(start - 300 - trace->rbegin()->first * HundredthsPerImage), 2.0)
      << "the whole show's length";
}

// One size for the whole sequence, 640 x 400: every image doubled, then
// three seconds of the closing screen at the same size; each with the
// pixels' shape at 4:3 in its pHYs.
TEST_F(Recording, PngSequenceHoldsEveryImageAtOneSize) {
  std::string pattern = *dir + "/frames-%05d.png";
  auto run = RunLoader({"--headless", "--clock", Clock, "--record", pattern});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  auto frame = [&](uint32_t n) {
    char name[512];
    std::snprintf(name, sizeof name, pattern.c_str(), n);
    host::IndexedImage png;
    std::string error;
    EXPECT_TRUE(host::ReadIndexedPng(name, png, error)) << error;
    EXPECT_EQ(std::make_pair(png.width, png.height), std::make_pair(640u, 400u)) << name;
    EXPECT_EQ(std::make_pair(png.aspectX, png.aspectY), std::make_pair(6u, 5u))
        << name << ": pixels 5 wide to 6 tall";
    return png;
  };
  for (const auto& [image, crcs] : *trace) {
    host::IndexedImage png = frame(image);
    std::optional<std::vector<uint8_t>> screen = Downscaled(png.pixels, 640, 400, 2);
    ASSERT_TRUE(screen) << image;
    ASSERT_EQ(Crc(screen->data(), screen->size()), crcs.screen) << image;
    ASSERT_EQ(Crc(SixBit(png.palette).data(), 768), crcs.dac) << image;
  }
  uint32_t last = trace->rbegin()->first;
  host::Picture text = KeylessClosingText();
  for (uint32_t still : {last + 1, last + 210}) {
    host::IndexedImage png = frame(still);
    EXPECT_TRUE(png.pixels == text.pixels) << "frame " << still << ": the closing text screen, dot for dot";
  }
  char name[512];
  std::snprintf(name, sizeof name, pattern.c_str(), last + 211);
  EXPECT_FALSE(FileExists(name));
}

// A shorter run recorded over a longer one leaves one run's frames, not
// the old run's last frames after the new one's.
TEST_F(Recording, ASequenceRecordedAgainReplacesTheOldOneWhole) {
  std::string folder = *dir + "/again";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  std::string pattern = folder + "/%d.png";
  ASSERT_EQ(RunLoader({"--headless", "--clock", Clock, "--record-scale", "1", "--record", pattern}).exitCode,
            0);
  uint32_t longer = trace->rbegin()->first + 210;
  ASSERT_TRUE(FileExists(folder + "/" + std::to_string(longer) + ".png"));
  auto shorter = RunLoader({"--headless", "--clock", Clock, "--keys", "350:enter", "--record-scale", "1",
                            "--trace", *dir + "/again.trace", "--record", pattern});
  ASSERT_EQ(shorter.exitCode, 0) << shorter.err;
  uint32_t last = ReadTrace(*dir + "/again.trace").rbegin()->first + 210;
  ASSERT_LT(last, longer);
  EXPECT_TRUE(FileExists(folder + "/" + std::to_string(last) + ".png"));
  for (uint32_t frame : {last + 1, longer}) {
    EXPECT_FALSE(FileExists(folder + "/" + std::to_string(frame) + ".png")) << "frame " << frame;
  }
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

// The luma plane of one frame of an MP4 (counted from 0); empty when it
// cannot be decoded.
std::vector<uint8_t> LumaOfFrame(const std::string& path, int64_t wanted, int& width, int& height) {
  std::vector<uint8_t> luma;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0) return luma;
  avformat_find_stream_info(format, nullptr);
  AVStream* stream = format->streams[0];
  width = stream->codecpar->width;
  height = stream->codecpar->height;
  const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  avcodec_parameters_to_context(codec, stream->codecpar);
  avcodec_open2(codec, decoder, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  int64_t decoded = 0;
  auto take = [&] {
    while (avcodec_receive_frame(codec, frame) == 0) {
      if (decoded++ != wanted) continue;
      for (int row = 0; row < height; ++row)
        luma.insert(luma.end(), frame->data[0] + row * frame->linesize[0],
                    frame->data[0] + row * frame->linesize[0] + width);
    }
  };
  while (luma.empty() && av_read_frame(format, packet) >= 0) {
    avcodec_send_packet(codec, packet);
    av_packet_unref(packet);
    take();
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
  return luma;
}

// --record-look: the MP4's frames have the CRT look, each row's second line
// of the double scan darker than its first, where the plain one's are alike.
TEST_F(Recording, Mp4WithTheLookDarkensTheSecondLineOfEachRow) {
  for (bool look : {false, true}) {
    SCOPED_TRACE(look ? "--record-look" : "plain");
    std::string path = *dir + (look ? "/look.mp4" : "/plain.mp4");
    std::vector<std::string> arguments = {"--headless", "--clock",        Clock, "--record",
                                          path,         "--record-scale", "2"};
    if (look) arguments.push_back("--record-look");
    auto run = RunLoader(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int width = 0, height = 0;
    std::vector<uint8_t> luma = LumaOfFrame(path, 700, width, height);
    ASSERT_EQ(luma.size(), 640u * 480u);
    // 480 rows for the 400 lines: the line under each row's centre.
    double sums[2] = {}, counts[2] = {};
    for (int y = 0; y < height; ++y) {
      int line = static_cast<int>((2 * y + 1) * 400 / (2 * height)) % 2;
      for (int x = 0; x < width; ++x) sums[line] += luma[static_cast<size_t>(y) * width + x], ++counts[line];
    }
    double light = sums[0] / counts[0], dark = sums[1] / counts[1];
    if (look) {
      EXPECT_LT(dark - 16, (light - 16) * 0.85) << light << " " << dark;
    } else {
      EXPECT_NEAR(dark, light, 3) << "alike without the look";
    }
  }
}

// The closing text screen goes into the MP4's frame as it does into the
// GIF's: the 8-dot cells scaled sharply to the whole frame that the
// images have, at 4:3 and with square pixels alike (the text's first row
// at the frame's top, where 9-dot cells at 16:10 would leave a border).
TEST_F(Recording, Mp4ClosingTextFillsTheFrameOfItsImages) {
  struct Case {
    std::vector<std::string> options;
    int width, height;
  };
  const Case cases[] = {{{}, 640, 480}, {{"--square-pixels"}, 640, 400}};
  const host::Picture text = KeylessClosingText();
  const int64_t last = trace->rbegin()->first + 210 - 1;  // counted from 0
  for (const Case& c : cases) {
    bool square = !c.options.empty();
    SCOPED_TRACE(square ? "square pixels" : "4:3");
    std::string path = *dir + (square ? "/text-square.mp4" : "/text.mp4");
    std::vector<std::string> arguments = {"--headless", "--clock",        Clock, "--record",
                                          path,         "--record-scale", "2"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    auto run = RunLoader(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int width = 0, height = 0;
    std::vector<uint8_t> luma = LumaOfFrame(path, last, width, height);
    ASSERT_EQ(std::make_pair(width, height), std::make_pair(c.width, c.height));
    ASSERT_EQ(luma.size(), static_cast<size_t>(width) * height);
    std::vector<uint32_t> rgb, expected(luma.size());
    host::ToRgb32(text, rgb);
    host::SharpScaler scaler;
    scaler.Configure(text.width, text.height,
                     host::FitViewport(width, height, text.width, text.height, square));
    scaler.Scale(rgb.data(), expected.data(), width);
    double total = 0;
    for (size_t i = 0; i < luma.size(); ++i) {
      uint32_t p = expected[i];
      int want = 16 + ((66 * int(p >> 16) + 129 * int(p >> 8 & 0xFF) + 25 * int(p & 0xFF) + 128) >> 8);
      total += std::abs(luma[i] - want);
    }
    EXPECT_LT(total / static_cast<double>(luma.size()), 2.0) << "the text screen over the whole frame";
  }
}

// --preset hands the encoder its own preset, which the encoder writes
// into the stream with its settings: the fastest has no sub-pixel
// refinement, the default a little, medium more. Whatever the preset, the
// encoder looks at most one frame ahead and runs at most two frame
// threads, which is what keeps a recording's memory bounded.
TEST_F(Recording, Mp4PresetIsTheEncodersOwn) {
  struct Case {
    const char* preset;  // nullptr: the default
    const char* setting;
    const char* lookahead;  // the fastest has no look-ahead to name
  };
  const Case cases[] = {{"ultrafast", "subme=0 ", "mbtree=0 "},
                        {nullptr, "subme=2 ", "rc_lookahead=1 "},
                        {"medium", "subme=7 ", "rc_lookahead=1 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset != nullptr ? c.preset : "default");
    std::string path = *dir + "/preset-" + (c.preset != nullptr ? c.preset : "default") + ".mp4";
    std::vector<std::string> arguments = {"--headless", "--clock",        Clock, "--record",
                                          path,         "--record-scale", "1"};
    if (c.preset != nullptr) arguments.insert(arguments.end(), {"--preset", c.preset});
    auto run = RunLoader(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string bytes = ReadFile(path);
    EXPECT_NE(bytes.find(c.setting), std::string::npos);
    EXPECT_NE(bytes.find(c.lookahead), std::string::npos);
    size_t threads = bytes.find(" threads=");
    ASSERT_NE(threads, std::string::npos);
    int count = std::atoi(bytes.c_str() + threads + 9);
    EXPECT_TRUE(count == 1 || count == 2) << count << " frame threads";
    const bool fastest = c.preset != nullptr && std::string(c.preset) == "ultrafast";
    EXPECT_EQ(bytes.find("cabac=0") != std::string::npos, fastest) << "only the fastest codes without CABAC";
  }
}

// Runs the loader with its standard error on a terminal of its own
// (standard output discarded); what it wrote there, and its exit code (or
// 128 + the signal that ended it). With a signal, it is sent once the
// terminal has shown `after`.
testing_support::ProcessResult OnATerminal(const std::vector<std::string>& arguments, int signal = 0,
                                           const std::string& after = "") {
  testing_support::ProcessResult result;
  int terminal = -1, side = -1;
  if (::openpty(&terminal, &side, nullptr, nullptr, nullptr) != 0) return result;
  std::vector<std::string> words = {LOADER_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = ::fork();
  if (child == 0) {
    int nothing = ::open("/dev/null", O_RDWR);
    ::dup2(nothing, 0);
    ::dup2(nothing, 1);
    ::dup2(side, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(side);
  char buffer[4096];
  for (;;) {
    ssize_t got = ::read(terminal, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // EIO once the loader has closed its side
    result.err.append(buffer, static_cast<size_t>(got));
    if (signal != 0 && result.err.find(after) != std::string::npos) {
      ::kill(child, signal);
      signal = 0;
    }
  }
  ::close(terminal);
  int status = 0;
  ::waitpid(child, &status, 0);
  result.exitCode = WIFEXITED(status)     ? WEXITSTATUS(status)
                    : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                          : -1;
  return result;
}

// A headless recording says how far it has come on standard error while
// that is a terminal, in one line rewritten in place and cleared at the
// end; to a file or a pipe it says nothing, nor on a terminal without a
// recording.
TEST_F(Recording, AHeadlessRecordingShowsItsProgressOnATerminalOnly) {
  const uint32_t images = trace->rbegin()->first;
  for (const char* name : {"progress.gif", "progress-%d.png"}) {
    SCOPED_TRACE(name);
    std::string path = *dir + "/" + name;
    auto shown = OnATerminal({"--headless", "--clock", Clock, "--record-scale", "1", "--record", path});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const std::string line = "loader: recording '" + path + "': image ";
    EXPECT_EQ(shown.err.rfind("\r" + line + "1 of " + std::to_string(images), 0), 0u)
        << shown.err.substr(0, 200);
    for (uint32_t image : {2u, 500u, images}) {
      std::string at = "\r" + line + std::to_string(image) + " of " + std::to_string(images) + "\r";
      EXPECT_NE(shown.err.find(at), std::string::npos) << "image " << image << ", each in turn over the last";
    }
    const std::string full = line + std::to_string(images) + " of " + std::to_string(images);
    const std::string cleared = "\r" + std::string(full.size(), ' ') + "\r";
    ASSERT_GE(shown.err.size(), cleared.size());
    EXPECT_EQ(shown.err.substr(shown.err.size() - cleared.size()), cleared) << "the line cleared, last";
    EXPECT_EQ(shown.err.find('\n'), std::string::npos) << "one line, never a new one";

    auto piped = RunLoader({"--headless", "--clock", Clock, "--record-scale", "1", "--record", path});
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.err, "") << "nothing where standard error is no terminal";
  }
  // A signal that ends the run blanks the line too, as it removes the
  // partial file.
  const std::string path = *dir + "/ended.gif";
  auto ended = OnATerminal({"--headless", "--clock", Clock, "--record-aspect", "4:3", "--record", path},
                           SIGINT, "image 20 of");
  EXPECT_EQ(ended.exitCode, 128 + SIGINT);
  // The last line shown, then as many spaces between carriage returns.
  size_t start = ended.err.rfind("\rloader: recording ");
  ASSERT_NE(start, std::string::npos) << ended.err;
  size_t end = ended.err.find('\r', start + 1);
  ASSERT_NE(end, std::string::npos) << "the last line is blanked: " << ended.err.substr(start);
  const std::string last = ended.err.substr(start + 1, end - start - 1);
  EXPECT_EQ(ended.err.substr(end), "\r" + std::string(last.size(), ' ') + "\r")
      << "ends blanked after " << last;
  EXPECT_FALSE(FileExists(path));
  auto plain = OnATerminal({"--headless", "--clock", Clock, "--trace", *dir + "/progress.trace"});
  EXPECT_EQ(plain.exitCode, 0);
  EXPECT_EQ(plain.err, "") << "no recording, no progress";
}

}  // namespace
