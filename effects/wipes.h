// The opening: full-screen wipes that copy bands of the logo straight into
// the screen, one pass per retrace. A key ends the wipe it falls in.
#pragma once

#include "display/frame.h"

// Each copies from logoFrame, which holds the loaded logo.
void WipeOpen(Frame logoFrame);
void WipeLiftOut(Frame logoFrame);
void WipeDropIn(Frame logoFrame);
void WipeClose(Frame logoFrame);
