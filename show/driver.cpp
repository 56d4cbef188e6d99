#include "show/driver.h"

#include "display/display.h"
#include "effects/bounce.h"
#include "effects/burst.h"
#include "effects/fade.h"
#include "effects/wipes.h"
#include "logo/logo.h"
#include "pc/pc.h"
#include "show/runtime.h"

Frame logoFrame;
Frame composeFrame;
bool letterDone;

namespace {

void StartUp() {
  SeedFromClock();
  SetGraphicsMode();
  logoFrame = AllocateBlock(FrameBytes);
  composeFrame = AllocateBlock(FrameBytes);
  FillFrame(logoFrame, FrameBytes, 0);
  FillFrame(composeFrame, FrameBytes, 0);
  PlaceGlyphs();
}

// The letters burst one after another under the bouncing glyphs. A waiting
// key ends the whole act at once and is left in the buffer; it is tested
// before letterDone, so a key that comes as a letter completes still counts.
void MainAct() {
  for (uint8_t k = 1; k <= 4; ++k) {
    ArmLetter(k);
    for (;;) {
      BurstStep(k, letterDone);
      BounceStep();
      if (KeyWaiting()) return;
      if (letterDone) break;
    }
  }
}

void ShutDown() {
  SetTextMode();
  ReleaseBlock(logoFrame, FrameBytes);
  ReleaseBlock(composeFrame, FrameBytes);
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
  StartUp();
  LoadLogo();
  // The opening: each wipe ends early on a key, and all five always run.
  WipeOpen();
  WipeLiftOut();
  WipeDropIn();
  WipeClose();
  WipeOpen();
  MainAct();
  FadeOut(126, 0);
  ShutDown();
  PrintClosingText();
  EndProgram(0);
}

// What a platform's start-up code calls: the run-time first, then the show.
extern "C" void ProgramEntry() {
  StartRunTime();
  RunShow();
}
