// The player's rules, the same in the window, the terminal and the page:
// what a user's action does, given where the run stands. A front end
// translates its own events into an Action (a key word, a break, a pause,
// a move or a step, the rewind held or let go, a speed, a view or capture
// key, a close) and carries out the Reaction; it decides nothing itself.
// The player's own keys and a gamepad's buttons are translated here too,
// so that every front end has the same ones.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/session/seek.h"

namespace host {

struct Action {
  enum class Kind {
    ShowKey,      // a key of the show's keyboard, as its BIOS word
    Break,        // Ctrl+Break, or Ctrl+C standing in for it
    Pause,        // pause, or play on
    Move,         // a step or a seek asked for outright (a button, a timeline)
    View,         // a key that changes how the picture is shown
    Capture,      // a key that saves a picture or records
    Close,        // the window closed, or the user left the player
    Step,         // a gamepad's step, `move`: paused, one image; playing, it pauses
    Rewind,       // the rewind held down, or let go (`held` false)
    Speed,        // `speed` +1 faster, -1 slower, 0 the VGA's own speed
    FastForward,  // fast forward held down, or let go (`held` false)
  };
  Kind kind = Kind::ShowKey;
  uint16_t word = 0;  // ShowKey
  SeekMove move{};    // Move, Step
  bool held = true;   // Rewind, FastForward
  int speed = 0;      // Speed
};

// The speed of the show's virtual time, in halvings or doublings of the
// VGA's 70.086 images a second: -3 (1/8, slow motion) to 3 (8x, fast
// forward). Recordings never see it: they hold each image for its 1/70.086 s.
inline constexpr int SlowestSpeed = -3, FastestSpeed = 3;
// The speed that fast forward held down plays at, at least: 4x.
inline constexpr int HeldFastForwardSpeed = 2;
// "1/8" ... "1x" ... "8x".
std::string SpeedName(int speed);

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
  // Playing backwards while the rewind is held; let go, it is paused.
  bool rewinding = false;
  int speed = 0;  // SlowestSpeed to FastestSpeed
  // While fast forward is held: the speed to go back to when it is let go.
  std::optional<int> speedBeforeFastForward{};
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
    Rewind,        // the show plays backwards from where it is, paused or not
    StopRewind,    // the rewind ends; the show is paused where it came to
    SetSpeed,      // the show's virtual time goes at `speed` from now on
  };
  Kind kind = Kind::Ignore;
  uint16_t word = 0;
  SeekMove move{};
  int speed = 0;  // SetSpeed
  // What the player says of it at once, if anything, in its notice
  // channel; urgent when it must not wait behind any other.
  std::string notice;
  bool urgent = false;
};

Reaction React(const RunState& state, const Action& action);

// The player's own keys, as the BIOS words of a US keyboard, which the
// show is never given, chosen as media and emulator players have them:
// Backspace rewinds while held, [ and ] halve and double the speed, =
// goes back to the VGA's own. The action of a key pressed or let go;
// nothing for a key that is the show's (or a player key let go that only
// acts when pressed).
inline constexpr uint16_t RewindKey = 0x0E08, SlowerKey = 0x1A5B, FasterKey = 0x1B5D, NormalSpeedKey = 0x0D3D;
std::optional<Action> PlayerKeyAction(uint16_t word, bool pressed = true);
// A key pressed, as its BIOS word: the player's own action, else the show's key.
Action KeyAction(uint16_t word);

// A gamepad's controls, by their place on a standard pad (SDL's game
// controller, the browser's standard mapping): the south button (A) is
// the show's key, the space bar; Start pauses; the shoulders and the
// pad's left and right step; the left trigger rewinds and the right one
// fast forwards while held; the pad's up and down double and halve the
// speed.
enum class PadControl {
  South,
  Start,
  LeftShoulder,
  RightShoulder,
  LeftTrigger,
  RightTrigger,
  Up,
  Down,
  Left,
  Right,
};
inline constexpr uint16_t PadShowKey = 0x3920;  // the space bar
std::optional<Action> PadAction(PadControl control, bool pressed);
// A trigger counts as pressed past half its travel and as let go under a
// quarter of it, so that a trigger resting half way does not flicker.
bool TriggerHeld(bool wasHeld, double travel);

// A key held down in a terminal, which tells no key's release: it is held
// while its repeats keep coming. Let go, no repeat comes: it counts as let
// go once none came for longer than a keyboard waits before it repeats a
// key (the first repeat), or than it waits between repeats once they came.
class RepeatedHold {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration FirstRepeatWait = std::chrono::milliseconds(700);
  static constexpr Clock::duration RepeatWait = std::chrono::milliseconds(150);

  // The key came, pressed or repeated.
  void Came(Clock::time_point now);
  // Whether it is still held at now; and until when, with no repeat.
  bool Held(Clock::time_point now) const { return pressed_ && now <= Until(); }
  Clock::time_point Until() const { return last_ + (repeated_ ? RepeatWait : FirstRepeatWait); }
  void LetGo() { pressed_ = false; }

 private:
  bool pressed_ = false;
  bool repeated_ = false;
  Clock::time_point last_{};
};

// A player that carries out its reactions keeps the run's state with it.
class PlayerControls {
 public:
  explicit PlayerControls(std::string_view breakKey) { state_.breakKey = breakKey; }
  // The reaction to the action, and the state it leaves (a pause toggled,
  // a break counted, a rewind begun or ended, a speed).
  Reaction Take(const Action& action);
  void SetPhase(RunState::Phase phase) { state_.phase = phase; }
  // For a front end whose pause is kept outside the player (the page's
  // buttons): the state as it stands there.
  void SetPaused(bool paused) { state_.paused = paused; }
  const RunState& State() const { return state_; }
  bool Paused() const { return state_.paused; }
  bool Rewinding() const { return state_.rewinding; }
  int Speed() const { return state_.speed; }

 private:
  RunState state_;
};

}  // namespace host
