// What the window tests share: an X server of their own (Xvfb), the
// window's pixels, and the pictures the window should show.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "host/picture/display_picture.h"
#include "host/picture/png_file.h"
#include "host/picture/sharp_scaler.h"
#include "host/picture/viewport.h"
#include "tests/run_process.h"
#include "tests/virtual_pc_fixture.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>

namespace testing_support {

inline const char* const WindowClock = "12:34:56.78";

// How long a test waits for anything that it waits for: an event that the
// loader says, a title, a picture on the screen, a file. Only a hang takes
// that long, even on a machine whose every core is busy; the tests never
// act on the time that went by.
constexpr int Patience = 60000;  // ms
// How long a run is given to play a whole show (some 18 s at the VGA's
// pace) to its end.
constexpr int ShowPatience = 120000;  // ms

// Polls until done() holds; false when it still does not after timeoutMs.
inline bool Eventually(const std::function<bool()>& done, int timeoutMs = Patience) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    ::usleep(20000);
  }
}

// How often the text stands in the loader's standard error from offset on.
inline size_t Count(const std::string& err, const std::string& text, size_t offset = 0) {
  size_t n = 0;
  for (size_t at = err.find(text, offset); at != std::string::npos; at = err.find(text, at + 1)) ++n;
  return n;
}

// Waits until the loader's standard error holds the text count times.
inline bool WaitForErrCount(const RunningLoader& loader, const std::string& text, size_t count) {
  return Eventually([&] { return Count(loader.Err(), text) >= count; });
}

// Waits until the loader has said the text, to the end of its line, after
// the offset into its standard error (what it said so far, taken before
// the key that makes it say it); where the text starts, or npos.
inline size_t WaitForErrAfter(const RunningLoader& loader, size_t offset, const std::string& text) {
  size_t at = std::string::npos;
  Eventually([&] {
    std::string err = loader.Err();
    at = err.find(text, offset);
    return at != std::string::npos && err.find('\n', at) != std::string::npos;
  });
  return at;
}

// With --verbose, the window says each image that a paused show stops at:
// waits for the first said after the offset; its number, or 0.
inline uint32_t PausedAt(const RunningLoader& loader, size_t offset) {
  const std::string said = "loader: paused at image ";
  size_t at = WaitForErrAfter(loader, offset, said);
  if (at == std::string::npos) return 0;
  return static_cast<uint32_t>(std::stoul(loader.Err().substr(at + said.size())));
}

// What the loader said after the text on standard error, up to the line's
// end (or a semicolon).
inline std::string SaidAfter(const std::string& err, const std::string& text) {
  size_t at = err.find(text);
  if (at == std::string::npos) return "";
  at += text.size();
  return err.substr(at, err.find_first_of(";\n", at) - at);
}

// A recording saved by Ctrl+F12 as --verbose says what it holds: how many
// images, and the show's numbers of its first and last.
struct HeldImages {
  uint32_t images = 0, first = 0, last = 0;
};
inline HeldImages RecordingHolds(const std::string& err) {
  HeldImages held;
  std::string said = SaidAfter(err, "loader: the recording holds ");
  std::sscanf(said.c_str(), "%u images of the show, from image %u to image %u", &held.images, &held.first,
              &held.last);
  return held;
}

// The pixels that differ (all, when the sizes do).
inline size_t Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// An X server of the test's own, on a display number of its own.
class VirtualDisplay {
 public:
  // Xvfb picks a free display number itself and writes it to the pipe once
  // it takes connections, so that tests running at once never share one.
  // -noreset: a client that opens, closes and opens the display again must
  // not meet the server resetting after the last one left. -br: a window
  // that nothing has drawn into yet is black, as the show's first images
  // are, so that the first picture that is not black is the show's own.
  VirtualDisplay() {
    int numberPipe[2];
    if (::pipe(numberPipe) != 0) return;
    std::string screen = "1920x1200x24";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(numberPipe[0]);
      int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 1);
      ::dup2(null, 2);
      std::string fd = std::to_string(numberPipe[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", "-br", nullptr);
      ::_exit(127);
    }
    ::close(numberPipe[1]);
    std::string said;
    char c = 0;
    pollfd ready{numberPipe[0], POLLIN, 0};
    while (said.find('\n') == std::string::npos && ::poll(&ready, 1, Patience) == 1 &&
           ::read(numberPipe[0], &c, 1) == 1) {
      said += c;
    }
    ::close(numberPipe[0]);
    if (said.empty() || said.back() != '\n') return;
    number_ = std::stoi(said);
    name_ = ":" + std::to_string(number_);
    // Under load a first client can come too soon even so.
    Eventually([&] { return (display_ = XOpenDisplay(name_.c_str())) != nullptr; });
  }
  ~VirtualDisplay() {
    if (display_ != nullptr) XCloseDisplay(display_);
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool Ready() const { return display_ != nullptr; }
  // The window's process. Under the sanitizers its leak check stays off:
  // SDL's D-Bus and the display libraries it loads and unloads keep
  // allocations to the end that the loader's own code never made.
  std::vector<std::string> Environment() const { return {"DISPLAY=" + name_, "LSAN_OPTIONS=detect_leaks=0"}; }
  Display* X() const { return display_; }
  const std::string& Name() const { return name_; }

  // The first top-level window whose name starts with the program's.
  Window FindLoaderWindow(int timeoutMs = Patience) const {
    Window found = 0;
    Eventually(
        [&] {
          Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
          unsigned count = 0;
          XQueryTree(display_, root, &root, &parent, &children, &count);
          for (unsigned i = 0; i < count && found == 0; ++i) {
            char* name = nullptr;
            if (XFetchName(display_, children[i], &name) && name != nullptr) {
              if (std::string(name).rfind("The TAVISK Loader", 0) == 0) found = children[i];
              XFree(name);
            }
          }
          if (children != nullptr) XFree(children);
          return found != 0;
        },
        timeoutMs);
    return found;
  }

  // The window's title, as the window manager reads it.
  std::string Title(Window window) const {
    char* name = nullptr;
    std::string title;
    if (XFetchName(display_, window, &name) && name != nullptr) {
      title = name;
      XFree(name);
    }
    return title;
  }

  // The window's pixels as 0xRRGGBB.
  // A window that is being mapped, moved or resized just then can make the
  // server refuse the read (BadMatch); that is tried again rather than let
  // Xlib's default handler end the test.
  std::vector<uint32_t> Grab(Window window, int& width, int& height) const {
    std::vector<uint32_t> pixels;
    for (int attempt = 0; attempt < 40 && pixels.empty(); ++attempt) {
      if (attempt > 0) ::usleep(50000);
      XWindowAttributes a{};
      XGetWindowAttributes(display_, window, &a);
      width = a.width;
      height = a.height;
      GrabErrors() = 0;
      XErrorHandler previous = XSetErrorHandler(CountGrabError);
      XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), AllPlanes, ZPixmap);
      XSync(display_, False);
      XSetErrorHandler(previous);
      if (image == nullptr) continue;
      if (GrabErrors() == 0) {
        pixels.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
          for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = XGetPixel(image, x, y) & 0xFFFFFF;
        }
      }
      XDestroyImage(image);
    }
    return pixels;
  }

  void Close(Window window) const {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &e);
    XFlush(display_);
  }

  // A press and release of one key, sent to the window as a keyboard would.
  void PressKey(Window window, KeySym key) const {
    for (int type : {KeyPress, KeyRelease}) Send(window, type, key, 0);
    XFlush(display_);
  }

  // A key pressed down and held, and let go later: the window sees no
  // repeat in between.
  void HoldKey(Window window, KeySym key) const {
    Send(window, KeyPress, key, 0);
    XFlush(display_);
  }
  void LetGoOfKey(Window window, KeySym key) const {
    Send(window, KeyRelease, key, 0);
    XFlush(display_);
  }

  // The same with Control (or Shift) held down.
  void PressWithControl(Window window, KeySym key) const {
    PressWith(window, XK_Control_L, ControlMask, key);
  }
  void PressWithShift(Window window, KeySym key) const { PressWith(window, XK_Shift_L, ShiftMask, key); }
  void PressWith(Window window, KeySym modifier, unsigned mask, KeySym key) const {
    Send(window, KeyPress, modifier, 0);
    for (int type : {KeyPress, KeyRelease}) Send(window, type, key, mask);
    Send(window, KeyRelease, modifier, mask);
    XFlush(display_);
  }

  // Waits until the title holds the text (or, with absent, no longer does).
  bool WaitForTitle(Window window, const std::string& text, bool absent = false) const {
    return Eventually([&] { return (Title(window).find(text) == std::string::npos) == absent; });
  }

  // Waits until the window shows the pixels expected (at their size); the
  // pixels that still differ then.
  size_t WaitToShow(Window window, const std::vector<uint32_t>& expected) const {
    size_t differences = SIZE_MAX;
    Eventually([&] {
      int width = 0, height = 0;
      std::vector<uint32_t> shown = Grab(window, width, height);
      differences = shown.size() == expected.size() ? Differences(shown, expected) : SIZE_MAX;
      return differences == 0;
    });
    return differences;
  }

  // Waits until the window shows a picture that the test is looking for.
  bool WaitForPicture(Window window, const std::function<bool(const std::vector<uint32_t>&)>& wanted) const {
    return Eventually([&] {
      int width = 0, height = 0;
      std::vector<uint32_t> shown = Grab(window, width, height);
      return !shown.empty() && wanted(shown);
    });
  }

  // Waits until the window shows a black picture (or, with black false,
  // one that is not black). The show's screen is black for its first 41
  // images, and again from image 260 to 343 and from 561 to 641 of a run
  // without keys; a window that nothing has drawn into yet is black too
  // (-br). So a picture that is not black, the first time, is the show's
  // from image 42 on; black after that, from image 260 on.
  bool WaitForBlack(Window window, bool black = true) const {
    return WaitForPicture(window, [&](const std::vector<uint32_t>& shown) { return Black(shown) == black; });
  }
  static bool Black(const std::vector<uint32_t>& pixels) {
    return std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p == 0; });
  }

  // Waits until the window stands at the place and size.
  bool WaitForGeometry(Window window, int x, int y, int width, int height) const {
    return Eventually([&] {
      XWindowAttributes a = Geometry(window);
      return a.x == x && a.y == y && a.width == width && a.height == height;
    });
  }
  bool WaitForSize(Window window, int width, int height) const {
    return Eventually([&] {
      XWindowAttributes a = Geometry(window);
      return a.width == width && a.height == height;
    });
  }

  // Where the window is on the screen, and how large.
  XWindowAttributes Geometry(Window window) const {
    XWindowAttributes a{};
    XGetWindowAttributes(display_, window, &a);
    return a;
  }

 private:
  static int& GrabErrors() {
    static int errors = 0;
    return errors;
  }
  static int CountGrabError(Display*, XErrorEvent*) {
    ++GrabErrors();
    return 0;
  }

  void Send(Window window, int type, KeySym key, unsigned state) const {
    XEvent e{};
    e.xkey.type = type;
    e.xkey.display = display_;
    e.xkey.window = window;
    e.xkey.root = DefaultRootWindow(display_);
    e.xkey.keycode = XKeysymToKeycode(display_, key);
    e.xkey.state = state;
    e.xkey.same_screen = True;
    e.xkey.time = CurrentTime;
    XSendEvent(display_, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
  }

  int number_ = 0;
  std::string name_;
  pid_t pid_ = -1;
  Display* display_ = nullptr;
};

class WindowPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display.Ready()) GTEST_SKIP() << "no Xvfb to open a display with";
  }

  // Starts the loader in a window with --verbose, whose line about how it
  // shows the show comes once the window it keeps is open (a first one may
  // be put away for one without OpenGL); that window, or 0.
  Window StartShowing(RunningLoader& loader, std::vector<std::string> arguments) {
    arguments.push_back("--verbose");
    StartLoader(loader, arguments, display.Environment());
    if (!loader.WaitForErr("pacing ", Patience)) return 0;
    return display.FindLoaderWindow();
  }

  // Starts the loader in a window holding an image, with the options given
  // besides; its window once it holds it, or 0.
  Window StartHolding(RunningLoader& loader, uint32_t image, const std::vector<std::string>& options) {
    std::vector<std::string> arguments = {"--clock", WindowClock, "--hold", std::to_string(image)};
    arguments.insert(arguments.end(), options.begin(), options.end());
    StartLoader(loader, arguments, display.Environment());
    if (!loader.WaitForErr("holding image " + std::to_string(image) + "\n", Patience)) return 0;
    return display.FindLoaderWindow();
  }

  VirtualDisplay display;
};

// The picture scaled into a window of the given size as the window does it.
inline std::vector<uint32_t> Expected(const host::Picture& picture, int width, int height, bool squarePixels,
                                      host::Scaling scaling = host::Scaling::Sharp) {
  std::vector<uint32_t> rgb, out(static_cast<size_t>(width) * height, 0);
  host::ToRgb32(picture, rgb);
  host::Viewport v = host::FitViewport(width, height, picture.width, picture.height, squarePixels, scaling);
  host::SharpScaler scaler;
  scaler.Configure(picture.width, picture.height, v);
  scaler.Scale(rgb.data(), out.data() + static_cast<size_t>(v.y) * width + v.x, width);
  return out;
}

// Image n as the headless runner's --shot writes it.
inline void HeadlessShot(int image, host::Picture& picture) {
  std::string dir = TempDir();
  std::string path = dir + "/" + std::to_string(image) + ".png";
  ASSERT_EQ(RunLoader({"--headless", "--clock", WindowClock, "--shot", std::to_string(image) + ":" + path})
                .exitCode,
            0);
  host::IndexedImage shot;
  std::string error;
  ASSERT_TRUE(host::ReadIndexedPng(path, shot, error)) << error;
  picture = host::Picture{320, 200, shot.pixels, shot.palette};
}

// The trace of a headless run with the options given.
inline std::string HeadlessTrace(const std::vector<std::string>& options) {
  std::string path = TempDir() + "/headless.trace";
  std::vector<std::string> arguments = {"--headless", "--trace", path};
  arguments.insert(arguments.end(), options.begin(), options.end());
  EXPECT_EQ(RunLoader(arguments).exitCode, 0);
  return ReadFile(path);
}

// Each F12 of a run saves a PNG and names it on standard error: the paths
// said, in order (a relative one from the loader's own folder), once count
// of them are said.
inline std::vector<std::string> ScreenshotPaths(const RunningLoader& loader, size_t count) {
  std::vector<std::string> paths;
  const std::string said = "loader: screenshot saved as ";
  if (!WaitForErrCount(loader, said, count)) return paths;
  std::string err = loader.Err();
  for (size_t at = err.find(said); at != std::string::npos && paths.size() < count;
       at = err.find(said, at + 1)) {
    size_t start = at + said.size();
    std::string path = err.substr(start, err.find('\n', start) - start);
    paths.push_back(path[0] == '/' ? path : loader.workingDir + "/" + path);
  }
  return paths;
}

// The screenshots, read back in order and removed.
inline std::vector<host::IndexedImage> Screenshots(const RunningLoader& loader, size_t count) {
  std::vector<host::IndexedImage> shots;
  for (const std::string& path : ScreenshotPaths(loader, count)) {
    host::IndexedImage shot;
    std::string error;
    EXPECT_TRUE(host::ReadIndexedPng(path, shot, error)) << error;
    shots.push_back(shot);
    std::remove(path.c_str());
  }
  return shots;
}

}  // namespace testing_support
