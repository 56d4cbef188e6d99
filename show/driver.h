// The show driver: the only place that knows the order of the show. The
// program's entry (ProgramEntry, declared in pc/pc.h) is defined beside it.
#pragma once

#include "display/frame.h"

// The decoded logo, read by every effect once it is loaded.
extern Frame logoFrame;
// The scratch frame in which the main act and the finale compose each image.
extern Frame composeFrame;
// Set by each step of the letter burst once the letter has no particle left.
extern bool letterDone;

// Runs the whole show and ends the program; never returns.
[[noreturn]] void RunShow();
