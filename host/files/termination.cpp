/*
 * Installs one handler for the signals that would end the process, and a crash gets it too once a
 * restore function has been given. The handler calls that function if there is one, removes the
 * partial files, then lets the same signal end the process by its default action.
 */
#include "host/files/termination.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "host/files/temporaries.h"

namespace host {

namespace {

const int Terminating[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGPIPE, SIGALRM, SIGUSR1,
                           SIGUSR2, SIGPOLL, SIGPROF, SIGVTALRM, SIGXCPU, SIGXFSZ, SIGPWR};
const int Crashes[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Atomic because the handler may read it in whichever thread the signal lands; null means nothing
// to restore.
std::atomic<void (*)()> restoring{nullptr};

void OnSignal(int signal) {
  if (void (*restore)() = restoring.load()) restore();
  RemovePartialFiles();
  // Then the signal's own end: its default action once the handler returns.
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(signal, &standard, nullptr);
  ::raise(signal);
  // The handler's full mask holds the raised signal pending, so unblocking just this one delivers
  // it with its default action.
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
}

void Handle(int signal) {
  struct sigaction before {};
  if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) return;
  struct sigaction handled {};
  handled.sa_handler = OnSignal;
  // Other signals wait while one is being handled: the clean-up runs once.
  sigfillset(&handled.sa_mask);
  ::sigaction(signal, &handled, nullptr);
}

}  // namespace

void EndCleanlyOnSignals() {
  for (int signal : Terminating) Handle(signal);
}

void RestoreOnSignals(void (*restore)()) {
  // Stored before the handlers go in, so that a signal arriving between the two steps already
  // finds it.
  restoring = restore;
  EndCleanlyOnSignals();
  for (int signal : Crashes) Handle(signal);
}

}  // namespace host
