// How the process ends on a signal: a signal that would end it removes the
// partial files first (and restores what was asked, such as the terminal),
// then ends it as the signal would have. A signal that the process was
// started with ignored (nohup, trap '' INT) stays ignored.
#pragma once

namespace host {

// SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, the user and profiling
// timers' signals, SIGXCPU, SIGXFSZ and the others whose default is to end
// the process.
void EndCleanlyOnSignals();

// Also runs restore (once, safe in a signal handler) before the partial
// files are removed, on those signals and on a crash (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT).
void RestoreOnSignals(void (*restore)());

}  // namespace host
