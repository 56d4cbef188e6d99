// The show on a web page: each image drawn on the page's canvas when its
// time comes, keys from the page given to the show through the session, the
// page's pause, steps and seeks, and the closing text screen, blinking
// cursor and all, until the page asks to play again.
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
  // Moves the session to the image, unless it is there; whether it moved.
  bool MoveTo(uint32_t target, uint32_t image);
  void TakeKeys(vpc::Machine& machine);
  host::Reaction Take(const KeyEvent& event);
  void CarryOut(vpc::Machine& machine, const host::Reaction& reaction);
  void ReportRun();
  void Show(const vpc::Machine& machine, host::BlinkPhase phase);

  host::Session& session_;
  host::PlayerControls controls_{"Ctrl+Break"};
  uint32_t hold_;
  bool squarePixels_;
  bool debugging_;
  bool moved_ = false;       // the next image is the one a move went to
  bool soughtLast_ = false;  // and it is the last one
  host::Picture picture_;
  host::Picture shown_;  // the canvas's picture
  std::vector<uint8_t> rgba_;
  std::string output_;
};

}  // namespace web
