#include "host/window/window_events.h"

#include "host/keys/sdl_keys.h"
#include "host/session/seek.h"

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
    closed_ = true;
    return;
  }
  if (e.type == SDL_WINDOWEVENT) {
    window_.Invalidate();
    redraw_ = true;
    return;
  }
  if (e.type != SDL_KEYDOWN) return;
  const SDL_Keysym& sym = e.key.keysym;
  bool alt = (sym.mod & KMOD_ALT) != 0;
  bool control = (sym.mod & KMOD_CTRL) != 0;
  if (sym.sym == SDLK_F11 || (alt && sym.sym == SDLK_RETURN)) {
    window_.ToggleFullscreen();
  } else if (sym.sym == SDLK_F8 || sym.sym == SDLK_F9 || sym.sym == SDLK_F10) {
    if (sym.sym == SDLK_F8) {
      window_.ToggleLook();
    } else if (sym.sym == SDLK_F9) {
      window_.CycleScaling();
    } else {
      window_.ToggleSquarePixels();
    }
    window_.Invalidate();
    redraw_ = true;
  } else if (sym.sym == SDLK_F12) {
    Capture(sym);
    redraw_ = true;  // a view change's message, if one stood, is gone
  } else if (control && (sym.sym == SDLK_PAUSE || sym.sym == SDLK_c)) {
    // Ctrl+Break, or Ctrl+C standing in for it. The first is the program's,
    // which ends at its next key taken or line written, as on DOS; a second
    // one does not wait for that.
    if (++breaks_ == 1) {
      mailbox_.PostBreak();
      // Said at once, so that the show playing on does not look like a hang.
      if (forward_) {
        window_.SetNotice("break: the program ends at its next key or line; Ctrl+Break again ends it now");
      }
    } else {
      closed_ = true;
    }
  } else if (sym.sym == SDLK_PAUSE) {
    // As on a PC, where the BIOS itself holds the machine: no key for the show.
    if (forward_) mailbox_.TogglePause();
  } else if (auto press = KeyPressFromSdl(sym)) {
    if (!forward_) {
      keyPressed_ = true;
    } else if (auto word = BiosKeyWord(*press)) {
      // Paused, the show takes no keys: some move it, the rest are dropped.
      if (!mailbox_.Paused()) {
        mailbox_.PostKey(*word);
      } else if (std::optional<SeekMove> move = PausedKeyMove(*word)) {
        mailbox_.PostMove(*move);
      }
    }
  }
}

// F12 the picture on the screen, Shift+F12 the view as shown, Ctrl+F12 a
// recording started or stopped.
void WindowEvents::Capture(const SDL_Keysym& key) {
  if ((key.mod & KMOD_CTRL) != 0) return capture_.ToggleRecording(forward_);
  Picture picture;
  shown_(picture);
  if ((key.mod & KMOD_SHIFT) != 0) return capture_.SaveView(picture);
  capture_.SaveScreenshot(picture);
}

}  // namespace host
