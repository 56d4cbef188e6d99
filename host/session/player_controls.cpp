#include "host/session/player_controls.h"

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

Reaction DuringTheShow(const RunState& state, const Action& action) {
  using K = Reaction::Kind;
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
    case Action::Kind::Move: return Of(K::Ignore);
  }
  return Of(K::Ignore);
}

}  // namespace

Reaction React(const RunState& state, const Action& action) {
  return state.phase == RunState::Phase::Show ? DuringTheShow(state, action) : AfterTheShow(state, action);
}

Reaction PlayerControls::Take(const Action& action) {
  Reaction reaction = React(state_, action);
  if (reaction.kind == Reaction::Kind::TogglePause) state_.paused = !state_.paused;
  if (reaction.kind == Reaction::Kind::RequestBreak) ++state_.breaks;
  return reaction;
}

}  // namespace host
