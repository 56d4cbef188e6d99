// The show runs on the main thread; at each image this player takes the
// keys typed since, waits for the image's time and draws it when the
// terminal keeps up.
#include "host/terminal/terminal_player.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "host/keys/terminal_keys.h"
#include "host/session/pacer.h"
#include "host/terminal/ansi_text.h"
#include "host/terminal/chafa_screen.h"
#include "host/terminal/terminal_mode.h"

namespace host {

namespace {

using Clock = Pacer::Clock;

// The bytes typed since the last read; nothing waits for them.
std::string ReadTyped() {
  char buffer[256];
  ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

class PacedTerminal : public vpc::MachineObserver {
 public:
  PacedTerminal(ChafaScreen& screen, uint32_t hold) : screen_(screen), hold_(hold), pacer_(VgaImagePeriod()) {
    pacer_.Start(Clock::now());
  }

  void OnImage(vpc::Machine& machine, uint32_t image) override {
    TakeKeys(machine);
    std::this_thread::sleep_until(pacer_.Due(image));
    if (TakeResize()) screen_.Invalidate();
    Clock::time_point now = Clock::now();
    bool late = pacer_.Late(image, now);
    pacer_.Shown(image, now);
    // An image that comes later than its period is left out: the terminal
    // gets the newest one, and the show does not wait for it.
    if (late && image != hold_) {
      ++dropped_;
      return;
    }
    GraphicsPicture(machine.Screen(), machine.DacEntries(), picture_);
    screen_.Draw(picture_);
    if (image == hold_) {
      held_ = true;
      machine.SwitchOff();
    }
  }

  void OnKeyWait(vpc::Machine& machine) override {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    while (machine.Keyboard().Empty() && !machine.BreakRequested()) {
      ::poll(&in, 1, -1);
      TakeKeys(machine);
    }
  }

  uint32_t Dropped() const { return dropped_; }
  bool Held() const { return held_; }
  const Picture& Shown() const { return picture_; }

 private:
  void TakeKeys(vpc::Machine& machine) {
    std::string typed = ReadTyped();
    if (typed.empty()) return;
    DecodedKeys keys = DecodeTerminalKeys(typed);
    for (uint16_t word : keys.words) machine.Keyboard().Push(word);
    if (!keys.breakPressed) return;
    // The first break is the program's, which ends at its next key taken or
    // line written, as on DOS; a second one ends the run at once.
    if (++breaks_ == 1) {
      machine.RequestBreak();
      // Said at once, so that the show playing on does not look like a hang.
      screen_.SetStatus("break: the program ends at its next key or line; Ctrl+C again ends it now");
    } else {
      machine.SwitchOff();
    }
  }

  ChafaScreen& screen_;
  uint32_t hold_;
  Pacer pacer_;
  Picture picture_;
  uint32_t dropped_ = 0;
  bool held_ = false;
  int breaks_ = 0;
};

// The held image stays, redrawn when the terminal is resized, until q or
// Ctrl+C is typed (or a signal ends the process).
void HoldUntilLeft(ChafaScreen& screen, const Picture& picture) {
  pollfd in{STDIN_FILENO, POLLIN, 0};
  for (;;) {
    ::poll(&in, 1, 200);
    if (TakeResize()) {
      screen.Invalidate();
      screen.Draw(picture);
    }
    std::string typed = ReadTyped();
    if (typed.find_first_of("qQ\x03") != std::string::npos) return;
  }
}

}  // namespace

int PlayInTerminal(Session& session, const Options& options) {
  ChafaScreen screen;
  PacedTerminal paced(screen, options.holdImage);
  // What the program writes to standard output would be lost on the
  // alternate screen: it is printed once the terminal is back.
  struct Held : vpc::MachineObserver {
    void OnStandardOutput(std::string_view text) override { output.append(text); }
    std::string output;
  } held;
  session.AddObserver(held);
  session.AddObserver(paced);
  if (options.verbose) std::fprintf(stderr, "loader: drawing with %s\n", screen.Mode());
  EnterRawMode();
  std::string error;
  std::optional<int> exitCode = session.Run(error);
  if (exitCode && paced.Held()) HoldUntilLeft(screen, paced.Shown());
  RestoreTerminal();
  std::fputs(held.output.c_str(), stdout);
  std::fflush(stdout);
  if (!exitCode) {
    std::fprintf(stderr, "loader: %s\n", error.c_str());
    return 1;
  }
  if (session.Machine().InTextMode() && !session.SwitchedOff()) WriteAll(AnsiText(session.Machine().Text()));
  if (paced.Dropped() > 0) {
    std::fprintf(stderr, "loader: the terminal was too slow for %u of %u images\n", paced.Dropped(),
                 session.Machine().Images());
  }
  return *exitCode;
}

}  // namespace host
