// The window's notice channel: the title says the most urgent notice
// first, a running recording all the while it runs, and the closing screen
// how it is left.
#include "tests/window/window_support.h"

namespace {

using testing_support::PausedAt;
using testing_support::RunningLoader;
using testing_support::ShowPatience;
using testing_support::TempDir;
using testing_support::WindowPlayer;

const char* const Clock = testing_support::WindowClock;
const std::string Name = "The TAVISK Loader - ";

// Lets a test hold the show still, so that it cannot move on or end while titles are compared.
class WindowNotices : public WindowPlayer {
 protected:
  // Paused, so that the show is where the test left it however slow the
  // machine is.
  Window StartPaused(RunningLoader& loader, const std::vector<std::string>& options) {
    std::vector<std::string> arguments = {"--clock", Clock, "--scale", "1", "--linger", "0"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    Window window = StartShowing(loader, arguments);
    if (window == 0) return 0;
    display.PressKey(window, XK_Pause);
    // The pause is looked for from the start of the loader's messages. If it is not found the
    // window is given up as 0, so the caller's one ASSERT_NE covers both a window that did not
    // open and a show that did not pause.
    return PausedAt(loader, 0) != 0 ? window : 0;
  }
};

TEST_F(WindowNotices, APendingBreakTakesTheTitleFromAViewChange) {
  RunningLoader loader;
  Window window = StartPaused(loader, {});
  ASSERT_NE(window, 0u) << loader.Err();
  // Puts a passing notice in the title first, so that the break has something to displace.
  display.PressKey(window, XK_F9);
  ASSERT_TRUE(display.WaitForTitle(window, "Scaling: integer")) << display.Title(window);
  // With the show paused the program reaches no further key or line, so this first break stays
  // pending and its notice can be read.
  display.PressWithControl(window, XK_c);
  ASSERT_TRUE(display.WaitForTitle(window, Name + "break: the program ends at its next key or line"))
      << "at once, not after the view change's time: " << display.Title(window);
  // The second break does not wait for the program: the run ends from the pause, with 255.
  display.PressWithControl(window, XK_c);
  auto result = loader.Wait(ShowPatience);
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_NE(result.err.find("loader: a second break ended the run\n"), std::string::npos) << result.err;
}

TEST_F(WindowNotices, ClosingTheWindowDuringTheShowSaysWhyTheRunEnded) {
  RunningLoader loader;
  Window window = StartPaused(loader, {});
  ASSERT_NE(window, 0u) << loader.Err();
  display.Close(window);
  auto result = loader.Wait(ShowPatience);
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_NE(result.err.find("loader: the window was closed during the show, which ended the run\n"),
            std::string::npos)
      << result.err;
}

TEST_F(WindowNotices, ARunningRecordingStaysInTheTitleUntilItStops) {
  std::string dir = TempDir();
  RunningLoader loader;
  Window window = StartPaused(loader, {"--screenshot-dir", dir, "--record-format", "gif"});
  ASSERT_NE(window, 0u) << loader.Err();
  // No recording was asked for at the start; these keys begin one, and the same keys end it below.
  display.PressWithControl(window, XK_F12);
  ASSERT_TRUE(display.WaitForTitle(window, "; Ctrl+F12 stops it")) << display.Title(window);
  // Once the passing notice has gone, the standing one says it still runs.
  ASSERT_TRUE(display.WaitForTitle(window, "; Ctrl+F12 stops it", true)) << display.Title(window);
  // rfind from position 0 can match only at the very start, so the standing notice must follow the
  // name directly.
  EXPECT_EQ(display.Title(window).rfind(Name + "recording to " + dir + "/loader-", 0), 0u)
      << display.Title(window);
  display.PressWithControl(window, XK_F12);
  ASSERT_TRUE(display.WaitForTitle(window, "recording saved as ")) << display.Title(window);
  // With true the wait is for the text to leave the title. The standing notice and the saved one
  // both contain "recording", so neither may be left.
  ASSERT_TRUE(display.WaitForTitle(window, "recording", true))
      << "said no more once saved: " << display.Title(window);
  display.Close(window);
  EXPECT_EQ(loader.Wait(ShowPatience).exitCode, 255);
}

TEST_F(WindowNotices, TheClosingScreenSaysHowItIsLeft) {
  RunningLoader loader;
  // Keys that end every part at once, so that the closing screen comes soon.
  Window window = StartShowing(loader, {"--clock", Clock, "--scale", "1", "--linger", "300", "--keys",
                                        "10:esc,120:esc,330:esc,520:esc,620:esc,700:esc,710:esc"});
  ASSERT_NE(window, 0u) << loader.Err();
  ASSERT_TRUE(loader.WaitForErr("the program has ended", ShowPatience)) << loader.Err();
  EXPECT_TRUE(loader.WaitForErr("; press a key or close the window, or it closes in 300 s\n", ShowPatience))
      << "a timed closing screen says so: " << loader.Err();
  ASSERT_TRUE(display.WaitForTitle(window, Name + "press a key or close the window to leave"))
      << display.Title(window);
  // Sent only once the title asks for a key, so that the closing screen takes it and not the show.
  // Leaving here gives 0, where closing the window during the show gives 255.
  display.PressKey(window, XK_space);
  EXPECT_EQ(loader.Wait(ShowPatience).exitCode, 0);
}

}  // namespace
