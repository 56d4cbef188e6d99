/*
 * Brings up SDL's video and a window, and passes each picture with its overlay to a presenter.
 * Open must succeed before anything is drawn, as Present, ShownView and ToggleLook use the
 * presenter unchecked. It tries a GPU presenter first and, failing that, destroys the window and
 * makes a second one for the software surface. Notices reach the title through ShowTitle and the
 * picture through NoticeLines. Present remembers the lines it drew and whether an overlay stood,
 * and ExpireNotice compares against these to tell if the picture is out of date.
 */
#include "host/window/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "host/files/printable.h"
#include "host/picture/viewport.h"
#include "host/window/gpu_presenter.h"
#include "host/window/surface_presenter.h"
#include "host/window/window_icon.h"
#include "host/window/x11_errors.h"
#include "host/window/x11_rendering.h"

namespace host {

namespace {

// A variable that is set but empty counts as not set.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

constexpr char Name[] = "The TAVISK Loader";

bool Fits(int scale, bool squarePixels, const SDL_Rect& usable) {
  Shape size = ScaledWindow(scale, squarePixels);
  return size.width <= usable.w && size.height <= usable.h;
}

}  // namespace

// The presenter and the window have to go while SDL is still up, so SDL_Quit comes last.
SdlWindow::~SdlWindow() {
  Destroy();
  SDL_Quit();
}

bool SdlWindow::Open(const Options& options, std::string& error) {
  // A driver named by the user skips the display check, the driver hint and the refusal of drivers
  // that show nothing.
  bool asked = Set("SDL_VIDEODRIVER");
  if (!asked && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
    error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  // The display that is named is the one tried: with only DISPLAY set, SDL
  // would also try Wayland and print its own complaint about that.
  const bool x11Only = !asked && Set("DISPLAY") && !Set("WAYLAND_DISPLAY");
  const bool waylandOnly = !asked && !Set("DISPLAY") && Set("WAYLAND_DISPLAY");
  // SDL picks its driver in SDL_Init, so the hint has to be set before it.
  if (x11Only || waylandOnly) SDL_SetHint(SDL_HINT_VIDEODRIVER, x11Only ? "x11" : "wayland");
  IgnoreEventsSentToClosedWindows();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    if (x11Only) {
      error = "cannot open the X display " + Printable(std::getenv("DISPLAY"));
    } else if (waylandOnly) {
      error = "cannot open the Wayland display " + Printable(std::getenv("WAYLAND_DISPLAY"));
    } else {
      error = SDL_GetError();
    }
    return false;
  }
  // SDL falls back to drivers that show nothing; only take them when asked.
  std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if (!asked && (driver == "offscreen" || driver == "dummy")) {
    error = "no video driver but SDL's " + driver + " one";
    return false;
  }
  SDL_DisplayMode mode{};
  // A rate of 0 is SDL's word for unknown; the default of 60 then stays.
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) refreshRate_ = mode.refresh_rate;
  // The largest whole scale that fits the usable screen, unless asked for
  // one that fits: a window larger than the screen would be off it.
  SDL_Rect usable{0, 0, 1280, 960};
  SDL_GetDisplayUsableBounds(0, &usable);
  // Scale 1 is taken without a test, so a smaller screen still gets a window. With 1920 x 1040
  // usable and 4:3 pixels, scale 4 (1280 x 960) fits and 5 (1600 x 1200) does not, so the loop
  // ends at 4; with square pixels 5 is 1600 x 1000 and fits.
  int largest = 1;
  while (largest < 16 && Fits(largest + 1, options.squarePixels, usable)) ++largest;
  // An option of 0 means no scale was asked for, and then the message below is not printed either,
  // as no scale is under 0.
  int scale = options.scale != 0 ? std::min(options.scale, largest) : largest;
  Shape size = ScaledWindow(scale, options.squarePixels);
  if (scale < options.scale) {
    Shape wanted = ScaledWindow(options.scale, options.squarePixels);
    std::fprintf(
        stderr,
        "loader: --scale %d makes a window of %d x %d, larger than the screen's %d x %d; using --scale %d\n",
        options.scale, wanted.width, wanted.height, usable.w, usable.h, scale);
  }
  // The view, the size and the full-screen wish are set before Create, which reads them, and are
  // kept in members so that a second Create makes the same window.
  view_ = View{options.scaling, options.squarePixels, options.look};
  width_ = size.width;
  height_ = size.height;
  fullscreen_ = options.fullscreen;
  if (!Create(error)) return false;
  presenter_ = GpuPresenter::Create(window_);
  if (presenter_ != nullptr) return true;
  // Start again on a window that never had a renderer, drawn through its
  // surface without OpenGL.
  Destroy();
  // SDL reads this hint when it first makes a window's surface, so it is set before
  // SurfacePresenter asks for one.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!Create(error)) return false;
  presenter_ = SurfacePresenter::Create(window_, error);
  // The window is left open here; the destructor closes it.
  if (presenter_ == nullptr) return false;
  if (view_.look != Look::Plain) SayLookNeedsAGpu();
  return true;
}

bool SdlWindow::Create(std::string& error) {
  window_ = SDL_CreateWindow(Name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_,
                             SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  // Smaller than the picture at scale 1, it would be too small to see.
  Shape smallest = ScaledWindow(1, view_.squarePixels);
  SDL_SetWindowMinimumSize(window_, smallest.width, smallest.height);
  ShowTitle();
  // The surface borrows the icon's pixels without copying them, four bytes a pixel. A failure only
  // costs the icon, not the window.
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(WindowIcon.rgba), WindowIcon.width,
                                         WindowIcon.height, 32, WindowIcon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon != nullptr) {
    SDL_SetWindowIcon(window_, icon);
    // SDL keeps its own copy of the icon, so the surface can be freed at once.
    SDL_FreeSurface(icon);
  }
  // Both flags are settled before SetFullscreen, which chooses its way by the first. A new window
  // covers nothing yet, whatever the one before it did.
  managed_ = HasWindowManager(window_);
  covering_ = false;
  if (fullscreen_) SetFullscreen(true);
  return true;
}

// The presenter was made for this window and goes first. Clearing both pointers lets this run
// again, as it does when Open falls back and the destructor follows.
void SdlWindow::Destroy() {
  presenter_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

void SdlWindow::PassNotice(const std::string& notice) {
  notices_.Pass(notice, Clock::now());
  passingIsView_ = false;
  ShowTitle();
}

void SdlWindow::StandNotice(Notices::Standing place, const std::string& notice) {
  notices_.Stand(place, notice);
  ShowTitle();
}

// While paused or in full screen all the notices' lines are given, otherwise just a view change's
// message. The flag for that outlives the message's time, so the passing notice is still asked for
// and may be gone.
std::vector<std::string> SdlWindow::NoticeLines(bool paused) const {
  auto now = Clock::now();
  if (paused || Fullscreen()) return notices_.Lines(now);
  if (passingIsView_) {
    if (std::optional<std::string> passing = notices_.Passing(now)) return {*passing};
  }
  return {};
}

// Compares what would be drawn now, under the pause state of the last Present, with what was drawn
// then. A switch to or from full screen can therefore make it true as well.
bool SdlWindow::ExpireNotice(Clock::time_point /*now*/) {
  ShowTitle();
  return NoticeLines(paused_) != drawnNotices_;
}

void SdlWindow::Present(const Picture& picture, const OverlayText& overlay) {
  paused_ = !overlay.empty();
  // Stored before the early return, so that a picture drawn without notices is remembered as such.
  drawnNotices_ = NoticeLines(paused_);
  if (drawnNotices_.empty()) return presenter_->Present(picture, overlay, ShownView());
  OverlayText lines = overlay;
  lines.insert(lines.end(), drawnNotices_.begin(), drawnNotices_.end());
  presenter_->Present(picture, lines, ShownView());
}

// Only the copy loses the look; view_ keeps what was asked for.
View SdlWindow::ShownView() const {
  View shown = view_;
  if (!presenter_->DrawsLooks()) shown.look = Look::Plain;
  return shown;
}

// The look flips even where it cannot be drawn: on the software surface one press says a GPU is
// needed, and the next goes back to plain and says so.
void SdlWindow::ToggleLook() {
  view_.look = view_.look == Look::Plain ? Look::Crt : Look::Plain;
  if (view_.look != Look::Plain && !presenter_->DrawsLooks()) return SayLookNeedsAGpu();
  FlashView(view_.look == Look::Crt ? "Look: CRT" : "Look: plain");
}

// The software surface has no GPU to draw the look with: it plays plain.
void SdlWindow::SayLookNeedsAGpu() {
  const char* line = "the CRT look needs a GPU; the window's software surface plays plain";
  std::fprintf(stderr, "loader: %s\n", line);
  PassNotice(line);
}

void SdlWindow::OutputSize(int& width, int& height) const {
  SDL_GetWindowSizeInPixels(window_, &width, &height);
}

void SdlWindow::CycleScaling() {
  view_.scaling = NextScaling(view_.scaling);
  FlashView(std::string("Scaling: ") + ScalingName(view_.scaling));
}

void SdlWindow::ToggleSquarePixels() {
  view_.squarePixels = !view_.squarePixels;
  FlashView(view_.squarePixels ? "Pixels: square" : "Pixels: 4:3");
}

// PassNotice clears the flag, so it is set afterwards; the other way round the message would not
// show over a running picture in a window.
void SdlWindow::FlashView(const std::string& message) {
  PassNotice(message);
  passingIsView_ = true;
}

void SdlWindow::ShowTitle() {
  std::string notice = notices_.First(Clock::now());
  std::string title = notice.empty() ? std::string(Name) : std::string(Name) + " - " + notice;
  // With no window the title is not remembered, so the next call after Create still sets it. An
  // unchanged title is not sent to SDL again.
  if (title == title_ || window_ == nullptr) return;
  title_ = title;
  SDL_SetWindowTitle(window_, title.c_str());
}

// A managed window's state is read from SDL's flags; the member answers only for a window that
// covers the screen by itself.
bool SdlWindow::Fullscreen() const {
  return managed_ ? (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0 : covering_;
}

void SdlWindow::ToggleFullscreen() { SetFullscreen(!Fullscreen()); }

void SdlWindow::SetFullscreen(bool on) {
  if (managed_) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    return;
  }
  // With no window manager to ask, the window itself is made to cover the
  // screen, and put back where it was.
  if (on) {
    // The place to return to is saved before the window moves. A second call with on while already
    // covering would save the screen's own rectangle, so callers turn it on only from the windowed
    // state.
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    SDL_Rect screen{};
    // A failed display index is negative and becomes display 0. If the bounds fail, the window
    // stays as it was and covering_ stays false, so the next toggle tries again.
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0) return;
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
  } else {
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    SDL_SetWindowPosition(window_, windowedX_, windowedY_);
  }
  covering_ = on;
}

}  // namespace host
