// The opening: full-screen wipes that copy bands of the logo straight into
// the screen, one pass per retrace. A key ends the wipe it falls in.
#pragma once

void WipeOpen();
void WipeLiftOut();
void WipeDropIn();
void WipeClose();
