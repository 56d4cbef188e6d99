#include "host/session/player_controls.h"

#include <algorithm>

namespace host {

namespace {

Reaction Of(Reaction::Kind kind) {
  Reaction reaction;
  reaction.kind = kind;
  return reaction;
}

Reaction Give(uint16_t word) {
  Reaction reaction = Of(Reaction::Kind::GiveKey);
  reaction.word = word;
  return reaction;
}

Reaction Make(const SeekMove& move) {
  Reaction reaction = Of(Reaction::Kind::Move);
  reaction.move = move;
  return reaction;
}

// The show's virtual time at another speed, and what the player says of it.
Reaction Speed(int speed, const char* limit) {
  Reaction r = Of(Reaction::Kind::SetSpeed);
  r.speed = speed;
  r.notice = "speed " + SpeedName(speed);
  if (speed < 0) r.notice += ": slow motion";
  if (speed > 0) r.notice += ": fast forward";
  if (speed == 0) r.notice += ": the VGA's own";
  if (limit != nullptr) r.notice += std::string(", ") + limit;
  return r;
}

Reaction SpeedChange(const RunState& state, int step) {
  if (step == 0) return Speed(0, nullptr);
  int speed = std::clamp(state.speed + step, SlowestSpeed, FastestSpeed);
  const char* limit = nullptr;
  if (speed == state.speed) limit = step < 0 ? "the slowest" : "the fastest";
  return Speed(speed, limit);
}

Reaction FastForwardHeld(const RunState& state, bool held) {
  if (held == state.speedBeforeFastForward.has_value()) return Of(Reaction::Kind::Ignore);
  return held ? Speed(std::max(state.speed, HeldFastForwardSpeed), nullptr)
              : Speed(*state.speedBeforeFastForward, nullptr);
}

// Rewinding, the show is neither played nor paused: the rewind's end (let
// go, the pause, a step) pauses it where it came to, and no key reaches it.
// Nothing for the actions taken as at any time.
std::optional<Reaction> WhileRewinding(const RunState& state, const Action& action) {
  using K = Reaction::Kind;
  switch (action.kind) {
    case Action::Kind::Rewind: return Of(action.held ? K::Ignore : K::StopRewind);
    case Action::Kind::Pause:
    case Action::Kind::Step: return Of(K::StopRewind);
    case Action::Kind::ShowKey:
    case Action::Kind::Move: return Of(K::Ignore);
    case Action::Kind::Speed: return SpeedChange(state, action.speed);
    case Action::Kind::FastForward: return FastForwardHeld(state, action.held);
    case Action::Kind::Break:
    case Action::Kind::View:
    case Action::Kind::Capture:
    case Action::Kind::Close: return std::nullopt;
  }
  return std::nullopt;
}

Reaction DuringTheShow(const RunState& state, const Action& action) {
  using K = Reaction::Kind;
  if (state.rewinding) {
    if (std::optional<Reaction> r = WhileRewinding(state, action)) return *r;
  }
  switch (action.kind) {
    case Action::Kind::ShowKey: {
      if (!state.paused) return Give(action.word);
      // Paused, the show takes no keys: some move it, the rest are dropped.
      std::optional<SeekMove> move = PausedKeyMove(action.word);
      return move ? Make(*move) : Of(K::Ignore);
    }
    case Action::Kind::Break: {
      // The first break is the program's, which ends at its next key taken
      // or line written, as on DOS; a second one does not wait for that.
      if (state.breaks > 0) return Of(K::SwitchOff);
      Reaction r = Of(K::RequestBreak);
      // Said at once, so that the show playing on does not look like a hang.
      r.notice = "break: the program ends at its next key or line; " + std::string(state.breakKey) +
                 " again ends it now";
      r.urgent = true;
      return r;
    }
    // As on a PC, where the BIOS itself holds the machine: no key for the show.
    case Action::Kind::Pause: return Of(K::TogglePause);
    case Action::Kind::Move: return Make(action.move);
    case Action::Kind::View: return Of(K::ChangeView);
    case Action::Kind::Capture: return Of(K::Capture);
    case Action::Kind::Close: return Of(K::SwitchOff);
    // Paused, a step moves; playing, it stops the show at its image first,
    // as an emulator's frame advance does.
    case Action::Kind::Step: return state.paused ? Make(action.move) : Of(K::TogglePause);
    case Action::Kind::Rewind: return Of(action.held ? K::Rewind : K::Ignore);
    case Action::Kind::Speed: return SpeedChange(state, action.speed);
    case Action::Kind::FastForward: return FastForwardHeld(state, action.held);
  }
  return Of(K::Ignore);
}

// The run has ended: its last picture stays until the user leaves it.
Reaction AfterTheShow(const RunState& state, const Action& action) {
  using K = Reaction::Kind;
  switch (action.kind) {
    // A held image is left on purpose only; the closing screen with any key.
    case Action::Kind::ShowKey: return Of(state.phase == RunState::Phase::Closing ? K::Leave : K::Ignore);
    case Action::Kind::Break:
    case Action::Kind::Close: return Of(K::Leave);
    case Action::Kind::View: return Of(K::ChangeView);
    case Action::Kind::Capture: return Of(K::Capture);
    case Action::Kind::Pause:
    case Action::Kind::Move:
    case Action::Kind::Step:
    case Action::Kind::Rewind:
    case Action::Kind::Speed:
    case Action::Kind::FastForward: return Of(K::Ignore);
  }
  return Of(K::Ignore);
}

Action StepBy(int32_t images) { return Action{Action::Kind::Step, 0, SeekMove{SeekMove::Kind::By, images}}; }

Action Held(Action::Kind kind, bool held) {
  Action action{kind};
  action.held = held;
  return action;
}

Action SpeedBy(int step) {
  Action action{Action::Kind::Speed};
  action.speed = step;
  return action;
}

}  // namespace

std::string SpeedName(int speed) {
  if (speed < 0) return "1/" + std::to_string(1 << -speed);
  return std::to_string(1 << speed) + "x";
}

std::optional<Action> PlayerKeyAction(uint16_t word, bool pressed) {
  if (word == RewindKey) return Held(Action::Kind::Rewind, pressed);
  if (!pressed) return std::nullopt;
  switch (word) {
    case SlowerKey: return SpeedBy(-1);
    case FasterKey: return SpeedBy(1);
    case NormalSpeedKey: return SpeedBy(0);
    default: return std::nullopt;
  }
}

Action KeyAction(uint16_t word) {
  return PlayerKeyAction(word).value_or(Action{Action::Kind::ShowKey, word});
}

std::optional<Action> PadAction(PadControl control, bool pressed) {
  switch (control) {
    case PadControl::LeftTrigger: return Held(Action::Kind::Rewind, pressed);
    case PadControl::RightTrigger: return Held(Action::Kind::FastForward, pressed);
    default: break;
  }
  if (!pressed) return std::nullopt;
  switch (control) {
    case PadControl::South: return Action{Action::Kind::ShowKey, PadShowKey};
    case PadControl::Start: return Action{Action::Kind::Pause};
    case PadControl::LeftShoulder:
    case PadControl::Left: return StepBy(-1);
    case PadControl::RightShoulder:
    case PadControl::Right: return StepBy(1);
    case PadControl::Up: return SpeedBy(1);
    case PadControl::Down: return SpeedBy(-1);
    default: return std::nullopt;
  }
}

bool TriggerHeld(bool wasHeld, double travel) { return wasHeld ? travel >= 0.25 : travel > 0.5; }

void RepeatedHold::Came(Clock::time_point now) {
  repeated_ = pressed_ && now <= Until();
  pressed_ = true;
  last_ = now;
}

Reaction React(const RunState& state, const Action& action) {
  return state.phase == RunState::Phase::Show ? DuringTheShow(state, action) : AfterTheShow(state, action);
}

Reaction PlayerControls::Take(const Action& action) {
  Reaction reaction = React(state_, action);
  using K = Reaction::Kind;
  switch (reaction.kind) {
    case K::TogglePause: state_.paused = !state_.paused; break;
    case K::RequestBreak: ++state_.breaks; break;
    case K::Rewind:
      state_.rewinding = true;
      state_.paused = false;
      break;
    case K::StopRewind:
      state_.rewinding = false;
      state_.paused = true;
      break;
    case K::SetSpeed:
      // Fast forward let go goes back to the speed from before it; any
      // other change of speed is the one to keep.
      if (action.kind == Action::Kind::FastForward && action.held) {
        state_.speedBeforeFastForward = state_.speed;
      } else {
        state_.speedBeforeFastForward.reset();
      }
      state_.speed = reaction.speed;
      break;
    default: break;
  }
  return reaction;
}

}  // namespace host
