// The show runs on the main thread; at each image this player takes the
// keys typed since, waits for the image's time and draws it when the
// terminal keeps up. Typed p pauses the show at its image, where the keys
// of a paused show move it, and plays on; the last row says where it is.
// Backspace rewinds while its repeats keep coming (a terminal tells no
// key's release: host/session/player_controls.h, RepeatedHold), and the
// speed keys change the pace; the last row says what they changed.
#include "host/terminal/terminal_player.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "host/keys/terminal_keys.h"
#include "host/session/notices.h"
#include "host/session/pacer.h"
#include "host/session/player_controls.h"
#include "host/session/seek.h"
#include "host/terminal/ansi_text.h"
#include "host/terminal/chafa_screen.h"
#include "host/terminal/pause_status.h"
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

// Typed p, the terminal's pause.
bool PauseKey(uint16_t word) { return word == 0x1970 || word == 0x1950; }

class PacedTerminal : public vpc::MachineObserver {
 public:
  PacedTerminal(Session& session, ChafaScreen& screen, uint32_t hold)
      : session_(session), screen_(screen), hold_(hold), pacer_(VgaImagePeriod()) {
    pacer_.Start(Clock::now());
  }

  void OnImage(vpc::Machine& machine, uint32_t image) override {
    // The image a move went to comes at once; the show goes on from it.
    bool playing = !controls_.Paused() && !controls_.Rewinding();
    if (!pacer_.Landed(image, Clock::now()) && playing) TakeKeys(machine);
    std::this_thread::sleep_until(pacer_.Due(image));
    // The time the process was stopped for is no lateness: the show goes
    // on from where it stood.
    if (TakeContinued()) pacer_.GoOnFrom(image, Clock::now());
    at_ = image;
    if (TakeResize()) screen_.Invalidate();
    Clock::time_point now = Clock::now();
    bool late = pacer_.Late(image, now);
    pacer_.Shown(image, now);
    playing = !controls_.Paused() && !controls_.Rewinding();
    // At fast forward most images are run unseen; they are not lost.
    if (pacer_.Passed(image) && image != hold_ && playing) return;
    // An image that comes later than its period is left out: the terminal
    // gets the newest one, and the show does not wait for it.
    if (late && image != hold_ && playing) {
      ++dropped_;
      return;
    }
    GraphicsPicture(machine.Screen(), machine.DacEntries(), picture_);
    screen_.Draw(picture_);
    if (image == hold_) {
      held_ = true;
      machine.SwitchOff();
      return;
    }
    if ((controls_.Rewinding() || pacer_.Rewinding()) && Rewind(machine, image)) return;
    if (controls_.Paused()) {
      WaitWhilePaused(machine, image);
    } else {
      SayNotices();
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
  bool EndedByBreak() const { return endedByBreak_; }
  const Picture& Shown() const { return picture_; }

 private:
  // The show's thread, the terminal's too, waits here at the paused image
  // until p plays on, a move takes the session elsewhere or a second break
  // ends the run.
  void WaitWhilePaused(vpc::Machine& machine, uint32_t image) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    // Said again at each image a move brings; the old one stays while the
    // session seeks.
    screen_.SetStatus(PauseStatus(image, controls_.Speed()));
    for (;;) {
      if (controls_.Rewinding()) {
        if (Rewind(machine, image)) return;
        screen_.SetStatus(PauseStatus(image, controls_.Speed()));
        continue;
      }
      if (!moves_.empty()) {
        uint32_t target = SeekTarget(moves_.front(), image);
        moves_.erase(moves_.begin());
        if (target == image) {
          screen_.SetStatus(PauseStatus(image, controls_.Speed()));  // over a break's line said since
          continue;
        }
        session_.Seek(target);
        pacer_.Moved();
        return;
      }
      if (machine.SwitchedOff()) return;
      if (!controls_.Paused()) {
        // A pending break is still the program's: its line comes back.
        said_ = notices_.First(Clock::now());
        screen_.SetStatus(said_);
        pacer_.GoOnFrom(image, Clock::now());
        return;
      }
      ::poll(&in, 1, 200);
      if (TakeResize()) {
        screen_.Invalidate();
        screen_.Draw(picture_);
      }
      TakeKeys(machine);
    }
  }

  // Rewinding, the show's thread waits here for the next step back, and
  // makes it while Backspace's repeats keep coming; true when the session
  // was moved (or the run ended), false when the rewind ended here, paused.
  bool Rewind(vpc::Machine& machine, uint32_t image) {
    Clock::time_point now = Clock::now();
    if (pacer_.RewindAt(image, now)) screen_.SetStatus("rewinding while Backspace is held; p pauses");
    pollfd in{STDIN_FILENO, POLLIN, 0};
    for (;;) {
      uint32_t target = pacer_.RewindTarget(image);
      Clock::time_point due =
          target == image ? now + std::chrono::milliseconds(200) : pacer_.RewindDue(target);
      auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::min(due, rewindHold_.Until()) - now);
      ::poll(&in, 1, static_cast<int>(std::max<int64_t>(0, wait.count())));
      TakeKeys(machine);
      now = Clock::now();
      if (machine.SwitchedOff()) return true;
      if (controls_.Rewinding() && !rewindHold_.Held(now)) {
        CarryOut(machine, controls_.Take(*PlayerKeyAction(RewindKey, false)));
      }
      if (!controls_.Rewinding()) {
        pacer_.EndRewind();
        rewindHold_.LetGo();
        return false;
      }
      if (TakeResize()) {
        screen_.Invalidate();
        screen_.Draw(picture_);
      }
      if (target != image && now >= pacer_.RewindDue(target)) {
        session_.Seek(target);
        pacer_.Moved();
        return true;
      }
    }
  }

  // What the player says while the show plays: a pending break, or a
  // passing notice (the speed) for its time.
  void SayNotices() {
    std::string first = notices_.First(Clock::now());
    if (first == said_) return;
    said_ = first;
    screen_.SetStatus(said_);
  }

  // The typed keys as the player's actions: p the pause (a terminal seldom
  // passes the Pause key on), the player's own keys (Backspace each time
  // it comes, held or repeated, and the speed's), Ctrl+C the break, the
  // rest the show's keys.
  void TakeKeys(vpc::Machine& machine) {
    std::string typed = ReadTyped();
    if (typed.empty()) return;
    DecodedKeys keys = DecodeTerminalKeys(typed);
    for (uint16_t word : keys.words) {
      if (word == RewindKey) rewindHold_.Came(Clock::now());
      CarryOut(machine, controls_.Take(PauseKey(word) ? Action{Action::Kind::Pause} : KeyAction(word)));
    }
    if (keys.breakPressed) CarryOut(machine, controls_.Take(Action{Action::Kind::Break}));
  }

  void CarryOut(vpc::Machine& machine, const Reaction& reaction) {
    using K = Reaction::Kind;
    switch (reaction.kind) {
      case K::GiveKey: session_.GiveKey(reaction.word); break;  // a full buffer drops it
      case K::Move: moves_.push_back(reaction.move); break;
      case K::TogglePause:  // the controls keep the pause and the rewind
      case K::Rewind:
      case K::StopRewind: break;
      case K::SetSpeed: pacer_.SetSpeed(reaction.speed, at_, Clock::now()); break;
      case K::RequestBreak: machine.RequestBreak(); break;
      case K::SwitchOff:
        endedByBreak_ = true;  // the terminal's only way to end a run at once
        machine.SwitchOff();
        break;
      case K::Leave: machine.SwitchOff(); break;
      case K::Ignore:
      case K::ChangeView:
      case K::Capture: break;
    }
    if (reaction.notice.empty()) return;
    // Paused, the readout comes back with the next move key.
    if (reaction.urgent) {
      notices_.Stand(Notices::Standing::Break, reaction.notice);
    } else {
      notices_.Pass(reaction.notice, Clock::now());
    }
    said_ = reaction.notice;
    screen_.SetStatus(said_);
  }

  Session& session_;
  ChafaScreen& screen_;
  uint32_t hold_;
  Pacer pacer_;
  Picture picture_;
  uint32_t dropped_ = 0;
  bool held_ = false;
  Notices notices_;   // a pending break, the speed said
  std::string said_;  // the status line as set while playing
  PlayerControls controls_{"Ctrl+C"};
  RepeatedHold rewindHold_;  // Backspace held down, by its repeats
  uint32_t at_ = 0;          // the image last come to
  bool endedByBreak_ = false;
  std::vector<SeekMove> moves_;  // asked for while paused, made in turn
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
  ChafaScreen screen(options.terminalColours);
  PacedTerminal paced(session, screen, options.holdImage);
  // What the program writes to standard output would be lost on the
  // alternate screen: it is printed once the terminal is back.
  struct Held : vpc::MachineObserver {
    void OnStandardOutput(std::string_view text) override { output.append(text); }
    std::string output;
  } held;
  session.AddObserver(held);
  session.AddObserver(paced);
  if (options.verbose) std::fprintf(stderr, "loader: drawing with %s\n", screen.Mode().c_str());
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
  if (session.Machine().InTextMode() && !session.SwitchedOff())
    WriteAll(AnsiText(session.Machine().Text(), screen.Drawing().colours));
  if (paced.EndedByBreak()) std::fprintf(stderr, "loader: a second break ended the run\n");
  if (paced.Dropped() > 0) {
    std::fprintf(stderr, "loader: the terminal was too slow for %u of %u images\n", paced.Dropped(),
                 session.Machine().Images());
  }
  return *exitCode;
}

}  // namespace host
