// The show driver: the only place that knows the order of the show, and the
// owner of everything the show keeps while it runs. The program's entry
// (ProgramEntry, declared in pc/pc.h) is defined beside it.
#pragma once

#include "effects/bounce.h"
#include "effects/burst.h"
#include "show/runtime.h"

// Everything the show keeps from start-up to shut-down. The driver keeps
// one in static storage and hands each effect and the logo loader what it
// works on; it is not a place on the stack: the particle grid alone is
// some 30 KB, and the DOS program's one stack shares its 64 KB segment with
// the code and the data.
struct ShowState {
  // The decoded logo, read by every effect once it is loaded.
  Frame logoFrame{};
  // The scratch frame in which the main act and the finale compose each image.
  Frame composeFrame{};
  // The bouncing glyphs, from start-up to the end of the finale.
  GlyphTable glyphs{};
  // The burst of the letter that the main act is at.
  ParticleGrid particleGrid{};
};

// The show's start-up: the generator seeded from the clock, graphics mode,
// both frames allocated and cleared, the glyphs placed. Tests and
// benchmarks that play the effects one by one start the same way.
void StartUp(ShowState& show);

// Runs the whole show and ends the program; never returns.
[[noreturn]] void RunShow();
