#include "show/driver.h"

#include "display/display.h"
#include "effects/bounce.h"
#include "effects/burst.h"
#include "effects/fade.h"
#include "effects/wipes.h"
#include "logo/logo.h"
#include "pc/pc.h"
#include "show/runtime.h"

namespace {

// The show's one state, in static storage (see ShowState).
ShowState theShow;

}  // namespace

void StartUp(ShowState& show) {
  SeedFromClock();
  SetGraphicsMode();
  show.logoFrame = AllocateBlock(FrameBytes);
  show.composeFrame = AllocateBlock(FrameBytes);
  FillFrame(show.logoFrame, FrameBytes, 0);
  FillFrame(show.composeFrame, FrameBytes, 0);
  PlaceGlyphs(show.glyphs);
}

namespace {

// The letters burst one after another under the bouncing glyphs. A waiting
// key ends the whole act at once and is left in the buffer; it is tested
// before letterDone, so a key that comes as a letter completes still counts.
void MainAct() {
  // Set by each step of the letter burst once the letter has no particle left.
  bool letterDone = false;
  for (uint8_t k = 1; k <= 4; ++k) {
    ArmLetter(k, theShow.particleGrid, theShow.logoFrame);
    for (;;) {
      BurstStep(k, letterDone, theShow.particleGrid, theShow.logoFrame, theShow.composeFrame);
      BounceStep(theShow.glyphs, theShow.logoFrame, theShow.composeFrame);
      if (KeyWaiting()) return;
      if (letterDone) break;
    }
  }
}

void ShutDown() {
  SetTextMode();
  ReleaseBlock(theShow.logoFrame, FrameBytes);
  ReleaseBlock(theShow.composeFrame, FrameBytes);
}

void PrintClosingText() {
  WriteConsoleLine("The TAVISK Loader");
  WriteConsoleLine("Loader Graphics By Pelloran [TAVISK]");
  WriteConsoleLine("Loader Code By Vexmire [TAVISK]");
  WriteConsoleLine("");
  WriteConsoleLine("I Know it's not my best work.. but hey for 2 days of coding.. It' not bad :)");
  WriteConsoleLine("Enjoy your stay in DOS");
}

}  // namespace

void RunShow() {
  StartUp(theShow);
  LoadLogo(theShow.logoFrame);
  // The opening: each wipe ends early on a key, and all five always run.
  WipeOpen(theShow.logoFrame);
  WipeLiftOut(theShow.logoFrame);
  WipeDropIn(theShow.logoFrame);
  WipeClose(theShow.logoFrame);
  WipeOpen(theShow.logoFrame);
  MainAct();
  FadeOut(126, 0, theShow.glyphs, theShow.logoFrame, theShow.composeFrame);
  ShutDown();
  PrintClosingText();
  EndProgram(0);
}

// What a platform's start-up code calls: the run-time first, then the show.
extern "C" void ProgramEntry() {
  StartRunTime();
  RunShow();
}
