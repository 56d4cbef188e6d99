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

// Everything the show keeps from start-up to shut-down. Only the driver
// sees it; each effect and the logo loader are handed what they work on.
// It has static storage, not a place on the stack: the particle grid alone
// is some 30 KB, and the DOS program's one stack shares its 64 KB segment
// with the code and the data.
struct ShowState {
  // The decoded logo, read by every effect once it is loaded.
  Frame logoFrame;
  // The scratch frame in which the main act and the finale compose each image.
  Frame composeFrame;
  // The bouncing glyphs, from start-up to the end of the finale.
  GlyphTable glyphs;
  // The burst of the letter that the main act is at.
  ParticleGrid particleGrid;
};

ShowState show;

void StartUp() {
  SeedFromClock();
  SetGraphicsMode();
  show.logoFrame = AllocateBlock(FrameBytes);
  show.composeFrame = AllocateBlock(FrameBytes);
  FillFrame(show.logoFrame, FrameBytes, 0);
  FillFrame(show.composeFrame, FrameBytes, 0);
  PlaceGlyphs(show.glyphs);
}

// The letters burst one after another under the bouncing glyphs. A waiting
// key ends the whole act at once and is left in the buffer; it is tested
// before letterDone, so a key that comes as a letter completes still counts.
void MainAct() {
  // Set by each step of the letter burst once the letter has no particle left.
  bool letterDone = false;
  for (uint8_t k = 1; k <= 4; ++k) {
    ArmLetter(k, show.particleGrid, show.logoFrame);
    for (;;) {
      BurstStep(k, letterDone, show.particleGrid, show.logoFrame, show.composeFrame);
      BounceStep(show.glyphs, show.logoFrame, show.composeFrame);
      if (KeyWaiting()) return;
      if (letterDone) break;
    }
  }
}

void ShutDown() {
  SetTextMode();
  ReleaseBlock(show.logoFrame, FrameBytes);
  ReleaseBlock(show.composeFrame, FrameBytes);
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
  LoadLogo(show.logoFrame);
  // The opening: each wipe ends early on a key, and all five always run.
  WipeOpen(show.logoFrame);
  WipeLiftOut(show.logoFrame);
  WipeDropIn(show.logoFrame);
  WipeClose(show.logoFrame);
  WipeOpen(show.logoFrame);
  MainAct();
  FadeOut(126, 0, show.glyphs, show.logoFrame, show.composeFrame);
  ShutDown();
  PrintClosingText();
  EndProgram(0);
}

// What a platform's start-up code calls: the run-time first, then the show.
extern "C" void ProgramEntry() {
  StartRunTime();
  RunShow();
}
