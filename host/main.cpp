// loader: plays the show on a virtual PC.
#include <cstdio>
#include <string>
#include <vector>

#include "host/atomic_file.h"
#include "host/options.h"
#include "host/session.h"
#include "host/standard_output.h"
#include "host/terminal_player.h"
#include "host/window_player.h"

namespace {

// Exit status for bad options, for --terminal without a terminal, and for a session that cannot be
// prepared; RunFailed is for a run that yields no exit code.
constexpr int BadUsage = 2;
constexpr int RunFailed = 1;

// Writes to standard error, apart from the show's text on standard output, and hands the code back
// so that main can return it directly.
int Fail(const std::string& message, int code) {
  std::fprintf(stderr, "loader: %s\n", message.c_str());
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  host::ParseResult parsed = host::ParseOptions(arguments);
  if (!parsed.error.empty()) return Fail(parsed.error, BadUsage);
  if (parsed.options.help) {
    std::fputs(host::UsageText().c_str(), stdout);
    return 0;
  }
  // A run cut short by a signal leaves nothing half-written; the terminal
  // player puts in handlers of its own that also restore the terminal.
  host::RemovePartialFilesOnSignals();
  if (parsed.options.terminal) {
    if (!host::TerminalAvailable())
      return Fail("--terminal needs a terminal on standard input and output", BadUsage);
    return host::PlayInTerminal(parsed.options);
  }
  if (!parsed.options.headless) {
    std::string noWindow;
    // An exit code means that the window player has dealt with the run. No value means falling
    // back, first to the terminal and then to a headless run, with noWindow as the reason shown.
    if (std::optional<int> exitCode = host::PlayInWindow(parsed.options, noWindow)) return *exitCode;
    if (host::TerminalAvailable()) {
      std::fprintf(stderr, "loader: no display (%s); playing in the terminal\n", noWindow.c_str());
      return host::PlayInTerminal(parsed.options);
    }
    std::fprintf(stderr, "loader: no display (%s); running headless\n", noWindow.c_str());
  }
  // Reached with the headless option, or when there is neither a window nor a terminal.
  host::Session session(parsed.options);
  std::string error;
  if (!session.Prepare(error)) return Fail(error, BadUsage);
  host::StandardOutputEcho echo;
  // The session is given a pointer, so echo has to outlive the run.
  session.AddObserver(&echo);
  std::optional<int> exitCode = session.Run(error);
  if (!exitCode) return Fail(error, RunFailed);
  std::fputs(session.FinalText().c_str(), stdout);
  return *exitCode;
}
