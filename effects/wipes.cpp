// Each pass waits for the retrace, copies, then tests for a key: so every
// wipe draws at least one frame, and a key that ends it is taken once. The
// screen is never cleared; rows a pass does not write keep what they showed.
#include "effects/wipes.h"

#include "display/display.h"
#include "pc/pc.h"
#include "show/runtime.h"

namespace {

constexpr uint16_t Half = FrameBytes / 2;

void CopyToScreen(Frame logoFrame, uint16_t from, uint16_t to, uint16_t count) {
  pc::CopyBytes(logoFrame.segment, from, screen.segment, to, count);
}

bool KeyEndsWipe() {
  if (!KeyWaiting()) return false;
  TakeKey();
  return true;
}

uint16_t Rows(uint16_t i) { return static_cast<uint16_t>(i * FrameWidth); }

}  // namespace

void WipeDropIn(Frame logoFrame) {
  for (uint16_t i = 1; i <= 200; ++i) {
    WaitRetrace();
    uint16_t a = Rows(i);
    CopyToScreen(logoFrame, static_cast<uint16_t>(FrameBytes - a), 0, a);
    if (KeyEndsWipe()) return;
  }
}

void WipeLiftOut(Frame logoFrame) {
  for (uint16_t i = 200; i >= 1; --i) {
    WaitRetrace();
    uint16_t a = Rows(i);
    CopyToScreen(logoFrame, static_cast<uint16_t>(FrameBytes - a), 0, a);
    if (KeyEndsWipe()) return;
  }
}

void WipeClose(Frame logoFrame) {
  for (uint16_t i = 1; i <= 100; ++i) {
    WaitRetrace();
    uint16_t a = Rows(i);
    CopyToScreen(logoFrame, 0, a, static_cast<uint16_t>(Half - a));
    CopyToScreen(logoFrame, static_cast<uint16_t>(Half + a), Half, static_cast<uint16_t>(Half - a));
    if (KeyEndsWipe()) return;
  }
}

void WipeOpen(Frame logoFrame) {
  for (uint16_t i = 1; i <= 100; ++i) {
    WaitRetrace();
    uint16_t a = Rows(i);
    CopyToScreen(logoFrame, 0, static_cast<uint16_t>(Half - a), a);
    CopyToScreen(logoFrame, static_cast<uint16_t>(FrameBytes - a), Half, a);
    if (KeyEndsWipe()) return;
  }
}
