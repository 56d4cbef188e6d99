#include "host/terminal/terminal_mode.h"

#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "host/files/termination.h"

namespace host {

namespace {

// Only what a signal handler may do (write, tcsetattr, sigaction, raise) is
// done there.
struct TerminalState {
  termios saved{};
  termios raw{};
  volatile sig_atomic_t owned = 0;    // in raw mode, from EnterRawMode to RestoreTerminal
  volatile sig_atomic_t stopped = 0;  // given back for a stop, set again on continuing
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
};
TerminalState terminal;

// The cursor saved, then the alternate screen, no cursor, cleared.
const char EnterScreen[] = "\0337\x1b[?1049h\x1b[?25l\x1b[2J";
// Back from the alternate screen, the cursor where it stood before the
// show, and what is below it cleared: a terminal that has no alternate
// screen (GNU screen's default, tmux's alternate-screen off) drew the
// picture on its only screen, and the closing text then starts where the
// run began, not where the picture ended.
// (ESC 7 saves the cursor, ESC 8 puts it back: \0337 and \0338.)
const char LeaveScreen[] = "\x1b[0m\x1b[?25h\x1b[?1049l\0338\x1b[J";
const char HideCursor[] = "\x1b[?25l";

template <size_t N>
void Send(const char (&text)[N]) {
  ssize_t ignored = ::write(STDOUT_FILENO, text, N - 1);
  (void)ignored;
}

// The terminal as the process found it.
void GiveBack() {
  Send(LeaveScreen);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &terminal.saved);
}

void OnResize(int) { terminal.resized = 1; }

void OnStop(int);

// The signal caught by the handler; the other one waits until it is done.
void Catch(int signal, void (*handler)(int), int waiting) {
  struct sigaction caught {};
  caught.sa_handler = handler;
  caught.sa_flags = SA_RESTART;
  sigemptyset(&caught.sa_mask);
  sigaddset(&caught.sa_mask, waiting);
  ::sigaction(signal, &caught, nullptr);
}

// SIGTSTP caught; a SIGCONT waits until its handler is done.
void CatchStop() { Catch(SIGTSTP, OnStop, SIGCONT); }

// The terminal given back, then stopped as the signal's default would;
// once continued, caught again (SIGCONT's handler, waiting until this
// returns, sets the terminal again).
void OnStop(int) {
  int error = errno;
  if (terminal.owned && !terminal.stopped) {
    GiveBack();
    terminal.stopped = 1;
  }
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(SIGTSTP, &standard, nullptr);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);
  // Continued: the next stop is caught again once this returns.
  ::pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  CatchStop();
  errno = error;
}

// Raw mode again whoever changed it meanwhile, the screen set again after
// a stop that gave it back, and the picture drawn again.
void OnContinue(int) {
  int error = errno;
  if (terminal.owned) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &terminal.raw);
    if (terminal.stopped) {
      Send(EnterScreen);
      terminal.stopped = 0;
    } else {
      Send(HideCursor);
    }
    terminal.resized = 1;
    terminal.continued = 1;
  }
  errno = error;
}

// The stop and the continue are caught, unless the process was started
// with them ignored.
void CatchStops() {
  struct sigaction before {};
  if (::sigaction(SIGTSTP, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) CatchStop();
  Catch(SIGCONT, OnContinue, SIGTSTP);
}

}  // namespace

void RestoreTerminal() {
  // Neither a stop nor a continue comes in between.
  sigset_t stops, before;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTSTP);
  sigaddset(&stops, SIGCONT);
  ::pthread_sigmask(SIG_BLOCK, &stops, &before);
  if (terminal.owned) {
    if (!terminal.stopped) GiveBack();
    terminal.owned = 0;
    terminal.stopped = 0;
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void EnterRawMode() {
  ::tcgetattr(STDIN_FILENO, &terminal.saved);
  termios raw = terminal.saved;
  // No echo, no line editing, Ctrl+C as a byte of its own.
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | ISIG | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INPCK | ISTRIP | BRKINT));
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  terminal.raw = raw;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  terminal.owned = 1;
  RestoreOnSignals(RestoreTerminal);
  std::signal(SIGWINCH, OnResize);
  CatchStops();
  std::atexit(RestoreTerminal);
  WriteAll(EnterScreen);
}

bool TakeResize() {
  if (!terminal.resized) return false;
  terminal.resized = 0;
  return true;
}

bool TakeContinued() {
  if (!terminal.continued) return false;
  terminal.continued = 0;
  return true;
}

void WriteAll(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;
    }
    done += static_cast<size_t>(n);
  }
}

}  // namespace host
