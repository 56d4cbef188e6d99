// The player's rules, the same in the window, the terminal and the page:
// what a user's action does, given where the run stands. A front end
// translates its own events into an Action (a key word, a break, a pause,
// a move, a view or capture key, a close) and carries out the Reaction;
// it decides nothing itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/session/seek.h"

namespace host {

struct Action {
  enum class Kind {
    ShowKey,  // a key of the show's keyboard, as its BIOS word
    Break,    // Ctrl+Break, or Ctrl+C standing in for it
    Pause,    // pause, or play on
    Move,     // a step or a seek asked for outright (a button, a timeline)
    View,     // a key that changes how the picture is shown
    Capture,  // a key that saves a picture or records
    Close,    // the window closed, or the user left the player
  };
  Kind kind = Kind::ShowKey;
  uint16_t word = 0;  // ShowKey
  SeekMove move{};    // Move
};

// Where the run stands when the action comes.
struct RunState {
  enum class Phase {
    Show,     // the show is running (paused or not)
    Held,     // the run ended at a held image, still shown
    Closing,  // the run ended: its closing screen is shown
  };
  Phase phase = Phase::Show;
  bool paused = false;
  int breaks = 0;  // breaks taken in this run so far
  // The front end's name for its break key, for what the player says.
  std::string_view breakKey = "Ctrl+Break";
};

struct Reaction {
  enum class Kind {
    Ignore,        // nothing happens
    GiveKey,       // the word goes to the show's keyboard
    Move,          // the paused show moves: `move`
    TogglePause,   // paused, or playing on
    RequestBreak,  // the program's break: it ends at its next key or line
    SwitchOff,     // the run ends at once
    ChangeView,    // the front end changes its view; the show never sees it
    Capture,       // the front end saves or records what it shows
    Leave,         // the player is left (a key at the end, a close)
  };
  Kind kind = Kind::Ignore;
  uint16_t word = 0;
  SeekMove move{};
  // What the player says of it at once, if anything, in its notice
  // channel; urgent when it must not wait behind any other.
  std::string notice;
  bool urgent = false;
};

Reaction React(const RunState& state, const Action& action);

// A player that carries out its reactions keeps the run's state with it.
class PlayerControls {
 public:
  explicit PlayerControls(std::string_view breakKey) { state_.breakKey = breakKey; }
  // The reaction to the action, and the state it leaves (a pause toggled,
  // a break counted).
  Reaction Take(const Action& action);
  void SetPhase(RunState::Phase phase) { state_.phase = phase; }
  // For a front end whose pause is kept outside the player (the page's
  // buttons): the state as it stands there.
  void SetPaused(bool paused) { state_.paused = paused; }
  const RunState& State() const { return state_; }
  bool Paused() const { return state_.paused; }

 private:
  RunState state_;
};

}  // namespace host
