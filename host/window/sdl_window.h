// The desktop window: opened at the largest whole scale that fits the
// screen (or the one asked for, as far as it fits), never made smaller than
// the picture at scale 1 (320 x 240, or 320 x 200 with square pixels), full
// screen on request with or without a window manager, and the presenter
// that draws into it. Its title is the program's name and the player's
// first notice; its icon the logo's letters.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "host/cli/options.h"
#include "host/session/notices.h"
#include "host/window/presenter.h"

struct SDL_Window;

namespace host {

class SdlWindow {
 public:
  SdlWindow() = default;
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // False, with the reason, when there is no display to open a window on.
  bool Open(const Options& options, std::string& error);

  // With the overlay given and, below it, a view change's message while
  // it stands.
  void Present(const Picture& picture, const OverlayText& overlay = {});
  void Invalidate() { presenter_->Invalidate(); }
  const char* PresenterName() const { return presenter_->Name(); }
  int RefreshRate() const { return refreshRate_; }
  void ToggleFullscreen();

  // The notice channel: its first line goes after the name in the title,
  // and its lines are drawn over the picture below the pause's overlay
  // wherever the title cannot be seen or the overlay stands (in full
  // screen, while paused); a view change's own notice is drawn over the
  // picture always, as it is about the picture.
  using Clock = std::chrono::steady_clock;
  void PassNotice(const std::string& notice);
  void StandNotice(Notices::Standing place, const std::string& notice);
  // After a passing notice's time: the title without it; true when the
  // picture's lines changed with it, for the picture to be drawn again.
  bool ExpireNotice(Clock::time_point now = Clock::now());
  // The view's keys: the next scaling, 4:3 or square pixels. Each says what
  // it changed to for a few seconds, in the title and over the picture.
  void CycleScaling();
  void ToggleSquarePixels();
  void ToggleLook();
  // The view as drawn: without the look where the presenter cannot draw it.
  View ShownView() const;
  // The window's size in pixels, as its picture is drawn.
  void OutputSize(int& width, int& height) const;

 private:
  bool Create(std::string& error);
  void SetFullscreen(bool on);
  void Destroy();
  void ShowTitle();
  void FlashView(const std::string& message);
  bool Fullscreen() const;
  // The notices' lines drawn over the picture now.
  std::vector<std::string> NoticeLines(bool paused) const;
  void SayLookNeedsAGpu();

  SDL_Window* window_ = nullptr;
  Notices notices_;
  std::vector<std::string> drawnNotices_;  // as last drawn over the picture
  std::string title_;
  bool passingIsView_ = false;  // the passing notice is a view change's
  bool paused_ = false;         // the picture was last drawn with the pause's overlay
  View view_;
  std::unique_ptr<Presenter> presenter_;
  int width_ = 320, height_ = 240;
  bool fullscreen_ = false;  // asked for at the start
  bool managed_ = true;      // a window manager makes it full screen
  bool covering_ = false;    // else: it covers the screen by itself
  int windowedX_ = 0, windowedY_ = 0, windowedWidth_ = 0, windowedHeight_ = 0;  // and was here before
  int refreshRate_ = 60;
};

}  // namespace host
