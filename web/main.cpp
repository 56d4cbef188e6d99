// The web page's program: the page passes its address's parameters, name
// and value one after the other, and the show plays on the page's canvas
// with the options they make (host/cli/page_address.h), again each time the
// page asks, with the page's pause, steps, seeks and timeline. Before it
// starts the program, the page checks each parameter here, with the
// options' own parsers.
#include <emscripten.h>

#include <optional>
#include <string>
#include <vector>

#include "host/cli/machine_setup.h"
#include "host/cli/options.h"
#include "host/cli/page_address.h"
#include "host/session/key_script.h"
#include "host/session/session.h"
#include "web/browser.h"
#include "web/web_player.h"

// What page.js calls before main: the page's line for a bad parameter
// ("loader: bad scaling value ..."), "" for a good one; and a choice's
// words, one space between each. The text stays until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* loader_check_parameter(const char* name, const char* value) {
  static std::string line;
  line = host::CheckPageParameter(name, value);
  if (!line.empty()) line = "loader: " + line;
  return line.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* loader_parameter_words(const char* name) {
  static std::string words;
  words.clear();
  for (const std::string& word : host::PageParameterWords(name)) words += (words.empty() ? "" : " ") + word;
  return words.c_str();
}

// The key names an address may give, each with its word as a key script
// writes it ("esc:0x011b enter:0x1c0d ..."), for the shared address to name
// its keys by.
extern "C" EMSCRIPTEN_KEEPALIVE const char* loader_key_names() {
  static std::string names;
  names.clear();
  for (const host::KeyName& named : host::KeyNames()) {
    names += (names.empty() ? "" : " ") + std::string(named.name) + ":" + host::KeyText({0, named.word});
  }
  return names.c_str();
}

namespace {

// The last image of a run with these keys, for the page's timeline: the
// whole show headless, some 20 ms in the browser.
uint32_t LastImage(const vpc::MachineConfig& machine, const std::vector<host::ScriptedKey>& keys) {
  host::Session probe(machine, keys);
  std::string error;
  return probe.Run(error) ? probe.Machine().Images() : 0;
}

}  // namespace

int main(int argc, char** argv) {
  host::AddressParameters parameters;
  for (int i = 1; i + 1 < argc; i += 2) parameters.emplace_back(argv[i], argv[i + 1]);
  host::ParseResult parsed = host::ParsePageAddress(parameters);
  if (!parsed.error.empty()) {
    web::ReportError("loader: " + parsed.error);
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
