#include "host/terminal/terminal_mode.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "host/files/termination.h"

namespace host {

namespace {

// Only what a signal handler may do (write and tcsetattr) is done there.
struct TerminalState {
  termios saved{};
  volatile sig_atomic_t raw = 0;
  volatile sig_atomic_t resized = 0;
};
TerminalState terminal;

// Back from the alternate screen, the cursor where it stood before the
// show, and what is below it cleared: a terminal that has no alternate
// screen (GNU screen's default, tmux's alternate-screen off) drew the
// picture on its only screen, and the closing text then starts where the
// run began, not where the picture ended.
// (ESC 7 saves the cursor, ESC 8 puts it back: \0337 and \0338.)
const char LeaveScreen[] = "\x1b[0m\x1b[?25h\x1b[?1049l\0338\x1b[J";

void OnResize(int) { terminal.resized = 1; }

}  // namespace

void RestoreTerminal() {
  if (!terminal.raw) return;
  ssize_t ignored = ::write(STDOUT_FILENO, LeaveScreen, sizeof LeaveScreen - 1);
  (void)ignored;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &terminal.saved);
  terminal.raw = 0;
}

void EnterRawMode() {
  ::tcgetattr(STDIN_FILENO, &terminal.saved);
  termios raw = terminal.saved;
  // No echo, no line editing, Ctrl+C as a byte of its own.
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | ISIG | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INPCK | ISTRIP | BRKINT));
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  terminal.raw = 1;
  RestoreOnSignals(RestoreTerminal);
  std::signal(SIGWINCH, OnResize);
  std::atexit(RestoreTerminal);
  // The cursor saved, then the alternate screen, no cursor, cleared.
  WriteAll("\0337\x1b[?1049h\x1b[?25l\x1b[2J");
}

bool TakeResize() {
  if (!terminal.resized) return false;
  terminal.resized = 0;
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
