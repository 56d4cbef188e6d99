// The show driver: the only place that knows the order of the show, and the
// owner of everything the show keeps while it runs. The program's entry
// (ProgramEntry, declared in pc/pc.h) is defined beside it.
#pragma once

// Runs the whole show and ends the program; never returns.
[[noreturn]] void RunShow();
