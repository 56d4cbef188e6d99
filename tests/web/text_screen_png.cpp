// For the web page's tests: runs the show headless with the options given
// and writes its final text screen as the monitor shows it, drawn apart from
// any player, once with the cursor on and once with it off:
//   text_screen_png CURSOR_ON.png CURSOR_OFF.png [options...]
#include <cstdio>
#include <string>
#include <vector>

#include "host/cli/machine_setup.h"
#include "host/cli/options.h"
#include "host/picture/display_picture.h"
#include "host/picture/png_file.h"
#include "host/session/session.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: text_screen_png CURSOR_ON.png CURSOR_OFF.png [options...]\n");
    return 2;
  }
  host::ParseResult parsed = host::ParseOptions(std::vector<std::string>(argv + 3, argv + argc));
  std::string error = parsed.error;
  host::Session session(host::MachineSetup(parsed.options), parsed.options.keys);
  if (error.empty() && session.Prepare(error) && session.Run(error)) {
    if (!session.Machine().InTextMode()) error = "the show did not end in text mode";
    for (int i = 0; i < 2 && error.empty(); ++i) {
      host::Picture picture;
      host::TextPicture(session.Machine(), {i == 0, true}, picture);
      host::WriteIndexedPng(argv[1 + i], picture.width, picture.height, picture.pixels.data(),
                            picture.palette, error);
    }
  }
  if (!error.empty()) {
    std::fprintf(stderr, "text_screen_png: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
