// Pausing the window's show, stepping and seeking in it, and saving the run
// watched as a replay, with keys sent through an X server of the test's own
// (Xvfb).
#include <chrono>

#include "host/picture/capture_frame.h"
#include "host/window/pause_overlay.h"
#include "tests/window/window_support.h"

namespace {

using testing_support::Differences;
using testing_support::Expected;
using testing_support::HeadlessShot;
using testing_support::HeadlessTrace;
using testing_support::PausedAt;
using testing_support::ReadFile;
using testing_support::RunLoader;
using testing_support::RunningLoader;
using testing_support::Screenshots;
using testing_support::ShowPatience;
using testing_support::StartLoader;
using testing_support::TempDir;
using testing_support::WindowPlayer;

const char* const Clock = testing_support::WindowClock;

// What a paused window shows at image n: the image as the headless run's
// shot has it, and the pause's overlay over it (with the speed, if not 1x).
std::vector<uint32_t> PausedPicture(uint32_t image, int width, int height, int speed = 0) {
  host::Picture picture;
  HeadlessShot(static_cast<int>(image), picture);
  std::vector<uint32_t> expected = Expected(picture, width, height, false);
  host::OverlayPixels overlay = host::DrawOverlay(host::PauseText(image, "vga", speed), width, height);
  for (int y = 0; y < overlay.height; ++y) {
    for (int x = 0; x < overlay.width; ++x) {
      expected[static_cast<size_t>(overlay.y + y) * width + overlay.x + x] =
          overlay.rgb[static_cast<size_t>(y) * overlay.width + x];
    }
  }
  return expected;
}

// Waits until the window shows the paused image n; the pixels that still
// differ then.
size_t WaitUntilPausedAt(const testing_support::VirtualDisplay& display, Window window, uint32_t image,
                         int speed = 0) {
  XWindowAttributes size = display.Geometry(window);
  return display.WaitToShow(window, PausedPicture(image, size.width, size.height, speed));
}

// Paused, each move shows the image it goes to, the overlay over it; a
// screenshot has the image alone; played on from a seek back, the run is
// the straight one. Where the show was paused does not matter: the first
// move goes to the first image.
TEST_F(WindowPlayer, PausedStepsAndSeeksShowTheImagesOfAStraightRun) {
  std::string dir = TempDir();
  RunningLoader loader;
  loader.workingDir = dir;
  Window window = StartShowing(
      loader, {"--clock", Clock, "--scale", "2", "--linger", "0", "--trace", dir + "/window.trace"});
  ASSERT_NE(window, 0u) << loader.Err();
  display.PressKey(window, XK_Pause);
  struct Move {
    KeySym key;
    uint32_t image;
  };
  const Move moves[] = {
      {XK_Home, 1},     {XK_Right, 2},    {XK_Right, 3}, {XK_Next, 73}, {XK_Left, 72}, {XK_End, 1268},
      {XK_Right, 1268}, {XK_Prior, 1198}, {XK_Home, 1},  {XK_Prior, 1}, {XK_Next, 71},
  };
  for (const Move& move : moves) {
    SCOPED_TRACE("image " + std::to_string(move.image));
    display.PressKey(window, move.key);
    ASSERT_EQ(WaitUntilPausedAt(display, window, move.image), 0u);
  }
  display.PressKey(window, XK_F12);
  auto shots = Screenshots(loader, 1);
  ASSERT_EQ(shots.size(), 1u) << loader.Err();
  host::Picture picture;
  HeadlessShot(71, picture);
  std::vector<uint8_t> doubled;  // F12 saves in the frame a GIF has, 640 x 400
  host::BlockScaled(picture.pixels.data(), {2, 2}, doubled);
  EXPECT_EQ(shots[0].pixels, doubled) << "the image without the overlay";
  // The window takes its keys in the order sent: the space bar while still
  // paused, then the Pause that plays on.
  display.PressKey(window, XK_space);
  display.PressKey(window, XK_Pause);
  auto result = loader.Wait(ShowPatience);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ReadFile(dir + "/window.trace"), HeadlessTrace({"--clock", Clock}))
      << "played on from image 71 after seeks back and forth: the straight run; the space bar, "
         "pressed while paused, never reached the show";
}

// Keys given through the X server, a seek back to the start and a key that
// replaces the later ones: the replay saved plays the same trace headless.
// The Enters come once the show's screen has gone black after its first
// part (image 260 at the soonest), and the show takes them there: it goes
// on at once to its next part, out of the black, before it is paused. The
// Escape comes as soon as the show plays on from its first image again.
TEST_F(WindowPlayer, ASavedReplayPlaysTheWindowsRunHeadless) {
  std::string dir = TempDir();
  RunningLoader loader;
  Window window = StartShowing(loader, {"--clock", Clock, "--scale", "2", "--linger", "0", "--trace",
                                        dir + "/window.trace", "--save-replay", dir + "/run.replay"});
  ASSERT_NE(window, 0u) << loader.Err();
  ASSERT_TRUE(display.WaitForBlack(window, false)) << "out of the black opening";
  ASSERT_TRUE(display.WaitForBlack(window)) << "black again after the first part";
  display.PressKey(window, XK_Return);
  display.PressKey(window, XK_Return);
  ASSERT_TRUE(display.WaitForBlack(window, false)) << "on to the next part";
  size_t said = loader.Err().size();
  display.PressKey(window, XK_Pause);
  uint32_t paused = PausedAt(loader, said);
  EXPECT_GE(paused, 260u) << loader.Err();
  said = loader.Err().size();
  display.PressKey(window, XK_Home);
  ASSERT_EQ(PausedAt(loader, said), 1u) << loader.Err();
  ASSERT_EQ(WaitUntilPausedAt(display, window, 1), 0u);
  display.PressKey(window, XK_Pause);
  display.PressKey(window, XK_Escape);
  auto result = loader.Wait(ShowPatience);
  ASSERT_EQ(result.exitCode, 0) << result.err;

  std::string replay = ReadFile(dir + "/run.replay");
  ASSERT_EQ(replay.rfind("loader replay 1\nclock 12:34:56.78\nmemory 544\nkey ", 0), 0u) << replay;
  EXPECT_EQ(replay.find("\nkey ", replay.find("\nkey ") + 1), std::string::npos)
      << "Escape, given where the first run was past image 260, replaced both Enters:\n"
      << replay;
  EXPECT_NE(replay.find(" 0x011b\n"), std::string::npos) << replay;
  std::string windowTrace = ReadFile(dir + "/window.trace");
  EXPECT_NE(windowTrace, HeadlessTrace({"--clock", Clock})) << "the key changed the run";
  EXPECT_EQ(HeadlessTrace({"--replay", dir + "/run.replay"}), windowTrace);
}

// Backspace held rewinds: from a paused image out of the black opening
// the window goes back into it (images 1 to 41 are black), and let go it
// is paused there, the overlay over it; played on, the run is the straight
// one, for a rewind is seeks back and gives the show no key.
TEST_F(WindowPlayer, BackspaceHeldPlaysTheShowBackwardsAndLetGoPausesIt) {
  std::string dir = TempDir();
  RunningLoader loader;
  Window window = StartShowing(
      loader, {"--clock", Clock, "--scale", "2", "--linger", "0", "--trace", dir + "/window.trace"});
  ASSERT_NE(window, 0u) << loader.Err();
  ASSERT_TRUE(display.WaitForBlack(window, false)) << "out of the black opening";
  size_t said = loader.Err().size();
  display.PressKey(window, XK_Pause);
  uint32_t paused = PausedAt(loader, said);
  ASSERT_GE(paused, 42u) << loader.Err();
  display.HoldKey(window, XK_BackSpace);
  ASSERT_NE(testing_support::WaitForErrAfter(loader, said,
                                             "loader: rewinding from image " + std::to_string(paused) + "\n"),
            std::string::npos)
      << loader.Err();
  ASSERT_TRUE(display.WaitForBlack(window)) << "back into the black opening";
  said = loader.Err().size();
  display.LetGoOfKey(window, XK_BackSpace);
  uint32_t back = PausedAt(loader, said);
  EXPECT_GE(back, 1u);
  EXPECT_LE(back, 41u) << loader.Err();
  EXPECT_EQ(WaitUntilPausedAt(display, window, back), 0u);
  display.PressKey(window, XK_Pause);
  auto result = loader.Wait(ShowPatience);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ReadFile(dir + "/window.trace"), HeadlessTrace({"--clock", Clock}));
}

// ] three times is 8x, [ once 4x, each said in the title and the speed
// in the pause's overlay; the run played at 4x and at 1/2 gives the trace
// and the GIF of a headless run, frame for frame and delay for delay.
TEST_F(WindowPlayer, TheSpeedIsSaidAndNeverReachesTheRunOrItsRecording) {
  std::string dir = TempDir();
  RunningLoader loader;
  Window window = StartShowing(loader, {"--clock", Clock, "--scale", "2", "--linger", "0", "--trace",
                                        dir + "/window.trace", "--record", dir + "/window.gif"});
  ASSERT_NE(window, 0u) << loader.Err();
  for (int i = 0; i < 3; ++i) display.PressKey(window, XK_bracketright);
  EXPECT_TRUE(display.WaitForTitle(window, "speed 8x: fast forward")) << display.Title(window);
  display.PressKey(window, XK_bracketright);
  EXPECT_TRUE(display.WaitForTitle(window, "speed 8x: fast forward, the fastest")) << display.Title(window);
  display.PressKey(window, XK_bracketleft);
  EXPECT_TRUE(display.WaitForTitle(window, "speed 4x: fast forward")) << display.Title(window);
  size_t said = loader.Err().size();
  display.PressKey(window, XK_Pause);
  uint32_t paused = PausedAt(loader, said);
  ASSERT_GT(paused, 0u) << loader.Err();
  EXPECT_EQ(WaitUntilPausedAt(display, window, paused, 2), 0u) << "the overlay says the speed";
  for (int i = 0; i < 3; ++i) display.PressKey(window, XK_bracketleft);
  EXPECT_TRUE(display.WaitForTitle(window, "speed 1/2: slow motion")) << display.Title(window);
  EXPECT_EQ(WaitUntilPausedAt(display, window, paused, -1), 0u);
  display.PressKey(window, XK_equal);
  EXPECT_TRUE(display.WaitForTitle(window, "speed 1x: the VGA's own")) << display.Title(window);
  for (int i = 0; i < 2; ++i) display.PressKey(window, XK_bracketright);
  display.PressKey(window, XK_Pause);
  auto result = loader.Wait(ShowPatience);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ReadFile(dir + "/window.trace"), HeadlessTrace({"--clock", Clock}))
      << "the speed keys never reached the show";
  ASSERT_EQ(RunLoader({"--headless", "--clock", Clock, "--record", dir + "/headless.gif"}).exitCode, 0);
  EXPECT_TRUE(ReadFile(dir + "/window.gif") == ReadFile(dir + "/headless.gif"))
      << "the recording holds each image 1/70.086 s whatever the speed";
}

}  // namespace
