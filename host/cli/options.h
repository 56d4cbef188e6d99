// The options of the virtual PC that the show runs on. The show itself reads
// no command line; these only set up its machine and what is recorded of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/picture/capture_frame.h"
#include "host/picture/viewport.h"
#include "host/record/mp4_presets.h"
#include "host/record/record_name.h"
#include "host/session/key_script.h"
#include "vpc/time_of_day.h"

namespace host {

struct Shot {
  uint32_t image;
  std::string path;
};

enum class Pacing { Vga, Host };

// The terminal's colours; Richest: what the terminal is found to have.
enum class TerminalColours { Richest, Truecolor, Indexed256, Indexed16, Indexed8, None };

struct Options {
  bool headless = false;
  bool terminal = false;
  TerminalColours terminalColours = TerminalColours::Richest;
  // The window.
  int scale = 0;  // 0: the largest that fits the screen
  bool fullscreen = false;
  bool squarePixels = false;
  Scaling scaling = Scaling::Sharp;
  Look look = Look::Plain;
  bool recordLook = false;                              // MP4 recordings and F12 with the look too
  std::string screenshotDir;                            // empty: the pictures folder
  RecordFormat windowRecordFormat = RecordFormat::Mp4;  // Ctrl+F12's
  Pacing pacing = Pacing::Vga;
  std::optional<double> lingerSeconds;  // after the end; none: until a key
  uint32_t holdImage = 0;               // 0: none
  // The first option given that only the window uses (--scale,
  // --fullscreen, --scaling, --pacing, --linger, --screenshot-dir, ...), as
  // it was named:
  // a run without the window refuses it.
  std::string windowOnlyOption;
  // Recording.
  std::string recordPath;
  int recordScale = 0;  // 0: the format's default
  int crf = 16;
  std::string preset = DefaultPreset;                // an MP4's encoder's
  CaptureAspect recordAspect = CaptureAspect::Wide;  // the GIF's, the PNG sequence's, F12's
  std::optional<vpc::ClockTime> clock;               // default: the host's local time
  std::vector<ScriptedKey> keys;
  uint32_t memoryKb = 544;
  std::string tracePath;
  std::vector<Shot> shots;
  bool verbose = false;  // how the show is shown, on standard error
  // Replays: the run to play (its clock, memory and keys), and where to
  // save the one played.
  std::string replayPath;
  std::string saveReplayPath;
  bool help = false;
  bool version = false;
};

// The options, or an error naming the bad value.
struct ParseResult {
  Options options;
  std::string error;
};

// The command line's arguments over the defaults (a configuration file's,
// each --name or --name=value): a default gives way to the command line's
// value of its option, and --headless or --terminal there to the
// defaults' choice of the two. A name alone, not an option, is the replay
// to play, as --replay gives it.
ParseResult ParseOptions(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& defaults = {});

// The option that a mistyped name ("--scal") most likely meant, or "".
std::string SuggestedOption(const std::string& typed);

// A key by its name, as the window knows it ("a" to "z", "0" to "9", "f1"
// to "f10", "esc", "enter", "pageup", "minus", ...), with "shift+",
// "ctrl+" or "alt+" before it, in any case; or a BIOS key word 0xSSCC.
std::optional<uint16_t> ParseKeyWord(const std::string& text);
std::optional<std::vector<ScriptedKey>> ParseKeyList(const std::string& text);

// The names ParseKeyWord takes (without modifiers), with their plain words.
struct KeyName {
  const char* name;
  uint16_t word;
};
const std::vector<KeyName>& KeyNames();
// The names as --help tells them: "a to z, 0 to 9, f1 to f10, esc, ...".
std::string KeyNamesText();

}  // namespace host
