// The web page's program: the page passes its address's parameters as
// options (clock, keys, hold, memory, pacing, square-pixels), and the show
// plays on the page's canvas, again each time the page asks, with the
// page's pause, steps, seeks and timeline.
#include <optional>
#include <string>
#include <vector>

#include "host/cli/machine_setup.h"
#include "host/cli/options.h"
#include "host/session/session.h"
#include "web/browser.h"
#include "web/web_player.h"

namespace {

// The options' errors name them as a command line does; the page's address
// names them without the dashes.
std::string AsParameters(std::string line) {
  for (size_t at = line.find("--"); at != std::string::npos; at = line.find("--", at)) line.erase(at, 2);
  return line;
}

// The last image of a run with these keys, for the page's timeline: the
// whole show headless, some 20 ms in the browser.
uint32_t LastImage(const vpc::MachineConfig& machine, const std::vector<host::ScriptedKey>& keys) {
  host::Session probe(machine, keys);
  std::string error;
  return probe.Run(error) ? probe.Machine().Images() : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  host::ParseResult parsed = host::ParseOptions(arguments);
  if (!parsed.error.empty()) {
    web::ReportError("loader: " + AsParameters(parsed.error));
    return 2;
  }
  const host::Options& options = parsed.options;
  web::UsePacing(options.pacing == host::Pacing::Vga);
  for (;;) {
    const vpc::MachineConfig machine = host::MachineSetup(options);
    web::ReportLastImage(LastImage(machine, options.keys));
    host::Session session(machine, options.keys);
    web::WebPlayer player(session, options.holdImage, options.squarePixels);
    session.AddObserver(player);
    std::string error;
    std::optional<int> exitCode = session.Run(error);
    if (!exitCode) {
      web::ReportError("loader: " + error);
      return 1;
    }
    web::ReportLastImage(session.Machine().Images());
    web::ReportEnd(*exitCode, session.ClosingText(), player.Output());
    player.ShowFinalScreen(session.Machine());
  }
}
