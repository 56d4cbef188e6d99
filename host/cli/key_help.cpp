#include "host/cli/key_help.h"

#include "host/cli/option_rows.h"

namespace host {

namespace {

// A paused show's keys and moves, the same in every front end
// (host/session/seek.h).
void AddPausedMoves(std::vector<KeyRow>& rows) {
  rows.insert(rows.end(), {
                              {"Right, Left", "paused: one image forward, back"},
                              {"Page Down, Page Up", "paused: one second (70 images) forward, back"},
                              {"Home, End", "paused: the first image, the last before the closing screen"},
                          });
}

const char* const Pausing =
    "pauses the show and plays on; paused, the keys below move it and no other key "
    "reaches the show";
const char* const Breaking =
    "breaks the program, which ends at its next key taken or line written (exit "
    "status 255); a second one ends the run at once";

// F9's order, the option's own.
std::string Scalings() {
  std::string words;
  for (const std::string& word : std::get<kinds::Choice>(FindOption("--scaling")->kind).words)
    words += (words.empty() ? "" : ", ") + word;
  return words;
}

KeySection Window() {
  KeySection window{"Keys in the window", {{"Pause", Pausing}}};
  AddPausedMoves(window.rows);
  window.rows.insert(
      window.rows.end(),
      {
          {"Ctrl+Break, Ctrl+C",
           std::string(Breaking) + "; after the show, leaves the held image or the closing screen"},
          {"Alt+Enter, F11", "full screen or a window"},
          {"F8", "the CRT look on or off"},
          {"F9", "the next scaling: " + Scalings()},
          {"F10", "4:3 or square pixels"},
          {"F12", "saves the image as a PNG into the screenshot folder"},
          {"Shift+F12", "saves the view as shown, at the window's size"},
          {"Ctrl+F12", "starts and stops a recording into the screenshot folder, as --record-format"},
          {"other keys",
           "go to the show as a US keyboard's BIOS key words; any key leaves the "
           "closing screen"},
      });
  return window;
}

// Typed keys; a terminal seldom passes the Pause key on.
KeySection Terminal() {
  KeySection terminal{"Keys in the terminal", {{"p, P", Pausing}}};
  AddPausedMoves(terminal.rows);
  terminal.rows.insert(terminal.rows.end(), {
                                                {"Ctrl+C", Breaking},
                                                {"q, Q, Ctrl+C", "leaves the held image"},
                                                {"other keys", "go to the show as BIOS key words"},
                                            });
  return terminal;
}

KeySection Page() {
  KeySection page{"Keys on the web page", {{"Pause", Pausing}}};
  AddPausedMoves(page.rows);
  page.rows.insert(page.rows.end(), {
                                        {"Ctrl+Break, Ctrl+C", Breaking},
                                        {"Alt+Enter", "full screen or not"},
                                        {"F8, F9, F10",
                                         "the CRT look, the next scaling, 4:3 or square pixels, "
                                         "as in the window"},
                                        {"a tap, a click", "on the picture: the space bar"},
                                        {"F5, F11, F12", "stay the browser's, as Ctrl does with other keys"},
                                        {"other keys", "go to the show as a US keyboard's BIOS key words"},
                                    });
  return page;
}

}  // namespace

const std::vector<KeySection>& KeySections() {
  static const std::vector<KeySection> sections = {Window(), Terminal(), Page()};
  return sections;
}

}  // namespace host
