#include "show/driver.h"

#include "display/display.h"
#include "effects/wipes.h"
#include "logo/logo.h"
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
  // The main act and the finale go here.
  ShutDown();
  PrintClosingText();
  EndProgram(0);
}

void ProgramEntry() {
  StartRunTime();
  RunShow();
}
