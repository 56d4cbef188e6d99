#include "web/web_player.h"

#include <utility>

#include "host/keys/bios_keys.h"
#include "host/session/seek.h"
#include "web/browser.h"
#include "web/dom_keys.h"
#include "web/image_crc.h"
#include "web/page_notice.h"
#include "web/picture_change.h"

namespace web {

WebPlayer::WebPlayer(host::Session& session, uint32_t holdImage, bool squarePixels)
    : session_(session), hold_(holdImage), squarePixels_(squarePixels), debugging_(Debugging()) {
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
  if (paused) {
    if (WaitWhilePaused(machine, image)) return;
  } else if (MoveTo(TakeSeek(), image)) {
    return;
  }
  // Keys pressed while we waited reach the program's next key test.
  TakeKeys(machine);
}

bool WebPlayer::WaitWhilePaused(vpc::Machine& machine, uint32_t image) {
  for (;;) {
    if (MoveTo(TakeSeek(), image)) return true;
    // Paused, the show takes no keys: some move it, the rest are dropped.
    controls_.SetPaused(true);
    while (std::optional<KeyEvent> event = NextKeyEvent()) {
      host::Reaction reaction = Take(*event);
      if (reaction.kind == host::Reaction::Kind::Move &&
          MoveTo(host::SeekTarget(reaction.move, image), image)) {
        return true;
      }
      CarryOut(machine, reaction);
      // A second break: the show unwinds at its next port or service.
      if (machine.SwitchedOff()) return false;
    }
    if (!Paused()) {
      RestartClock(image);
      return false;
    }
    WaitForControl();
  }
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
  while (std::optional<KeyEvent> event = NextKeyEvent()) CarryOut(machine, Take(*event));
}

// The page's key as the player's action (its pause and moves come from the
// page's own buttons and keys), and what the controls make of it.
host::Reaction WebPlayer::Take(const KeyEvent& event) {
  if (IsBreak(event.code, event.modifiers)) return controls_.Take({host::Action::Kind::Break});
  std::optional<host::KeyPress> press = DomKeyPress(event.code, event.modifiers);
  std::optional<uint16_t> word = press ? host::BiosKeyWord(*press) : std::nullopt;
  if (!word) return host::Reaction{};
  return controls_.Take({host::Action::Kind::ShowKey, *word});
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
    default: break;  // the page's own keys never come here
  }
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
