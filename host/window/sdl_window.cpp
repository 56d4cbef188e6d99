#include "host/window/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "host/picture/viewport.h"
#include "host/window/gpu_presenter.h"
#include "host/window/surface_presenter.h"
#include "host/window/x11_errors.h"
#include "host/window/x11_rendering.h"

namespace host {

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

SdlWindow::~SdlWindow() {
  Destroy();
  SDL_Quit();
}

bool SdlWindow::Open(const Options& options, std::string& error) {
  bool asked = Set("SDL_VIDEODRIVER");
  if (!asked && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
    error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  IgnoreEventsSentToClosedWindows();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  // SDL falls back to drivers that show nothing; only take them when asked.
  std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if (!asked && (driver == "offscreen" || driver == "dummy")) {
    error = "no video driver but SDL's " + driver + " one";
    return false;
  }
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) refreshRate_ = mode.refresh_rate;
  int scale = options.scale;
  if (scale == 0) {
    // The largest whole scale that fits the usable screen.
    SDL_Rect usable{0, 0, 1280, 960};
    SDL_GetDisplayUsableBounds(0, &usable);
    scale = 1;
    while (scale < 16 && ScaledWindow(scale + 1, options.squarePixels).width <= usable.w &&
           ScaledWindow(scale + 1, options.squarePixels).height <= usable.h) {
      ++scale;
    }
  }
  Shape size = ScaledWindow(scale, options.squarePixels);
  width_ = size.width;
  height_ = size.height;
  fullscreen_ = options.fullscreen;
  if (!Create(error)) return false;
  presenter_ = GpuPresenter::Create(window_, options.squarePixels);
  if (presenter_ != nullptr) return true;
  // Start again on a window that never had a renderer, drawn through its
  // surface without OpenGL.
  Destroy();
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!Create(error)) return false;
  presenter_ = SurfacePresenter::Create(window_, options.squarePixels, error);
  return presenter_ != nullptr;
}

bool SdlWindow::Create(std::string& error) {
  window_ = SDL_CreateWindow("loader", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_,
                             SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  managed_ = HasWindowManager(window_);
  covering_ = false;
  if (fullscreen_) SetFullscreen(true);
  return true;
}

void SdlWindow::Destroy() {
  presenter_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

void SdlWindow::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

std::string SdlWindow::Title() const { return SDL_GetWindowTitle(window_); }

void SdlWindow::ToggleFullscreen() {
  bool full = managed_ ? (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0 : covering_;
  SetFullscreen(!full);
}

void SdlWindow::SetFullscreen(bool on) {
  if (managed_) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    return;
  }
  // With no window manager to ask, the window itself is made to cover the
  // screen, and put back where it was.
  if (on) {
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    SDL_Rect screen{};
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
