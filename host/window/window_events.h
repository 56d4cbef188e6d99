// The window's events as the window player takes them: the keys it keeps
// for itself (full screen, the view's scaling and pixel shape, screenshots,
// the break, the pause and the moves of a paused show) and the rest, which go to the show while it plays and
// end the closing screen after.
#pragma once

#include <SDL.h>

#include <chrono>
#include <functional>
#include <string>

#include "host/picture/display_picture.h"
#include "host/window/image_mailbox.h"
#include "host/window/sdl_window.h"
#include "host/window/window_capture.h"

namespace host {

class WindowEvents {
 public:
  using Clock = std::chrono::steady_clock;
  // shown: the picture on the screen now, which the captures take.
  WindowEvents(SdlWindow& window, ImageMailbox& mailbox, WindowCapture& capture,
               std::function<void(Picture&)> shown)
      : window_(window), mailbox_(mailbox), capture_(capture), shown_(std::move(shown)) {}

  // While the show plays, other keys go to it as BIOS key words.
  void ForwardKeys(bool on) { forward_ = on; }
  void ShowPicture(std::function<void(Picture&)> shown) { shown_ = std::move(shown); }

  // Waits until the time for events and handles all that came.
  void WaitUntil(Clock::time_point until);

  // The window was closed, or Ctrl+Break pressed a second time.
  bool Closed() const { return closed_; }
  // A key that is not the window's own was pressed (and not forwarded).
  bool KeyPressed() const { return keyPressed_; }
  // The window's pixels were lost or its size changed: draw it all again.
  bool TakeRedraw() {
    bool redraw = redraw_;
    redraw_ = false;
    return redraw;
  }

 private:
  void Handle(const SDL_Event& event);
  void Capture(const SDL_Keysym& key);

  SdlWindow& window_;
  ImageMailbox& mailbox_;
  WindowCapture& capture_;
  std::function<void(Picture&)> shown_;
  bool forward_ = true;
  bool closed_ = false;
  bool keyPressed_ = false;
  int breaks_ = 0;
  bool redraw_ = true;
};

}  // namespace host
