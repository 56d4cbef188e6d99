/*
 * Builds the key help as sections of rows, one section for each front end. Each front end's
 * function opens its section with its own pause key, lets shared helpers append the rows it has in
 * common with the others, then adds its own. Texts that depend on speeds, waits, the seek step or
 * the scalings are put together from the constants and the option table, so they follow a change
 * there. Rows stay in the order they are appended, and some wordings rely on it. KeySections
 * builds everything once and hands out the same list from then on.
 */
#include "host/cli/key_help.h"

#include <chrono>
#include <cstdio>

#include "host/cli/option_rows.h"
#include "host/session/player_controls.h"
#include "host/session/seek.h"

namespace host {

namespace {

// Every speed from the slowest to the fastest, as the controls name them.
std::string Speeds() {
  std::string names;
  // Both ends are included and the speeds are consecutive integers, so a speed added inside the
  // range enters the help by itself. The comma goes before a name only once something has been
  // written, so the list neither starts nor ends with one.
  for (int speed = SlowestSpeed; speed <= FastestSpeed; ++speed)
    names += (names.empty() ? "" : ", ") + SpeedName(speed);
  return names;
}

// A wait in seconds, as few digits as it needs ("0.7 s", "0.15 s").
std::string Seconds(std::chrono::steady_clock::duration wait) {
  // %g writes at most 13 characters for a double, as in -1.23457e+308; with " s" and the closing
  // zero that is exactly 16.
  char text[16];
  // The clock's ticks become seconds with a fraction, and %g drops trailing zeros: 700 ms are 0.7
  // and print as "0.7 s", where %f would print "0.700000 s".
  std::snprintf(text, sizeof text, "%g s", std::chrono::duration<double>(wait).count());
  return text;
}

// A paused show's keys and moves, the same in every front end
// (host/session/seek.h).
void AddPausedMoves(std::vector<KeyRow>& rows) {
  rows.insert(rows.end(),
              {
                  {"Right, Left", "paused: one image forward, back"},
                  {"Page Down, Page Up",
                   "paused: one second (" + std::to_string(ImagesPerSecond) + " images) forward, back"},
                  {"Home, End", "paused: the first image, the last before the closing screen"},
              });
}

// The player's own keys: the rewind and the speed (host/session/player_controls.h).
void AddPlayerKeys(std::vector<KeyRow>& rows, const std::string& rewinding) {
  // The caller words the Backspace row, since a front end that can't see a key's release has to
  // explain the rewind differently.
  rows.insert(rows.end(),
              {
                  {"Backspace", rewinding},
                  {"[, ]", "the speed halved, doubled: " + Speeds() +
                               " (the show's virtual time; recordings keep 70.086 images a second)"},
                  {"=", "the VGA's own speed, 1x"},
              });
}

// For the window and the page, which can tell that a key was let go; the terminal passes a text of
// its own.
const char* const Rewinding =
    "held, plays the show backwards at the speed's pace; let go, it is paused where it came to";

// A standard gamepad's controls, the same in the window and on the page.
void AddGamepad(std::vector<KeyRow>& rows, const char* southButton) {
  // The caller words button A, because in the window it also leaves the closing screen. The
  // terminal's section has no gamepad rows.
  rows.insert(rows.end(), {
                              {"gamepad A", southButton},
                              {"gamepad Start", "pauses the show and plays on"},
                              {"gamepad shoulders",
                               "one image back, forward while paused (the pad's left and right too); "
                               "playing, the first press pauses"},
                              {"gamepad triggers", "held: the left rewinds, the right fast forwards at " +
                                                       SpeedName(HeldFastForwardSpeed) + " at least"},
                              {"gamepad up, down", "the speed doubled, halved"},
                          });
}

// It speaks of "the keys below", so its row has to stand above those of AddPausedMoves; each
// section therefore starts with it.
const char* const Pausing =
    "pauses the show and plays on; paused, the keys below move it and no other key "
    "reaches the show";
// A plain character pointer: to append more to it with +, as Window does, it has to be made a
// std::string first.
const char* const Breaking =
    "breaks the program, which ends at its next key taken or line written (exit "
    "status 255); a second one ends the run at once";

// F9's order, the option's own.
std::string Scalings() {
  std::string words;
  // The row must exist and be a Choice: the pointer isn't tested, and std::get throws for another
  // kind. The words belong to the static option table, so they outlive the loop.
  for (const std::string& word : std::get<kinds::Choice>(FindOption("--scaling")->kind).words)
    words += (words.empty() ? "" : ", ") + word;
  return words;
}

KeySection Window() {
  KeySection window{"Keys in the window", {{"Pause", Pausing}}};
  AddPausedMoves(window.rows);
  AddPlayerKeys(window.rows, Rewinding);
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
  AddGamepad(window.rows, "the space bar, the show's key; leaves the closing screen");
  return window;
}

// Typed keys; a terminal seldom passes the Pause key on.
KeySection Terminal() {
  KeySection terminal{"Keys in the terminal", {{"p, P", Pausing}}};
  AddPausedMoves(terminal.rows);
  // A terminal tells no key's release: the rewind lasts while the key's
  // repeats keep coming.
  AddPlayerKeys(terminal.rows,
                "rewinds while held: a terminal tells no release, so the rewind goes on while the "
                "key's repeats come, and is paused once they stop (" +
                    Seconds(RepeatedHold::FirstRepeatWait) + " after a single press, " +
                    Seconds(RepeatedHold::RepeatWait) + " after the last repeat); p pauses it at once");
  // Ctrl+C has two rows because its effect depends on the moment: it breaks a running program, but
  // leaves an image that is being held.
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
  AddPlayerKeys(page.rows, Rewinding);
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
  AddGamepad(page.rows, "the space bar, the show's key");
  return page;
}

}  // namespace

const std::vector<KeySection>& KeySections() {
  // Built on the first call; the reference handed out stays valid until the program ends. The
  // order here, window, terminal, page, is the order of the sections.
  static const std::vector<KeySection> sections = {Window(), Terminal(), Page()};
  return sections;
}

}  // namespace host
