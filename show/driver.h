// The show driver: the program's entry and the only place that knows the
// order of the show.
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

// What a platform's start-up code calls: the run-time first, then the show.
[[noreturn]] void ProgramEntry();
