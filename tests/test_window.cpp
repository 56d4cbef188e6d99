// The window player in a real X display (Xvfb): what the window shows at a
// held image and at the end, and what closing it does.
#include <set>

#include "host/picture/capture_frame.h"
#include "host/window/x11_errors.h"
#include "tests/window/window_support.h"

namespace {

using testing_support::Differences;
using testing_support::Eventually;
using testing_support::Expected;
using testing_support::HeadlessShot;
using testing_support::Patience;
using testing_support::RunLoader;
using testing_support::RunningLoader;
using testing_support::ScreenshotPaths;
using testing_support::Screenshots;
using testing_support::ShowPatience;
using testing_support::StartLoader;
using testing_support::TempDir;
using testing_support::VirtualDisplay;
using testing_support::WindowPlayer;

const char* const Clock = testing_support::WindowClock;

TEST_F(WindowPlayer, AHeldImageIsShownPixelForPixelAsTheShotHasIt) {
  struct Case {
    std::vector<std::string> options;
    bool squarePixels;
  };
  const Case cases[] = {
      {{"--scale", "5"}, false},                    // 1600 x 1200: every pixel exactly 5 x 6
      {{"--scale", "2", "--square-pixels"}, true},  // 640 x 400: 2 x 2
      {{"--scale", "3"}, false},                    // 960 x 720: 3 x 3, then filtered to 3 x 3.6
  };
  host::Picture picture;
  ASSERT_NO_FATAL_FAILURE(HeadlessShot(101, picture));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[1]);
    RunningLoader loader;
    Window window = StartHolding(loader, 101, c.options);
    ASSERT_NE(window, 0u) << loader.Err();
    host::Shape size = host::ScaledWindow(std::stoi(c.options[1]), c.squarePixels);
    ASSERT_TRUE(display.WaitForSize(window, size.width, size.height));
    EXPECT_EQ(display.WaitToShow(window, Expected(picture, size.width, size.height, c.squarePixels)), 0u);
    display.Close(window);
    EXPECT_EQ(loader.Wait().exitCode, 255) << "closing the window ends the run";
  }
}

// A bare X server has no window manager to make a window full screen: the
// window covers the screen itself, and F11 puts it back.
TEST_F(WindowPlayer, FullScreenCoversTheScreenWithoutAWindowManager) {
  host::Picture picture;
  ASSERT_NO_FATAL_FAILURE(HeadlessShot(101, picture));
  RunningLoader loader;
  StartLoader(loader, {"--clock", Clock, "--hold", "101", "--fullscreen"}, display.Environment());
  ASSERT_TRUE(loader.WaitForErr("holding image 101", Patience)) << loader.Err();
  Window window = display.FindLoaderWindow();
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(display.WaitForGeometry(window, 0, 0, 1920, 1200))
      << display.Geometry(window).x << ", " << display.Geometry(window).y << ": "
      << display.Geometry(window).width << " x " << display.Geometry(window).height;
  // 1600 x 1200 of picture, 5 x 6 a pixel, between black borders.
  EXPECT_EQ(display.WaitToShow(window, Expected(picture, 1920, 1200, false)), 0u);

  display.PressKey(window, XK_F11);
  host::Shape largest = host::ScaledWindow(5, false);
  EXPECT_TRUE(display.WaitForSize(window, largest.width, largest.height))
      << "back to the size it opened at: " << display.Geometry(window).width << " x "
      << display.Geometry(window).height;
  display.Close(window);
  EXPECT_EQ(loader.Wait().exitCode, 255);
}

TEST_F(WindowPlayer, TheClosingTextScreenStaysUntilAKeyOrTheLingerTime) {
  RunningLoader loader;
  StartLoader(loader, {"--clock", Clock, "--scale", "5", "--linger", "300", "--keys", "800:enter"},
              display.Environment());
  ASSERT_TRUE(loader.WaitForErr("the program has ended with exit code 0", ShowPatience)) << loader.Err();
  Window window = display.FindLoaderWindow();
  ASSERT_NE(window, 0u);
  // The same text screen, rendered apart from the window: the run on a
  // machine of the test's own.
  vpc::Machine machine(testing_support::TestConfig());
  machine.Keyboard().Push(0x1C0D);  // the key that ended the main act stays behind, as in the window
  ASSERT_EQ(vpc::RunProgram(machine), 0);
  host::Shape size = host::ScaledWindow(5, false);
  std::vector<std::vector<uint32_t>> screens;
  for (bool cursor : {true, false}) {
    host::Picture text;
    host::TextPicture(machine, {cursor, true}, text);
    screens.push_back(Expected(text, size.width, size.height, false));
  }
  size_t best = SIZE_MAX;
  display.WaitForPicture(window, [&](const std::vector<uint32_t>& shown) {
    for (const auto& screen : screens) best = std::min(best, Differences(shown, screen));
    return best == 0;
  });
  EXPECT_EQ(best, 0u) << "the window shows the closing text, cursor on or off";
  display.Close(window);
  auto result = loader.Wait();
  EXPECT_EQ(result.exitCode, 0) << "after the end, closing is like a key: the program's own exit code\n"
                                << result.err;
  EXPECT_NE(result.out.find("Enjoy your stay in DOS"), std::string::npos) << "the text rows are echoed";
}

// F12 saves into the folder --screenshot-dir names, in the frame a GIF has
// (640 x 400 for the graphics and the text alike), and says where on
// standard error and for a few seconds in the title bar.
TEST_F(WindowPlayer, F12SavesTheImageOnTheScreenWithItsPixelAspect) {
  host::Picture picture;
  ASSERT_NO_FATAL_FAILURE(HeadlessShot(101, picture));
  {
    RunningLoader loader;
    loader.workingDir = TempDir();
    std::string shots = TempDir();
    StartLoader(loader, {"--clock", Clock, "--hold", "101", "--scale", "1", "--screenshot-dir", shots},
                display.Environment());
    ASSERT_TRUE(loader.WaitForErr("holding image 101", Patience)) << loader.Err();
    Window window = display.FindLoaderWindow();
    ASSERT_NE(window, 0u);
    const std::string title = display.Title(window);
    display.PressKey(window, XK_F12);
    auto paths = ScreenshotPaths(loader, 1);
    ASSERT_EQ(paths.size(), 1u) << loader.Err();
    EXPECT_EQ(paths[0].rfind(shots + "/loader-", 0), 0u) << paths[0];
    EXPECT_TRUE(Eventually([&] {
      return display.Title(window) == "The TAVISK Loader - screenshot saved as " + paths[0];
    })) << display.Title(window);
    auto saved = Screenshots(loader, 1);
    ASSERT_EQ(saved.size(), 1u) << loader.Err();
    EXPECT_EQ(saved[0].width, 640u) << "the frame a GIF has";
    EXPECT_EQ(saved[0].height, 400u);
    std::vector<uint8_t> doubled;
    host::BlockScaled(picture.pixels.data(), {2, 2}, doubled);
    EXPECT_EQ(saved[0].pixels, doubled) << "the held image, as --shot has it, each pixel 2 x 2";
    EXPECT_EQ(saved[0].palette, picture.palette);
    EXPECT_EQ(std::make_pair(saved[0].aspectX, saved[0].aspectY), std::make_pair(6u, 5u))
        << "pixels 5 wide to 6 tall";
    EXPECT_TRUE(Eventually([&] { return display.Title(window) == title; }))
        << "the title is back after a few seconds: " << display.Title(window);
    display.Close(window);
    EXPECT_EQ(loader.Wait().exitCode, 255);
    EXPECT_EQ(::rmdir(shots.c_str()), 0) << "nothing but the screenshot was written";
    EXPECT_EQ(::rmdir(loader.workingDir.c_str()), 0) << "nothing in the current folder";
  }

  // At the end, the text screen as the window shows it: pressed across
  // several of the cursor's blinks, the screenshots show it on and off.
  // They go to the pictures folder that the user's user-dirs.dirs names,
  // each under a name of its own though several come in one second: the
  // first ones pressed at once, the rest one after another until both of
  // the cursor's phases are among them.
  RunningLoader loader;
  loader.workingDir = TempDir();
  std::string home = TempDir();
  ASSERT_EQ(::mkdir((home + "/.config").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((home + "/Shots").c_str(), 0755), 0);
  std::FILE* dirs = std::fopen((home + "/.config/user-dirs.dirs").c_str(), "w");
  ASSERT_NE(dirs, nullptr);
  std::fputs("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Shots\"\n", dirs);
  std::fclose(dirs);
  std::vector<std::string> environment = display.Environment();
  environment.insert(environment.end(), {"HOME=" + home, "XDG_CONFIG_HOME=", "XDG_PICTURES_DIR="});
  StartLoader(loader, {"--clock", Clock, "--scale", "1", "--linger", "300", "--keys", "800:enter"},
              environment);
  ASSERT_TRUE(loader.WaitForErr("the program has ended with exit code 0", ShowPatience)) << loader.Err();
  Window window = display.FindLoaderWindow();
  ASSERT_NE(window, 0u);
  vpc::Machine machine(testing_support::TestConfig());
  machine.Keyboard().Push(0x1C0D);
  ASSERT_EQ(vpc::RunProgram(machine), 0);
  host::Picture on, off, text;
  host::TextPicture(machine, {true, true}, text);
  host::TextInFrame(text, 640, 400, on);
  host::TextPicture(machine, {false, true}, text);
  host::TextInFrame(text, 640, 400, off);
  const std::string said = "screenshot saved as " + home + "/Shots/loader-";
  constexpr size_t AtOnce = 5;
  for (size_t i = 0; i < AtOnce; ++i) display.PressKey(window, XK_F12);
  ASSERT_TRUE(testing_support::WaitForErrCount(loader, said, AtOnce)) << loader.Err();
  // Then one at a time, each once the one before is saved, until the
  // cursor has been seen on and off (it blinks every 114 ms, whatever the
  // presses' own pace).
  size_t presses = AtOnce, cursorShown = 0;
  std::vector<host::IndexedImage> shots;
  for (;;) {
    shots.clear();
    for (const std::string& path : ScreenshotPaths(loader, presses)) {
      host::IndexedImage shot;
      std::string error;
      EXPECT_TRUE(host::ReadIndexedPng(path, shot, error)) << error;
      shots.push_back(shot);
    }
    ASSERT_EQ(shots.size(), presses) << loader.Err();
    cursorShown = 0;
    for (const host::IndexedImage& shot : shots) cursorShown += shot.pixels == on.pixels;
    if ((cursorShown > 0 && cursorShown < presses) || presses == 200) break;
    display.PressKey(window, XK_F12);
    ++presses;
    ASSERT_TRUE(testing_support::WaitForErrCount(loader, said, presses)) << loader.Err();
  }
  auto paths = ScreenshotPaths(loader, presses);
  ASSERT_EQ(std::set<std::string>(paths.begin(), paths.end()).size(), presses) << loader.Err();
  EXPECT_EQ(testing_support::Entries(home + "/Shots").size(), presses) << "none replaced another";
  for (const host::IndexedImage& shot : shots) {
    EXPECT_EQ(shot.width, 640u) << "the frame of the graphics' screenshots";
    EXPECT_EQ(shot.height, 400u);
    EXPECT_EQ(std::make_pair(shot.aspectX, shot.aspectY), std::make_pair(6u, 5u)) << "640 x 400 shown at 4:3";
    EXPECT_TRUE(shot.pixels == on.pixels || shot.pixels == off.pixels)
        << "the closing text, cursor on or off";
  }
  EXPECT_GT(cursorShown, 0u) << "the cursor blinks in the screenshots as in the window";
  EXPECT_LT(cursorShown, presses);
  for (const std::string& path : paths) std::remove(path.c_str());
  display.Close(window);
  auto result = loader.Wait();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(::rmdir(loader.workingDir.c_str()), 0);
  EXPECT_EQ(::rmdir((home + "/Shots").c_str()), 0) << "nothing but the screenshots was written";
  std::remove((home + "/.config/user-dirs.dirs").c_str());
  ::rmdir((home + "/.config").c_str());
  ::rmdir(home.c_str());
}

TEST_F(WindowPlayer, ClosingTheWindowDuringTheShowEndsTheRunWith255) {
  std::string dir = TempDir();
  RunningLoader loader;
  Window window = StartShowing(loader, {"--clock", Clock, "--scale", "1", "--trace", dir + "/trace"});
  ASSERT_NE(window, 0u) << loader.Err();
  ASSERT_TRUE(display.WaitForBlack(window, false)) << "the show plays, out of its black opening";
  display.Close(window);
  auto result = loader.Wait();
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_EQ(result.out, "") << "no closing text";
  struct stat info {};
  EXPECT_NE(::stat((dir + "/trace").c_str(), &info), 0) << "no trace of a run that did not end";
  EXPECT_EQ(::rmdir(dir.c_str()), 0) << "nothing half-written is left in " << dir;
}

// A break is the program's, which ends at its next key taken or line
// written, as on DOS: in the show's opening at once. Paused, the show takes
// it only when it plays on, and a second break ends the run at once.
TEST_F(WindowPlayer, ASecondBreakEndsTheRunAtOnceWith255) {
  std::string dir = TempDir();
  RunningLoader loader;
  Window window =
      StartShowing(loader, {"--clock", Clock, "--scale", "1", "--linger", "0", "--trace", dir + "/trace"});
  ASSERT_NE(window, 0u) << loader.Err();
  size_t said = loader.Err().size();
  display.PressKey(window, XK_Pause);
  ASSERT_NE(testing_support::PausedAt(loader, said), 0u) << loader.Err();
  display.PressWithControl(window, XK_c);
  ASSERT_TRUE(display.WaitForTitle(window, "break: the program ends at its next key or line"))
      << display.Title(window);
  ASSERT_EQ(::waitpid(loader.pid, nullptr, WNOHANG), 0) << "the first break leaves the paused run going";
  display.PressWithControl(window, XK_c);
  auto result = loader.Wait(ShowPatience);
  EXPECT_EQ(result.exitCode, 255) << result.err;
  EXPECT_EQ(result.err.find("the program has ended"), std::string::npos)
      << "not ended by the first break at the show's end:\n"
      << result.err;
  EXPECT_EQ(result.out, "") << "no closing text";
  EXPECT_EQ(::rmdir(dir.c_str()), 0) << "no trace of a run that did not end";
}

TEST_F(WindowPlayer, LingerZeroClosesAtTheEndAndEchoesTheText) {
  auto result = RunLoader({"--clock", Clock, "--scale", "1", "--linger", "0", "--verbose", "--keys",
                           "10:esc,120:esc,330:esc,520:esc,620:esc,700:esc,710:esc"},
                          display.Environment());
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("pacing vga, host display"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("press a key"), std::string::npos) << "nothing waits for a key:\n" << result.err;
  EXPECT_NE(result.out.find("Loader Code By Vexmire [TAVISK]\n\nI Know"), std::string::npos)
      << "the six lines, the blank fourth one included:\n"
      << result.out;
}

// With standard error closed, the X connection must not take descriptor 2:
// the status line would go into it and the window would hang.
TEST_F(WindowPlayer, AClosedStandardErrorIsNotTakenByTheConnection) {
  RunningLoader loader;
  loader.closedDescriptors = {2};
  StartLoader(loader,
              {"--clock", Clock, "--scale", "1", "--linger", "0", "--keys",
               "10:esc,120:esc,330:esc,520:esc,620:esc,700:esc,710:esc"},
              display.Environment());
  auto result = loader.Wait(ShowPatience);
  EXPECT_EQ(result.exitCode, 0) << "-1: still running after two minutes";
  EXPECT_NE(result.out.find("Enjoy your stay in DOS"), std::string::npos);
}

// The errors that reach the handler that was there before, as error code
// and request code.
std::vector<std::pair<int, int>> passedOn;
int RecordError(Display*, XErrorEvent* error) {
  passedOn.emplace_back(error->error_code, error->request_code);
  return 0;
}

// SDL's wake-up event can reach the server after the window it is sent to
// was destroyed; that must not end the loader, while a real error must
// still reach Xlib's handler.
TEST_F(WindowPlayer, AnEventSentToAClosedWindowIsNoErrorButOtherErrorsStillAre) {
  Display* other = XOpenDisplay(display.Name().c_str());
  ASSERT_NE(other, nullptr);
  passedOn.clear();
  XSetErrorHandler(RecordError);
  host::IgnoreEventsSentToClosedWindows();
  host::IgnoreEventsSentToClosedWindows();  // and not become its own predecessor
  Window gone = XCreateSimpleWindow(display.X(), DefaultRootWindow(display.X()), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(display.X(), gone);
  XSync(display.X(), False);

  XEvent wakeUp{};
  wakeUp.xclient.type = ClientMessage;
  wakeUp.xclient.window = gone;
  wakeUp.xclient.format = 32;
  XSendEvent(other, gone, False, NoEventMask, &wakeUp);
  XSync(other, False);
  EXPECT_TRUE(passedOn.empty()) << "an event sent to the closed window";

  XMapWindow(other, gone);
  XSendEvent(other, DefaultRootWindow(other), False, 0x7FFFFFFF, &wakeUp);  // an event mask out of range
  EXPECT_EQ(XGetAtomName(other, 0x7FFFFFF), nullptr);
  XSync(other, False);
  const std::vector<std::pair<int, int>> expected = {
      {BadWindow, X_MapWindow}, {BadValue, X_SendEvent}, {BadAtom, X_GetAtomName}};
  EXPECT_EQ(passedOn, expected);

  XSetErrorHandler(nullptr);
  XCloseDisplay(other);
}

}  // namespace
