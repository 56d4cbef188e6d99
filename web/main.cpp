// The web page's program: the page passes its address's parameters as
// options (clock, keys, hold, memory, pacing, square-pixels), and the show
// plays on the page's canvas, again each time the page asks.
#include <exception>
#include <string>
#include <vector>

#include "host/key_script.h"
#include "host/machine_setup.h"
#include "host/options.h"
#include "host/screen_text.h"
#include "vpc/machine.h"
#include "web/browser.h"
#include "web/web_player.h"

namespace {

// The options' errors name them as a command line does; the page's address
// names them without the dashes.
std::string AsParameters(std::string line) {
  for (size_t at = line.find("--"); at != std::string::npos; at = line.find("--", at)) line.erase(at, 2);
  return line;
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
    vpc::Machine machine(host::MachineSetup(options));
    host::KeyScript keys(options.keys);
    web::WebPlayer player(options.holdImage, options.squarePixels);
    machine.AddObserver(&keys);
    machine.AddObserver(&player);
    keys.DeliverInitial(machine);
    int exitCode = 0;
    try {
      exitCode = vpc::RunProgram(machine);
    } catch (const std::exception& failure) {
      web::ReportError(std::string("loader: ") + failure.what());
      return 1;
    }
    web::ReportEnd(exitCode, host::ScreenText(machine));
    player.ShowFinalScreen(machine);
  }
}
