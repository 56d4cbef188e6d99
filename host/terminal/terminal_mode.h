// The terminal the show plays in: raw mode, the alternate screen and a
// hidden cursor while it plays, and all of it put back on every way out,
// signals included, and while the process is stopped.
#pragma once

#include <string>

namespace host {

// Raw mode, no echo, Ctrl+C as a byte of its own, on the alternate screen
// with the cursor hidden; from here on, the signals that end the process
// and crashes restore the terminal and remove partial files first (see
// host/files/termination.h). A stop (SIGTSTP, as kill -TSTP sends it)
// gives the shell its terminal back as it was, and the process continued
// (SIGCONT, as fg or bg sends it) sets it all again, after a stop it could
// not see (SIGSTOP) too, since the shell may have changed the terminal.
void EnterRawMode();
// Puts the terminal back as it was; safe to call more than once.
void RestoreTerminal();

// True once after the terminal was resized, or its screen set again after
// a stop: what it shows must be drawn again.
bool TakeResize();
// True once after the process was continued after a stop: the time it was
// stopped is no time the show was late.
bool TakeContinued();

// Writes all of text to standard output, however the terminal takes it.
void WriteAll(const std::string& text);

}  // namespace host
