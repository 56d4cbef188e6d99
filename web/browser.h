// What the page gives the player: its canvas, its clock of animation
// frames, its keys and its buttons. The page's own script (page/page.js)
// holds the other side of each call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/session/key_script.h"
#include "web/dom_keys.h"
#include "web/picture_change.h"

namespace web {

// Draws the part `changed` of a picture of width x height pixels, 4 bytes
// (R, G, B, A) each, on the canvas at once; the rest is as last drawn.
void ShowPicture(const uint8_t* rgba, int width, int height, const Rect& changed, bool squarePixels);

// Pacing. Whether the time of image n has come; and a wait, which gives the
// browser its turn, until it has. With host pacing no image is due before
// the next animation frame.
void UsePacing(bool vga);
bool ImageDue(uint32_t image);
void WaitForImage(uint32_t image);
// The show goes on from image n, which is due now (after a pause or a move).
void RestartClock(uint32_t image);
// Gives the browser its turn until the page has a key (or a break) for us.
void WaitForKey();
// Never returns: the page goes on showing what it shows.
[[noreturn]] void WaitForever();

struct KeyEvent {
  std::string code;  // KeyboardEvent.code
  DomModifiers modifiers;
};
std::optional<KeyEvent> NextKeyEvent();

// The page's controls of a run: its pause (the Pause key), and the image
// its timeline asks for, once (0: none). While paused, the wait gives the
// browser its turn until a key, a seek or the end of the pause comes.
bool Paused();
uint32_t TakeSeek();
void WaitForControl();
// Whether the page keeps the images' CRCs (?debug).
bool Debugging();

// What the page shows about the run (the state, a frame counter).
void ReportImage(uint32_t image);
// The CRCs of its screen and DAC, as a trace line has them (?debug).
void ReportImageCrcs(uint32_t image, const std::string& crcs);
// The run as it stands, which the page shares as its address: the clock at
// power-on and every key given, with its image; and its last image, once known.
void ReportRun(const std::string& clock, const std::vector<host::ScriptedKey>& keys);
void ReportLastImage(uint32_t image);
void ReportHolding(uint32_t image);
// The closing text screen's rows and what the program wrote to its standard output.
void ReportEnd(int exitCode, const std::string& text, const std::string& output);
void ReportError(const std::string& line);
bool PlayAgainRequested();

}  // namespace web
