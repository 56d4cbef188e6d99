// The terminal the show plays in: raw mode, the alternate screen and a
// hidden cursor while it plays, and all of it put back on every way out,
// signals included.
#pragma once

#include <string>

namespace host {

// Raw mode, no echo, Ctrl+C as a byte of its own, on the alternate screen
// with the cursor hidden; from here on, the signals that end the process
// and crashes restore the terminal and remove partial files first (see
// host/files/termination.h).
void EnterRawMode();
// Puts the terminal back as it was; safe to call more than once.
void RestoreTerminal();

// True once after the terminal was resized.
bool TakeResize();

// Writes all of text to standard output, however the terminal takes it.
void WriteAll(const std::string& text);

}  // namespace host
