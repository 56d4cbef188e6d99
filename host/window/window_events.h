// The window's events as the window player takes them: each key, gamepad
// button or close is translated into the player's action
// (host/session/player_controls.h) and what the controls answer is carried
// out here: the view's and the captures' keys by the window, keys, moves,
// the pause, the rewind, the speed and the break by the show's mailbox.
#pragma once

#include <SDL.h>

#include <chrono>
#include <functional>
#include <string>

#include "host/picture/display_picture.h"
#include "host/session/player_controls.h"
#include "host/window/image_mailbox.h"
#include "host/window/sdl_window.h"
#include "host/window/window_capture.h"
#include "host/window/window_gamepad.h"

namespace host {

class WindowEvents {
 public:
  using Clock = std::chrono::steady_clock;
  // shown: the picture on the screen now, which the captures take.
  WindowEvents(SdlWindow& window, ImageMailbox& mailbox, WindowCapture& capture,
               std::function<void(Picture&)> shown)
      : window_(window), mailbox_(mailbox), capture_(capture), shown_(std::move(shown)) {}

  // The show plays (its keys go to it as BIOS key words), or the run is
  // over and its held image or closing screen stays until it is left.
  void SetPhase(RunState::Phase phase) { controls_.SetPhase(phase); }
  void ShowPicture(std::function<void(Picture&)> shown) { shown_ = std::move(shown); }

  // Waits until the time for events and handles all that came.
  void WaitUntil(Clock::time_point until);

  // The window was closed, or Ctrl+Break pressed a second time, during
  // the show: the run ends at once.
  bool Closed() const { return closed_; }
  // And by a second break rather than the window's close.
  bool EndedByBreak() const { return endedByBreak_; }
  // The held image or the closing screen was left.
  bool Left() const { return left_ || closed_; }
  // The window's pixels were lost or its size changed: draw it all again.
  bool TakeRedraw() {
    bool redraw = redraw_;
    redraw_ = false;
    return redraw;
  }

 private:
  void Handle(const SDL_Event& event);
  std::optional<Action> Translate(const SDL_Keysym& key) const;
  // A key let go: only the rewind's means anything.
  std::optional<Action> TranslateRelease(const SDL_Keysym& key) const;
  void CarryOut(const Reaction& reaction, const SDL_Keysym* key);
  void ChangeView(const SDL_Keysym& key);
  void Capture(const SDL_Keysym& key);

  SdlWindow& window_;
  ImageMailbox& mailbox_;
  WindowCapture& capture_;
  std::function<void(Picture&)> shown_;
  PlayerControls controls_{"Ctrl+Break"};
  WindowGamepads gamepads_;
  bool closed_ = false;
  bool endedByBreak_ = false;
  bool left_ = false;
  bool redraw_ = true;
};

}  // namespace host
