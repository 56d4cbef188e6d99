#include "web/web_player.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <utility>

#include "host/keys/bios_keys.h"
#include "host/session/seek.h"
#include "web/browser.h"
#include "web/dom_keys.h"
#include "web/image_crc.h"
#include "web/page_notice.h"
#include "web/page_pacer.h"
#include "web/picture_change.h"

namespace {

// The page's side of the controls (web/page/run_controls.js): its pause,
// which lives in its buttons, and what it says of the run, given the
// controls' state.
// clang-format off
EM_JS(void, page_controls_state, (int paused, int rewinding, const char* speed), {
  RunControls.current.setPlayerState(paused !== 0, rewinding !== 0, UTF8ToString(speed));
});
// clang-format on

// What the page handed over besides its keys, in the order it came.
std::deque<host::Action> pageActions;

// A gamepad's buttons by the browser's standard mapping, and whether each
// is held now (a trigger by its travel).
std::optional<host::PadControl> StandardButton(int button) {
  using P = host::PadControl;
  switch (button) {
    case 0: return P::South;
    case 4: return P::LeftShoulder;
    case 5: return P::RightShoulder;
    case 6: return P::LeftTrigger;
    case 7: return P::RightTrigger;
    case 9: return P::Start;
    case 12: return P::Up;
    case 13: return P::Down;
    case 14: return P::Left;
    case 15: return P::Right;
    default: return std::nullopt;
  }
}
std::map<std::pair<int, int>, bool> padHeld;

host::Pacer::Clock::time_point PageNow() { return web::PageTime(emscripten_get_now()); }

}  // namespace

// A key let go on the page (KeyboardEvent.code): the rewind's ends it.
extern "C" EMSCRIPTEN_KEEPALIVE int loader_key_released(const char* code) {
  std::optional<host::KeyPress> press = web::DomKeyPress(code, {});
  std::optional<uint16_t> word = press ? host::BiosKeyWord(*press) : std::nullopt;
  std::optional<host::Action> action = word ? host::PlayerKeyAction(*word, false) : std::nullopt;
  if (action) pageActions.push_back(*action);
  return action ? 1 : 0;
}

// Gamepad `pad`'s button (by the standard mapping) at its value now, 0 to 1;
// 1 when that made an action, for the page to wake a paused player.
extern "C" EMSCRIPTEN_KEEPALIVE int loader_gamepad_button(int pad, int button, double value) {
  std::optional<host::PadControl> control = StandardButton(button);
  if (!control) return 0;
  bool& held = padHeld[{pad, button}];
  bool now = host::TriggerHeld(held, value);
  if (now == held) return 0;
  held = now;
  std::optional<host::Action> action = host::PadAction(*control, now);
  if (action) pageActions.push_back(*action);
  return action ? 1 : 0;
}

// The gamepad was pulled out: what it held is let go.
extern "C" EMSCRIPTEN_KEEPALIVE int loader_gamepad_gone(int pad) {
  int acted = 0;
  for (int button = 0; button < 17; ++button) {
    auto held = padHeld.find({pad, button});
    if (held == padHeld.end()) continue;
    if (held->second) acted |= loader_gamepad_button(pad, button, 0);
    padHeld.erase(held);
  }
  return acted;
}

namespace web {

WebPlayer::WebPlayer(host::Session& session, uint32_t holdImage, bool squarePixels)
    : session_(session), hold_(holdImage), squarePixels_(squarePixels), debugging_(Debugging()) {
  // A fresh run: what was handed over for the one before is not its, and
  // it plays at the VGA's own speed.
  pageActions.clear();
  SetPageSpeed(0, 0, emscripten_get_now());
  PagePacer().EndRewind();
  ReportRun();
}

void WebPlayer::OnImage(vpc::Machine& machine, uint32_t image) {
  bool landed = moved_;
  if (moved_) {
    // The image a move went to comes at once; the show goes on from it.
    moved_ = false;
    RestartClock(image);
    if (soughtLast_) ReportLastImage(image);
    soughtLast_ = false;
  } else if (!ImageDue(image)) {
    WaitForImage(image);
  }
  ReportImage(image);
  if (debugging_) ReportImageCrcs(image, ImageCrcs(machine));
  bool paused = Paused();
  // An image whose next is due already would be replaced before the
  // browser paints it; the held image is shown whatever comes next.
  if (image == hold_ || landed || paused || !ImageDue(image + 1)) {
    // The images of text mode blink as a VGA's do, counted in refreshes.
    Show(machine, host::BlinkPhase::AtFrame(image));
  }
  if (image == hold_) {
    ReportHolding(image);
    WaitForever();
  }
  at_ = image;
  if ((controls_.Rewinding() || PagePacer().Rewinding()) && Rewind(machine, image)) return;
  paused = Paused();
  if (paused) {
    if (WaitWhilePaused(machine, image)) return;
  } else if (TimelineMove(machine, image)) {
    return;
  }
  // Keys pressed while we waited reach the program's next key test; the
  // rewind among them goes back from this image.
  TakeKeys(machine);
  if (controls_.Rewinding() && !Rewind(machine, image) && Paused()) WaitWhilePaused(machine, image);
}

bool WebPlayer::WaitWhilePaused(vpc::Machine& machine, uint32_t image) {
  for (;;) {
    // Paused, the show takes no keys: some move it, the rest are dropped.
    controls_.SetPaused(true);
    if (TimelineMove(machine, image)) return true;
    while (std::optional<host::Action> action = NextAction()) {
      host::Reaction reaction = controls_.Take(*action);
      if (reaction.kind == host::Reaction::Kind::Move &&
          MoveTo(host::SeekTarget(reaction.move, image), image)) {
        return true;
      }
      CarryOut(machine, reaction);
      // A second break: the show unwinds at its next port or service.
      if (machine.SwitchedOff()) return false;
      // Rewound from here, until it is let go and the show is paused again.
      if (controls_.Rewinding()) {
        if (Rewind(machine, image)) return true;
        if (machine.SwitchedOff()) return false;
      }
    }
    if (!Paused()) {
      RestartClock(image);
      return false;
    }
    WaitForControl();
  }
}

bool WebPlayer::Rewind(vpc::Machine& machine, uint32_t image) {
  PagePacer().RewindAt(image, PageNow());
  for (;;) {
    // The page's own pause ends a rewind as the controls' does.
    if (Paused() && controls_.Rewinding()) CarryOut(machine, controls_.Take({host::Action::Kind::Pause}));
    TimelineMove(machine, image);  // not while rewinding, as the controls say
    while (controls_.Rewinding()) {
      std::optional<host::Action> action = NextAction();
      if (!action) break;
      CarryOut(machine, controls_.Take(*action));
    }
    if (machine.SwitchedOff() || !controls_.Rewinding()) {
      PagePacer().EndRewind();
      return false;
    }
    uint32_t target = PagePacer().RewindTarget(image);
    auto now = PageNow();
    if (target != image && now >= PagePacer().RewindDue(target)) {
      session_.Seek(target);
      moved_ = true;
      return true;
    }
    // The browser's turn until the step is due (at image 1, a while).
    double wait =
        target == image
            ? 50.0
            : std::chrono::duration<double, std::milli>(PagePacer().RewindDue(target) - now).count();
    emscripten_sleep(static_cast<unsigned>(std::max(1.0, wait)));
  }
}

bool WebPlayer::TimelineMove(vpc::Machine& machine, uint32_t image) {
  uint32_t target = TakeSeek();
  if (target == 0) return false;
  host::SeekMove by{host::SeekMove::Kind::By, static_cast<int32_t>(target) - static_cast<int32_t>(image)};
  host::Reaction reaction = controls_.Take({host::Action::Kind::Move, 0, by});
  if (reaction.kind == host::Reaction::Kind::Move)
    return MoveTo(host::SeekTarget(reaction.move, image), image);
  CarryOut(machine, reaction);
  return false;
}

bool WebPlayer::MoveTo(uint32_t target, uint32_t image) {
  if (target == 0 || target == image) return false;
  session_.Seek(target);
  moved_ = true;
  soughtLast_ = target == host::LastImage;
  return true;
}

void WebPlayer::OnKeyWait(vpc::Machine& machine) {
  while (machine.Keyboard().Empty() && !machine.BreakRequested()) {
    WaitForKey();
    TakeKeys(machine);
  }
}

void WebPlayer::ShowFinalScreen(const vpc::Machine& machine) {
  uint32_t frame = machine.Images();
  for (;;) {
    Show(machine, host::BlinkPhase::AtFrame(frame));
    // Nothing changes on the screen until the next blink.
    frame = (frame / 8 + 1) * 8;
    WaitForImage(frame);
    if (PlayAgainRequested()) return;
  }
}

void WebPlayer::TakeKeys(vpc::Machine& machine) {
  controls_.SetPaused(false);
  while (!controls_.Rewinding()) {
    std::optional<host::Action> action = NextAction();
    if (!action) break;
    CarryOut(machine, controls_.Take(*action));
  }
}

// The page's key as the player's action (its pause and moves come from the
// page's own buttons and keys, a gamepad's through the exports above).
std::optional<host::Action> WebPlayer::NextAction() {
  if (!pageActions.empty()) {
    host::Action action = pageActions.front();
    pageActions.pop_front();
    return action;
  }
  while (std::optional<KeyEvent> event = NextKeyEvent()) {
    if (IsBreak(event->code, event->modifiers)) return host::Action{host::Action::Kind::Break};
    std::optional<host::KeyPress> press = DomKeyPress(event->code, event->modifiers);
    std::optional<uint16_t> word = press ? host::BiosKeyWord(*press) : std::nullopt;
    if (word) return host::KeyAction(*word);
  }
  return std::nullopt;
}

void WebPlayer::CarryOut(vpc::Machine& machine, const host::Reaction& reaction) {
  using K = host::Reaction::Kind;
  switch (reaction.kind) {
    case K::GiveKey:
      if (session_.GiveKey(reaction.word)) ReportRun();  // a full buffer drops it
      break;
    case K::RequestBreak:
      machine.RequestBreak();
      ReportRun();  // the break is the run's now, in the address it shares
      // Said at once, so that the show playing on does not look like a hang.
      SayOnPage(reaction.notice);
      break;
    case K::SwitchOff: machine.SwitchOff(); break;
    // The page's pause lives in its buttons: the controls' is handed there.
    case K::TogglePause:
    case K::Rewind:
    case K::StopRewind: ReportControls(); break;
    case K::SetSpeed:
      SetPageSpeed(reaction.speed, at_, emscripten_get_now());
      ReportControls();
      SayOnPage(reaction.notice);
      break;
    default: break;  // moves are made where the pause waits
  }
}

void WebPlayer::ReportControls() {
  const host::RunState& state = controls_.State();
  page_controls_state(state.paused ? 1 : 0, state.rewinding ? 1 : 0, host::SpeedName(state.speed).c_str());
}

void WebPlayer::ReportRun() {
  host::Replay replay = session_.CurrentReplay();
  web::ReportRun(vpc::ClockText(replay.machine.start), replay.keys);
}

void WebPlayer::Show(const vpc::Machine& machine, host::BlinkPhase phase) {
  host::DisplayPicture(machine, phase, picture_);
  // Most images of the logo's stills are the one before them again, and
  // most others change a band of the screen: only that is converted and drawn.
  Rect changed = ChangedRect(shown_, picture_);
  if (changed.Empty()) return;
  std::swap(shown_, picture_);
  rgba_.resize(shown_.pixels.size() * 4);
  for (int y = changed.y; y < changed.y + changed.height; ++y) {
    size_t row = static_cast<size_t>(y) * shown_.width;
    for (size_t i = row + changed.x; i < row + changed.x + changed.width; ++i) {
      const uint8_t* colour = &shown_.palette[shown_.pixels[i] * 3];
      rgba_[i * 4 + 0] = colour[0];
      rgba_[i * 4 + 1] = colour[1];
      rgba_[i * 4 + 2] = colour[2];
      rgba_[i * 4 + 3] = 255;
    }
  }
  ShowPicture(rgba_.data(), shown_.width, shown_.height, changed, squarePixels_);
}

}  // namespace web
