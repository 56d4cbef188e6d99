#include "host/window/window_events.h"

#include "host/keys/sdl_keys.h"

namespace host {

void WindowEvents::WaitUntil(Clock::time_point until) {
  auto now = Clock::now();
  if (window_.ExpireNotice(now)) redraw_ = true;
  int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count());
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, ms > 0 ? ms : 1)) {
    Handle(e);
    while (SDL_PollEvent(&e)) Handle(e);
  }
}

void WindowEvents::Handle(const SDL_Event& e) {
  if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
    return CarryOut(controls_.Take({Action::Kind::Close}), nullptr);
  }
  if (e.type == SDL_WINDOWEVENT) {
    window_.Invalidate();
    redraw_ = true;
    return;
  }
  if (std::vector<Action> pad = gamepads_.Translate(e); !pad.empty()) {
    for (const Action& action : pad) CarryOut(controls_.Take(action), nullptr);
    return;
  }
  if (e.type == SDL_KEYUP) {
    if (std::optional<Action> release = TranslateRelease(e.key.keysym)) {
      CarryOut(controls_.Take(*release), nullptr);
    }
    return;
  }
  if (e.type != SDL_KEYDOWN) return;
  std::optional<Action> action = Translate(e.key.keysym);
  if (!action) return;
  Reaction reaction = controls_.Take(*action);
  if (reaction.kind == Reaction::Kind::SwitchOff) endedByBreak_ = action->kind == Action::Kind::Break;
  CarryOut(reaction, &e.key.keysym);
}

// The window's keys as the player's actions: the view's and the captures'
// keys, the break (Ctrl+Break, or Ctrl+C standing in for it), the pause, and
// the rest as the show's keyboard would give them.
std::optional<Action> WindowEvents::Translate(const SDL_Keysym& sym) const {
  bool alt = (sym.mod & KMOD_ALT) != 0;
  bool control = (sym.mod & KMOD_CTRL) != 0;
  if (sym.sym == SDLK_F11 || (alt && sym.sym == SDLK_RETURN) || sym.sym == SDLK_F8 || sym.sym == SDLK_F9 ||
      sym.sym == SDLK_F10) {
    return Action{Action::Kind::View};
  }
  if (sym.sym == SDLK_F12) return Action{Action::Kind::Capture};
  if (control && (sym.sym == SDLK_PAUSE || sym.sym == SDLK_c)) return Action{Action::Kind::Break};
  if (sym.sym == SDLK_PAUSE) return Action{Action::Kind::Pause};
  std::optional<KeyPress> press = KeyPressFromSdl(sym);
  if (!press) return std::nullopt;
  // A key with no word of the show's keyboard still leaves a closing screen.
  std::optional<uint16_t> word = BiosKeyWord(*press);
  if (!word && controls_.State().phase == RunState::Phase::Show) return std::nullopt;
  // The player's own keys (the rewind, the speed) never reach the show.
  return word ? KeyAction(*word) : Action{Action::Kind::ShowKey, 0};
}

std::optional<Action> WindowEvents::TranslateRelease(const SDL_Keysym& sym) const {
  std::optional<KeyPress> press = KeyPressFromSdl(sym);
  std::optional<uint16_t> word = press ? BiosKeyWord(*press) : std::nullopt;
  return word ? PlayerKeyAction(*word, false) : std::nullopt;
}

void WindowEvents::CarryOut(const Reaction& reaction, const SDL_Keysym* key) {
  using K = Reaction::Kind;
  switch (reaction.kind) {
    case K::Ignore: break;
    case K::GiveKey: mailbox_.PostKey(reaction.word); break;
    case K::Move: mailbox_.PostMove(reaction.move); break;
    case K::RequestBreak: mailbox_.PostBreak(); break;
    case K::TogglePause:
    case K::Rewind:
    case K::StopRewind:
    case K::SetSpeed: mailbox_.Follow(controls_.State()); break;
    case K::SwitchOff: closed_ = true; break;
    case K::Leave: left_ = true; break;
    case K::ChangeView:
      if (key != nullptr) ChangeView(*key);
      break;
    case K::Capture:
      if (key != nullptr) Capture(*key);
      redraw_ = true;  // a view change's message, if one stood, is gone
      break;
  }
  if (!reaction.notice.empty()) {
    // An urgent notice stands before every other until the run is over.
    if (reaction.urgent) {
      window_.StandNotice(Notices::Standing::Break, reaction.notice);
    } else {
      window_.PassNotice(reaction.notice);
    }
    redraw_ = true;
  }
}

void WindowEvents::ChangeView(const SDL_Keysym& sym) {
  if (sym.sym == SDLK_F11 || sym.sym == SDLK_RETURN) return window_.ToggleFullscreen();
  if (sym.sym == SDLK_F8) {
    window_.ToggleLook();
  } else if (sym.sym == SDLK_F9) {
    window_.CycleScaling();
  } else {
    window_.ToggleSquarePixels();
  }
  window_.Invalidate();
  redraw_ = true;
}

// F12 the picture on the screen, Shift+F12 the view as shown, Ctrl+F12 a
// recording started or stopped.
void WindowEvents::Capture(const SDL_Keysym& key) {
  bool playing = controls_.State().phase == RunState::Phase::Show;
  if ((key.mod & KMOD_CTRL) != 0) return capture_.ToggleRecording(playing);
  Picture picture;
  shown_(picture);
  if ((key.mod & KMOD_SHIFT) != 0) return capture_.SaveView(picture);
  capture_.SaveScreenshot(picture);
}

}  // namespace host
