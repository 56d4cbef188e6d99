#include "web/web_player.h"

#include "host/keys/bios_keys.h"
#include "web/browser.h"
#include "web/dom_keys.h"

namespace web {

void WebPlayer::OnImage(vpc::Machine& machine, uint32_t image) {
  if (!ImageDue(image)) WaitForImage(image);
  ReportImage(image);
  // An image whose next is due already would be replaced before the
  // browser paints it; the held image is shown whatever comes next.
  if (image == hold_ || !ImageDue(image + 1)) {
    // The images of text mode blink as a VGA's do, counted in refreshes.
    Show(machine, host::BlinkPhase::AtFrame(image));
  }
  if (image == hold_) {
    ReportHolding(image);
    WaitForever();
  }
  // Keys pressed while we waited reach the program's next key test.
  TakeKeys(machine);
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
  while (std::optional<KeyEvent> event = NextKeyEvent()) {
    if (IsBreak(event->code, event->modifiers)) {
      machine.RequestBreak();
      continue;
    }
    std::optional<host::KeyPress> press = DomKeyPress(event->code, event->modifiers);
    if (!press) continue;
    std::optional<uint16_t> word = host::BiosKeyWord(*press);
    if (!word) continue;
    if (machine.Keyboard().Push(*word)) ReportKey(machine.Images(), *word);  // a full buffer drops it
  }
}

void WebPlayer::Show(const vpc::Machine& machine, host::BlinkPhase phase) {
  host::DisplayPicture(machine, phase, picture_);
  // Most images of the logo's stills are the one before them again.
  if (picture_.width == shown_.width && picture_.pixels == shown_.pixels &&
      picture_.palette == shown_.palette) {
    return;
  }
  shown_ = picture_;
  size_t count = picture_.pixels.size();
  rgba_.resize(count * 4);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* colour = &picture_.palette[picture_.pixels[i] * 3];
    rgba_[i * 4 + 0] = colour[0];
    rgba_[i * 4 + 1] = colour[1];
    rgba_[i * 4 + 2] = colour[2];
    rgba_[i * 4 + 3] = 255;
  }
  ShowPicture(rgba_.data(), picture_.width, picture_.height, squarePixels_);
}

}  // namespace web
