// The show on a web page: each image drawn on the page's canvas when its
// time comes, keys from the page into the BIOS buffer, and the closing text
// screen, blinking cursor and all, until the page asks to play again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/picture/display_picture.h"
#include "vpc/machine.h"

namespace web {

class WebPlayer : public vpc::MachineObserver {
 public:
  WebPlayer(uint32_t holdImage, bool squarePixels) : hold_(holdImage), squarePixels_(squarePixels) {}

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
  void TakeKeys(vpc::Machine& machine);
  void Show(const vpc::Machine& machine, host::BlinkPhase phase);

  uint32_t hold_;
  bool squarePixels_;
  host::Picture picture_;
  host::Picture shown_;  // the canvas's picture
  std::vector<uint8_t> rgba_;
  std::string output_;
};

}  // namespace web
