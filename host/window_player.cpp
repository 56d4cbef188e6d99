// Two threads: the show runs on its own, against the virtual PC, and hands
// each image over as it is taken; the main thread owns the window, presents
// the newest image at each host refresh and turns key presses into BIOS key
// words for the show to find at its next image.
#include "host/window_player.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

#include "host/atomic_file.h"
#include "host/bios_keys.h"
#include "host/display_picture.h"
#include "host/png_file.h"
#include "host/session.h"
#include "host/sharp_scaler.h"
#include "host/standard_output.h"
#include "host/viewport.h"
#include "host/x11_errors.h"
#include "host/x11_rendering.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto ImagePeriod = std::chrono::nanoseconds(vpc::Machine::NanosecondsPerImage);
// A late host may fall this far behind before the schedule gives up the
// lost time instead of running fast to catch up.
constexpr int MaxCatchUpImages = 2;

// What the show thread hands to the window thread.
struct Exchange {
  std::mutex lock;
  std::condition_variable changed;
  // The newest image.
  uint64_t sequence = 0;
  uint32_t image = 0;
  std::array<uint8_t, 64000> screen{};
  vpc::DacTable dac{};
  // Host pacing: the newest image the window has presented.
  uint64_t presented = 0;
  // From the window to the show.
  std::vector<uint16_t> keys;
  bool breakRequested = false;
  bool holding = false;
};

// On the show thread: paces the images and swaps keys and images with the window.
class ShowSide : public vpc::MachineObserver {
 public:
  ShowSide(Exchange& exchange, Pacing pacing, uint32_t hold)
      : exchange_(exchange), pacing_(pacing), hold_(hold) {}

  void Start() { start_ = Clock::now(); }
  // From the first image to the last, as the window presented them.
  double Seconds() const { return std::chrono::duration<double>(last_ - first_).count(); }

  void OnImage(vpc::Machine& machine, uint32_t image) override {
    std::unique_lock<std::mutex> lock(exchange_.lock);
    TakeKeys(machine);
    if (pacing_ == Pacing::Vga) {
      Clock::time_point due = start_ + std::chrono::duration_cast<Clock::duration>(ImagePeriod * image);
      exchange_.changed.wait_until(lock, due, [] { return false; });
      if (Clock::now() > due + ImagePeriod * MaxCatchUpImages) start_ = Clock::now() - ImagePeriod * image;
    } else {
      // Each image waits until the one before it has been on the screen.
      exchange_.changed.wait(lock, [this] { return exchange_.presented == exchange_.sequence; });
    }
    last_ = Clock::now();
    if (image == 1) first_ = last_;
    std::copy(machine.Screen(), machine.Screen() + 64000, exchange_.screen.begin());
    exchange_.dac = machine.DacEntries();
    exchange_.image = image;
    ++exchange_.sequence;
    if (image == hold_) {
      exchange_.holding = true;
      exchange_.changed.wait(lock, [] { return false; });  // until the process ends
    }
    TakeKeys(machine);
  }

  void OnKeyWait(vpc::Machine& machine) override {
    std::unique_lock<std::mutex> lock(exchange_.lock);
    exchange_.changed.wait(lock, [this] { return !exchange_.keys.empty() || exchange_.breakRequested; });
    TakeKeys(machine);
  }

 private:
  void TakeKeys(vpc::Machine& machine) {
    for (uint16_t word : exchange_.keys) machine.Keyboard().Push(word);  // a full buffer drops the rest
    exchange_.keys.clear();
    if (exchange_.breakRequested) machine.RequestBreak();
    exchange_.breakRequested = false;
  }

  Exchange& exchange_;
  Pacing pacing_;
  uint32_t hold_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point first_, last_;
};

std::optional<KeyPress> Translate(const SDL_Keysym& sym) {
  KeyPress p{Key::Space};
  p.shift = (sym.mod & KMOD_SHIFT) != 0;
  p.control = (sym.mod & KMOD_CTRL) != 0;
  p.alt = (sym.mod & KMOD_ALT) != 0;
  SDL_Keycode k = sym.sym;
  if (k >= SDLK_a && k <= SDLK_z) {
    p.key = Key::Letter;
    p.character = static_cast<char>(k);
  } else if (k >= SDLK_0 && k <= SDLK_9) {
    p.key = Key::Digit;
    p.character = static_cast<char>(k);
  } else if (k >= SDLK_F1 && k <= SDLK_F10) {
    p.key = Key::Function;
    p.number = static_cast<int>(k - SDLK_F1) + 1;
  } else {
    switch (k) {
      case SDLK_SPACE: p.key = Key::Space; break;
      case SDLK_RETURN:
      case SDLK_KP_ENTER: p.key = Key::Enter; break;
      case SDLK_ESCAPE: p.key = Key::Escape; break;
      case SDLK_BACKSPACE: p.key = Key::Backspace; break;
      case SDLK_TAB: p.key = Key::Tab; break;
      case SDLK_UP: p.key = Key::Up; break;
      case SDLK_DOWN: p.key = Key::Down; break;
      case SDLK_LEFT: p.key = Key::Left; break;
      case SDLK_RIGHT: p.key = Key::Right; break;
      case SDLK_HOME: p.key = Key::Home; break;
      case SDLK_END: p.key = Key::End; break;
      case SDLK_PAGEUP: p.key = Key::PageUp; break;
      case SDLK_PAGEDOWN: p.key = Key::PageDown; break;
      case SDLK_INSERT: p.key = Key::Insert; break;
      case SDLK_DELETE: p.key = Key::Delete; break;
      case SDLK_MINUS:
      case SDLK_EQUALS:
      case SDLK_LEFTBRACKET:
      case SDLK_RIGHTBRACKET:
      case SDLK_SEMICOLON:
      case SDLK_QUOTE:
      case SDLK_BACKQUOTE:
      case SDLK_BACKSLASH:
      case SDLK_COMMA:
      case SDLK_PERIOD:
      case SDLK_SLASH:
        p.key = Key::Symbol;
        p.character = static_cast<char>(k);
        break;
      default: return std::nullopt;
    }
  }
  return p;
}

// The window and how pictures reach it. With a real GPU the renderer does
// the sharp scaling in two texture passes; where the only renderer would be
// a software rasteriser, the window's own surface is filled by the sharp
// scaler instead, which costs a fraction of it.
class Window {
 public:
  ~Window() {
    Close();
    SDL_Quit();
  }

  bool Open(const Options& options, std::string& error) {
    auto set = [](const char* name) {
      const char* value = std::getenv(name);
      return value != nullptr && *value != '\0';
    };
    bool asked = set("SDL_VIDEODRIVER");
    if (!asked && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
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
    squarePixels_ = options.squarePixels;
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) refreshRate_ = mode.refresh_rate;
    int scale = options.scale;
    if (scale == 0) {
      // The largest whole scale that fits the usable screen.
      SDL_Rect usable{0, 0, 1280, 960};
      SDL_GetDisplayUsableBounds(0, &usable);
      scale = 1;
      while (scale < 16 && ScaledWindow(scale + 1, squarePixels_).width <= usable.w &&
             ScaledWindow(scale + 1, squarePixels_).height <= usable.h) {
        ++scale;
      }
    }
    size_ = ScaledWindow(scale, squarePixels_);
    fullscreen_ = options.fullscreen;
    if (!Create(error)) return false;
    if (MayHaveGpuRendering(window_)) {
      renderer_ = SDL_CreateRenderer(
          window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    }
    if (renderer_ == nullptr || SoftwareRasteriser()) {
      // Start again on a window that never had a renderer, drawn through
      // its surface without OpenGL.
      Close();
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      if (!Create(error)) return false;
      SDL_Surface* surface = SDL_GetWindowSurface(window_);
      if (surface == nullptr || surface->format->BytesPerPixel != 4) {
        error = surface == nullptr ? SDL_GetError() : "the window's surface is not 32 bits a pixel";
        return false;
      }
    }
    return true;
  }

  const char* Presenter() const { return renderer_ != nullptr ? "GPU renderer" : "software surface"; }
  int RefreshRate() const { return refreshRate_; }
  void SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

  void ToggleFullscreen() {
    bool full = managed_ ? (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0 : covering_;
    SetFullscreen(!full);
  }

  void Present(const Picture& picture) {
    if (renderer_ != nullptr) {
      ToRgb32(picture, rgb_);
      PresentWithRenderer(picture);
    } else {
      PresentOnSurface(picture);
    }
  }

  // The surface may be lost (a resize): draw everything on the next present.
  void Invalidate() { scaler_ = SharpScaler(); }

 private:
  bool Create(std::string& error) {
    window_ = SDL_CreateWindow("loader", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size_.width,
                               size_.height, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) {
      error = SDL_GetError();
      return false;
    }
    managed_ = HasWindowManager(window_);
    covering_ = false;
    if (fullscreen_) SetFullscreen(true);
    return true;
  }

  void SetFullscreen(bool on) {
    if (managed_) {
      SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      return;
    }
    // With no window manager to ask, the window itself is made to cover
    // the screen, and put back where it was.
    if (on) {
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
      SDL_Rect screen{};
      if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0) return;
      SDL_SetWindowPosition(window_, screen.x, screen.y);
      SDL_SetWindowSize(window_, screen.w, screen.h);
    } else {
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    covering_ = on;
  }

  void Close() {
    if (prescaled_) SDL_DestroyTexture(prescaled_);
    if (source_) SDL_DestroyTexture(source_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    prescaled_ = source_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    sourceSize_ = prescaledSize_ = {};
  }

  // Mesa's llvmpipe and its kin draw on the CPU, and dearly.
  bool SoftwareRasteriser() {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    std::string name = info.name != nullptr ? info.name : "";
    if (name == "software" || (info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
    if (name.rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* renderer = getString != nullptr ? getString(0x1F01) : nullptr;  // GL_RENDERER
    std::string gl = renderer != nullptr ? reinterpret_cast<const char*>(renderer) : "";
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
      if (gl.find(soft) != std::string::npos) return true;
    }
    return false;
  }

  void PresentOnSurface(const Picture& picture) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    Viewport v = FitViewport(surface->w, surface->h, picture.width, picture.height, squarePixels_);
    SDL_PixelFormat* f = surface->format;
    bool fresh = !scaler_.ConfiguredFor(picture.width, picture.height, v);
    if (fresh) {
      scaler_.Configure(picture.width, picture.height, v);
      SDL_FillRect(surface, nullptr, SDL_MapRGB(f, 0, 0, 0));
    }
    // The palette in the surface's own channel order.
    uint32_t colours[256] = {};
    for (size_t i = 0; i < 256 && i * 3 + 2 < picture.palette.size(); ++i) {
      colours[i] =
          SDL_MapRGB(f, picture.palette[i * 3], picture.palette[i * 3 + 1], picture.palette[i * 3 + 2]);
    }
    SDL_LockSurface(surface);
    auto* pixels = static_cast<uint32_t*>(surface->pixels);
    int pitch = surface->pitch / 4;
    const auto& rows =
        scaler_.Scale(picture.pixels.data(), colours, pixels + static_cast<size_t>(v.y) * pitch + v.x, pitch);
    SDL_UnlockSurface(surface);
    if (fresh) {
      SDL_UpdateWindowSurface(window_);
      return;
    }
    // Only the rows that changed go to the display.
    rects_.clear();
    for (const auto& [first, count] : rows) rects_.push_back(SDL_Rect{v.x, v.y + first, v.width, count});
    if (!rects_.empty())
      SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }

  void PresentWithRenderer(const Picture& picture) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    Viewport v = FitViewport(width, height, picture.width, picture.height, squarePixels_);
    Ensure(source_, sourceSize_, picture.width, picture.height, SDL_TEXTUREACCESS_STREAMING,
           SDL_ScaleModeNearest);
    SDL_UpdateTexture(source_, nullptr, rgb_.data(), picture.width * 4);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect destination{v.x, v.y, v.width, v.height};
    if (v.Exact(picture.width, picture.height)) {
      SDL_RenderCopy(renderer_, source_, nullptr, &destination);
    } else {
      // Whole multiples first, nearest neighbour; then filtered the rest of the way.
      int pw = picture.width * v.prescaleX, ph = picture.height * v.prescaleY;
      Ensure(prescaled_, prescaledSize_, pw, ph, SDL_TEXTUREACCESS_TARGET, SDL_ScaleModeLinear);
      SDL_SetRenderTarget(renderer_, prescaled_);
      SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      SDL_RenderCopy(renderer_, prescaled_, nullptr, &destination);
    }
    SDL_RenderPresent(renderer_);
  }

  struct TextureSize {
    int width = 0, height = 0;
  };
  void Ensure(SDL_Texture*& texture, TextureSize& size, int width, int height, int access,
              SDL_ScaleMode scaleMode) {
    if (texture != nullptr && size.width == width && size.height == height) return;
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, access, width, height);
    SDL_SetTextureScaleMode(texture, scaleMode);
    size = {width, height};
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* source_ = nullptr;
  SDL_Texture* prescaled_ = nullptr;
  TextureSize sourceSize_, prescaledSize_;
  SharpScaler scaler_;
  std::vector<uint32_t> rgb_;
  std::vector<SDL_Rect> rects_;
  Shape size_{320, 240};
  bool fullscreen_ = false;  // asked for at the start
  bool managed_ = true;      // a window manager makes it full screen
  bool covering_ = false;    // else: it covers the screen by itself
  SDL_Rect windowed_{};      // and was here before
  bool squarePixels_ = false;
  int refreshRate_ = 60;
};

std::string ScreenshotName() {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  static int count = 0;
  return std::string("loader-") + stamp + "-" + std::to_string(++count) + ".png";
}

// F12: the current image as --shot writes it, its pixels marked 5:6.
void SaveScreenshot(const Exchange& exchange, const vpc::Machine* finished, BlinkPhase phase) {
  std::string path = ScreenshotName();
  std::string error;
  bool ok = false;
  if (finished != nullptr && finished->VideoMode() != 0x13) {
    Picture text;
    TextPicture(*finished, phase, text);
    // 720 x 400 at 4:3: each dot is 20:27.
    ok = WriteIndexedPng(path, text.width, text.height, text.pixels.data(), text.palette, error, {27, 20});
  } else {
    const uint8_t* screen = finished != nullptr ? finished->Screen() : exchange.screen.data();
    const vpc::DacTable& dac = finished != nullptr ? finished->DacEntries() : exchange.dac;
    ok = WriteScreenPng(path, screen, dac, error, {6, 5});
  }
  if (ok) {
    std::fprintf(stderr, "loader: screenshot saved as %s\n", path.c_str());
  } else {
    std::fprintf(stderr, "loader: %s\n", error.c_str());
  }
}

[[noreturn]] void ClosedDuringTheShow() {
  RemovePartialFiles();
  std::fflush(stdout);
  std::_Exit(255);
}

}  // namespace

std::optional<int> PlayInWindow(const Options& options, std::string& noWindow) {
  Window window;
  if (!window.Open(options, noWindow)) return std::nullopt;
  Session session(options);
  std::string error;
  if (!session.Prepare(error)) {
    std::fprintf(stderr, "loader: %s\n", error.c_str());
    return 2;
  }
  const char* pacing = options.pacing == Pacing::Vga ? "vga" : "host";
  std::string status = std::string("pacing ") + pacing + ", host display " +
                       std::to_string(window.RefreshRate()) + " Hz, " + window.Presenter();
  window.SetTitle("loader - " + status);
  std::fprintf(stderr, "loader: %s\n", status.c_str());

  Exchange exchange;
  ShowSide show(exchange, options.pacing, options.holdImage);
  StandardOutputEcho echo;
  session.AddObserver(&echo);
  session.AddObserver(&show);
  std::optional<int> exitCode;
  std::string runError;
  std::atomic<bool> ended{false};
  show.Start();
  std::thread showThread([&] {
    exitCode = session.Run(runError);
    ended = true;
    exchange.changed.notify_all();
  });

  const auto refresh = std::chrono::nanoseconds(1000000000LL / window.RefreshRate());
  // Wake a little before each refresh, so that a present that waits for the
  // vertical blank does not miss it.
  const auto early = std::chrono::milliseconds(2);
  auto origin = Clock::now();
  uint64_t shown = 0;
  // VGA frames since the program ended, which the text screen blinks by.
  uint64_t frame = 0;
  bool announcedHold = false;
  Picture picture;
  bool redraw = true;
  auto handle = [&](const SDL_Event& e, bool& quitRequested, bool& keyPressed) {
    if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      quitRequested = true;
    } else if (e.type == SDL_WINDOWEVENT) {
      window.Invalidate();
      redraw = true;
    } else if (e.type == SDL_KEYDOWN) {
      const SDL_Keysym& sym = e.key.keysym;
      bool alt = (sym.mod & KMOD_ALT) != 0;
      if (sym.sym == SDLK_F11 || (alt && sym.sym == SDLK_RETURN)) {
        window.ToggleFullscreen();
      } else if (sym.sym == SDLK_F12) {
        std::lock_guard<std::mutex> hold(exchange.lock);
        SaveScreenshot(exchange, ended ? &session.Machine() : nullptr, BlinkPhase::AtFrame(frame));
      } else if ((sym.sym == SDLK_PAUSE || sym.sym == SDLK_c) && (sym.mod & KMOD_CTRL) != 0) {
        // Ctrl+Break, or Ctrl+C standing in for it.
        std::lock_guard<std::mutex> hold(exchange.lock);
        exchange.breakRequested = true;
        exchange.changed.notify_all();
      } else if (auto press = Translate(sym)) {
        keyPressed = true;
        if (auto word = BiosKeyWord(*press)) {
          std::lock_guard<std::mutex> hold(exchange.lock);
          exchange.keys.push_back(*word);
          exchange.changed.notify_all();
        }
      }
    }
  };

  // The show.
  uint64_t tick = 1;  // the host refresh to present at next
  while (!ended) {
    auto next = origin + refresh * tick - early;
    SDL_Event e;
    bool quit = false, key = false;
    for (;;) {
      auto now = Clock::now();
      if (now >= next || ended) break;
      int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count());
      if (SDL_WaitEventTimeout(&e, ms > 0 ? ms : 1)) {
        handle(e, quit, key);
        while (SDL_PollEvent(&e)) handle(e, quit, key);
      }
      if (quit) ClosedDuringTheShow();
    }
    // On to the next refresh; one that went by while we were late is skipped.
    auto refreshes = static_cast<uint64_t>((Clock::now() + early - origin) / refresh);
    tick = std::max(tick + 1, refreshes + 1);
    bool fresh = false;
    {
      std::lock_guard<std::mutex> hold(exchange.lock);
      if (exchange.sequence != shown) {
        GraphicsPicture(exchange.screen.data(), exchange.dac, picture);
        shown = exchange.sequence;
        fresh = true;
      }
    }
    if (fresh || redraw) {
      if (!picture.pixels.empty()) window.Present(picture);
      redraw = false;
      std::lock_guard<std::mutex> hold(exchange.lock);
      exchange.presented = shown;
      exchange.changed.notify_all();
      if (exchange.holding && !announcedHold && exchange.sequence == shown) {
        announcedHold = true;
        std::fprintf(stderr, "loader: holding image %u\n", exchange.image);
      }
    }
  }
  showThread.join();
  if (!exitCode) {
    std::fprintf(stderr, "loader: %s\n", runError.c_str());
    return 1;
  }

  // The end: the final screen stays, like the DOS prompt would, until a key,
  // the window's close or the linger time.
  vpc::Machine& machine = session.Machine();
  std::fprintf(stderr,
               "loader: the program has ended with exit code %d after %u images in %.3f s; "
               "press a key or close the window\n",
               *exitCode, machine.Images(), show.Seconds());
  auto endedAt = Clock::now();
  auto lingerEnd = options.lingerSeconds
                       ? endedAt + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(*options.lingerSeconds))
                       : Clock::time_point::max();
  bool done = options.lingerSeconds && *options.lingerSeconds == 0;
  BlinkPhase lastPhase{false, false};
  while (!done) {
    BlinkPhase phase = BlinkPhase::AtFrame(frame);
    if (redraw || phase != lastPhase) {
      DisplayPicture(machine, phase, picture);
      window.Present(picture);
      lastPhase = phase;
      redraw = false;
    }
    // The text screen's blinking counts the VGA's own frames.
    Clock::time_point next = endedAt + std::chrono::duration_cast<Clock::duration>(ImagePeriod * (frame + 1));
    auto now = Clock::now();
    if (now >= lingerEnd) break;
    auto until = std::min(next, lingerEnd);
    int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count());
    SDL_Event e;
    bool quit = false, key = false;
    if (SDL_WaitEventTimeout(&e, ms > 0 ? ms : 1)) {
      handle(e, quit, key);
      while (SDL_PollEvent(&e)) handle(e, quit, key);
    }
    if (quit || key) break;
    frame = static_cast<uint64_t>((Clock::now() - endedAt) / ImagePeriod);
  }
  std::fputs(session.FinalText().c_str(), stdout);
  return *exitCode;
}

}  // namespace host
