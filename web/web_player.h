// The show on a web page: each image drawn on the page's canvas when its
// time comes, keys from the page given to the show through the session, the
// page's pause, steps and seeks, the rewind and the speed, a gamepad's
// buttons, and the closing text screen, blinking cursor and all, until the
// page asks to play again.
//
// What the page hands the player besides its keys comes through the
// program's exports: a key let go (loader_key_released, for the rewind)
// and a gamepad's button or trigger by the browser's standard mapping
// (loader_gamepad_button, loader_gamepad_gone). Each is the player's action
// (host/session/player_controls.h), taken at the next image or, paused,
// when the page wakes the wait.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/picture/display_picture.h"
#include "host/session/player_controls.h"
#include "host/session/session.h"
#include "vpc/machine.h"
#include "web/browser.h"

namespace web {

class WebPlayer : public vpc::MachineObserver {
 public:
  WebPlayer(host::Session& session, uint32_t holdImage, bool squarePixels);

  void OnImage(vpc::Machine& machine, uint32_t image) override;
  void OnKeyWait(vpc::Machine& machine) override;
  // What the program writes to its standard output (a run-time error), for
  // the page to show as a terminal would.
  void OnStandardOutput(std::string_view text) override { output_.append(text); }
  const std::string& Output() const { return output_; }

  // After the program has ended: shows the final screen until the page
  // asks for the show again.
  void ShowFinalScreen(const vpc::Machine& machine);

 private:
  // Waits while paused at the image; true when the session was moved away
  // from it, false when the show plays on.
  bool WaitWhilePaused(vpc::Machine& machine, uint32_t image);
  // Rewinding: waits for the next step back from the image and makes it;
  // true when the session was moved, false when the rewind ended here,
  // paused (or the run did).
  bool Rewind(vpc::Machine& machine, uint32_t image);
  // The timeline's move, if one was asked for, taken by the controls as any
  // other and made when they say so; whether the session was moved.
  bool TimelineMove(vpc::Machine& machine, uint32_t image);
  // Moves the session to the image, unless it is there; whether it moved.
  bool MoveTo(uint32_t target, uint32_t image);
  void TakeKeys(vpc::Machine& machine);
  // The next action the page has for the player: a gamepad's or a key let
  // go, then its keys in turn.
  std::optional<host::Action> NextAction();
  void CarryOut(vpc::Machine& machine, const host::Reaction& reaction);
  // The page shows what the controls hold: paused or rewinding, the speed.
  void ReportControls();
  void ReportRun();
  void Show(const vpc::Machine& machine, host::BlinkPhase phase);

  host::Session& session_;
  host::PlayerControls controls_{"Ctrl+Break"};
  uint32_t hold_;
  bool squarePixels_;
  bool debugging_;
  bool moved_ = false;       // the next image is the one a move went to
  bool soughtLast_ = false;  // and it is the last one
  uint32_t at_ = 0;          // the image last come to
  host::Picture picture_;
  host::Picture shown_;  // the canvas's picture
  std::vector<uint8_t> rgba_;
  std::string output_;
};

}  // namespace web
