/*
 * Holds the command line's options as one table and looks things up in it. A row joins an option's
 * name, its help texts and the kind that checks its value and names the field of Options to fill,
 * so the parser, the help and the other readers of the table can't disagree about what exists. The
 * table is built once, on first use; FindOption and OptionNames walk it in row order, and pointers
 * into it stay good until the program ends. The defaults given here are words for the reader: no
 * code in these rows puts them into Options.
 */
#include "host/cli/option_rows.h"

#include "vpc/machine.h"

namespace host {

namespace {

using kinds::Path;

// ChoiceOf wants its words and values written out as pairs, while the presets come from an array
// and are stored by name, so this choice is put together by hand. A preset added to Mp4Presets is
// accepted without a change here, but the list of names in --preset's meaning is plain text and
// has to be extended as well.
kinds::Choice Mp4PresetChoice() {
  kinds::Choice choice;
  // The words are copied in the array's order, which the index in take relies on.
  for (const char* name : Mp4Presets) choice.words.push_back(name);
  // The index is the position of the matched word. Since words has the same order as Mp4Presets,
  // it finds the same name there; sorting or filtering words alone would store a different preset
  // from the one asked for.
  choice.take = [](Options& options, size_t index) { options.preset = Mp4Presets[index]; };
  return choice;
}

// The fields of a row are designated initializers, which C++ accepts only in the order the struct
// declares them: name, then shortName or value, group, meaning, byDefault, windowOnly, page, kind.
// A field left out keeps the struct's own default. In this table a Flag row has no value text and
// every other row has one. The texts aren't derived from the kinds, so a changed limit has to be
// changed in both: --scale says "N from 1 to 16" and separately gives 1 and 16 to WholeNumber,
// from which the error for 17 takes its "expected 1 to 16".
std::vector<OptionRow> Rows() {
  using enum OptionGroup;
  // The rows' order is what the functions below hand on, so moving a row moves its name in
  // OptionNames. The order of words inside a choice counts too: --scaling's are listed again in
  // the key help as the order of F9, which looks that row up by name and needs it to stay a
  // Choice. --memory takes its upper limit from the machine's constant, but its meaning and
  // default spell the number out, so they have to follow by hand when the constant changes.
  return {
      {.name = "--headless",
       .group = Running,
       .meaning = "no window; virtual time only, as fast as the machine goes",
       .byDefault = "the window; without a display the terminal, without a terminal headless",
       .kind = kinds::Flag{&Options::headless}},
      {.name = "--terminal",
       .group = Running,
       .meaning = "play in the terminal, drawn with libchafa",
       .kind = kinds::Flag{&Options::terminal}},
      {.name = "--colours",
       .value = "MODE",
       .group = Running,
       .meaning =
           "the terminal's colours: truecolor, 256, 16, 8, or none (characters alone); needs --terminal",
       .byDefault = "the richest the terminal has; none where the terminal database gives it no colours",
       .kind = ChoiceOf(&Options::terminalColours, {{"truecolor", TerminalColours::Truecolor},
                                                    {"256", TerminalColours::Indexed256},
                                                    {"16", TerminalColours::Indexed16},
                                                    {"8", TerminalColours::Indexed8},
                                                    {"none", TerminalColours::None}})},
      {.name = "--pacing",
       .value = "vga|host",
       .group = Running,
       .meaning = "vga: images at 70.086 Hz, the newest at each host refresh; host: every image once per "
                  "host refresh",
       .byDefault = "vga",
       .windowOnly = true,
       .page = OnThePage::Run,
       .kind = ChoiceOf(&Options::pacing, {{"vga", Pacing::Vga}, {"host", Pacing::Host}})},
      {.name = "--hold",
       .value = "N",
       .group = Running,
       .meaning = "stop the show at image N and keep showing it until the window is closed (in the "
                  "terminal: until q or Ctrl+C); refused without a window or terminal",
       .byDefault = "none",
       .page = OnThePage::Run,
       .kind = kinds::Image{&Options::holdImage}},
      {.name = "--linger",
       .value = "S",
       .group = Running,
       .meaning = "after the end, keep the closing screen S seconds; 0 closes at once",
       .byDefault = "until a key",
       .windowOnly = true,
       .kind = Seconds(&Options::lingerSeconds, 0, 86400)},
      {.name = "--verbose",
       .group = Running,
       .meaning = "say on standard error how the show is shown: the window's pacing, display rate and "
                  "drawing, the terminal's colours",
       .kind = kinds::Flag{&Options::verbose}},
      {.name = "--help",
       .shortName = "-h",
       .group = Running,
       .meaning = "print this help and exit",
       .kind = kinds::Flag{&Options::help}},
      {.name = "--version",
       .group = Running,
       .meaning = "print the version and exit",
       .kind = kinds::Flag{&Options::version}},
      {.name = "--scale",
       .value = "N",
       .group = Window,
       .meaning = "window of 320N x 240N (320N x 200N with square pixels), N from 1 to 16, as far as it fits "
                  "the screen",
       .byDefault = "the largest that fits the screen",
       .windowOnly = true,
       .kind = WholeNumber(&Options::scale, 1, 16)},
      {.name = "--fullscreen",
       .group = Window,
       .meaning = "start in full screen",
       .byDefault = "a window",
       .windowOnly = true,
       .kind = kinds::Flag{&Options::fullscreen}},
      {.name = "--square-pixels",
       .group = Window,
       .meaning = "no 4:3 correction, in the window, the recordings and the shots",
       .byDefault = "4:3 like a VGA monitor",
       .page = OnThePage::Run,
       .kind = kinds::Flag{&Options::squarePixels}},
      {.name = "--scaling",
       .value = "MODE",
       .group = Window,
       .meaning = "sharp: whole multiples, then filtered the rest of the way; integer: whole multiples only, "
                  "black around; nearest: filled with nearest neighbour; F9 cycles them",
       .byDefault = "sharp",
       .windowOnly = true,
       .page = OnThePage::View,
       // The window's names, in the order F9 cycles them.
       .kind = ChoiceOf(&Options::scaling, {{ScalingName(Scaling::Sharp), Scaling::Sharp},
                                            {ScalingName(Scaling::Integer), Scaling::Integer},
                                            {ScalingName(Scaling::Nearest), Scaling::Nearest}})},
      {.name = "--screenshot-dir",
       .value = "DIR",
       .group = Window,
       .meaning = "the folder that F12 saves screenshots into",
       .byDefault = "XDG_PICTURES_DIR, else the current folder",
       .windowOnly = true,
       .kind = Path{Path::Of::Folder, &Options::screenshotDir}},
      {.name = "--look",
       .value = "plain|crt",
       .group = Window,
       .meaning = "crt: scanlines of the 400-line double scan, an aperture mask and a little bloom, drawn by "
                  "the GPU; F8 turns it on and off",
       .byDefault = "plain",
       .windowOnly = true,
       .page = OnThePage::View,
       .kind = ChoiceOf(&Options::look, {{"plain", Look::Plain}, {"crt", Look::Crt}})},
      {.name = "--record-look",
       .group = Window,
       .meaning = "the CRT look in MP4 recordings: --record's always (headless too), Ctrl+F12's and F12 "
                  "while the window shows it; F12 then saves the view at the MP4's size",
       .byDefault = "exact images",
       .kind = kinds::Flag{&Options::recordLook}},
      {.name = "--record-format",
       .value = "FORMAT",
       .group = Window,
       .meaning = "what Ctrl+F12 records into the screenshot folder: mp4, gif or png (a PNG sequence)",
       .byDefault = "mp4",
       .windowOnly = true,
       .kind = ChoiceOf(
           &Options::windowRecordFormat,
           {{"mp4", RecordFormat::Mp4}, {"gif", RecordFormat::Gif}, {"png", RecordFormat::PngSequence}})},
      {.name = "--trace",
       .value = "FILE",
       .group = Recording,
       .meaning = "one line per seeding (seed XXXXXXXX) and per image (N screen-CRC DAC-CRC), then the "
                  "end of the run",
       .byDefault = "none",
       .kind = Path{Path::Of::WrittenFile, &Options::tracePath}},
      {.name = "--shot",
       .value = "N:FILE",
       .group = Recording,
       .meaning = "image N as an 8-bit indexed PNG; may be repeated",
       .byDefault = "none",
       .kind = kinds::ImageFile{&Options::shots}},
      {.name = "--record",
       .value = "FILE",
       .group = Recording,
       .meaning = "record the run: FILE.mp4 (H.264 at 70.086 frames a second), FILE.gif, or a name with "
                  "%d for a PNG sequence",
       .byDefault = "none",
       .kind = Path{Path::Of::WrittenFile, &Options::recordPath}},
      {.name = "--save-replay",
       .value = "FILE",
       .group = Recording,
       .meaning = "write the run played as a replay: its clock, memory and every key given, with the image "
                  "it was taken at",
       .byDefault = "none",
       .kind = Path{Path::Of::WrittenFile, &Options::saveReplayPath}},
      {.name = "--record-scale",
       .value = "N",
       .group = Recording,
       .meaning = "the recording N times 320 x 200 (x 240 at 4:3 in an MP4, 1600 x 1200 with "
                  "--record-aspect 4:3), F12's as a GIF's, N from 1 to 8",
       .byDefault = "4 for MP4, 2 for GIF and PNG sequences, 1 at 4:3",
       .kind = WholeNumber(&Options::recordScale, 1, 8)},
      {.name = "--record-aspect",
       .value = "ASPECT",
       .group = Recording,
       .meaning = "the GIF's, the PNG sequence's and F12's frame: 16:10, 320N x 200N, each pixel N x N; 4:3, "
                  "1600N x 1200N, each pixel 5N wide and 6N high; the text screen fills the same frame",
       .byDefault = "16:10, 640 x 400; a PNG's pHYs gives its pixels their 4:3 shape",
       .kind = ChoiceOf(&Options::recordAspect,
                        {{"16:10", CaptureAspect::Wide}, {"4:3", CaptureAspect::FourByThree}})},
      {.name = "--crf",
       .value = "N",
       .group = Recording,
       .meaning = "the MP4's quality, from 0 (lossless) to 51",
       .byDefault = "16, visually lossless",
       .kind = WholeNumber(&Options::crf, 0, 51)},
      {.name = "--preset",
       .value = "NAME",
       .group = Recording,
       .meaning = "the MP4 encoder's preset, by its own names: ultrafast, superfast, veryfast, faster, fast, "
                  "medium, slow, slower, veryslow; slower ones make smaller files of the same quality",
       .byDefault = DefaultPreset,
       .kind = Mp4PresetChoice()},
      {.name = "--clock",
       .value = "HH:MM:SS.hh",
       .group = Machine,
       .meaning = "time of day at power-on; after n images the program reads that time plus n x 14268 us",
       .byDefault = "the host's local time",
       .page = OnThePage::Run,
       .kind = kinds::Clock{&Options::clock}},
      {.name = "--keys",
       .value = "N:KEY,...",
       .group = Machine,
       .meaning = "key words put into the BIOS buffer as image N is taken; N = 0: before the start",
       .byDefault = "none",
       .page = OnThePage::Run,
       .kind = kinds::Keys{&Options::keys}},
      {.name = "--replay",
       .value = "FILE",
       .group = Machine,
       .meaning = "play a replay that --save-replay wrote: its clock, memory and keys; not with --clock, "
                  "--keys or --memory",
       .byDefault = "none",
       .kind = Path{Path::Of::ReadFile, &Options::replayPath}},
      {.name = "--memory",
       .value = "KB",
       .group = Machine,
       .meaning = "conventional memory free for the program's blocks, at most 544; 100 makes the second "
                  "frame's allocation fail",
       .byDefault = "544",
       .page = OnThePage::Run,
       .kind = WholeNumber(&Options::memoryKb, 0, vpc::Machine::MaxFreeMemoryKb, "KB")},
  };
}

}  // namespace

// Every reader gets the same constant table, which is why a pointer or reference to a row may be
// kept: nothing adds, removes or moves rows after the first call.
const std::vector<OptionRow>& OptionTable() {
  // Made on the first call and not at program start, so code that runs during static
  // initialization can ask for it too. The language lets only one thread build it while others
  // wait.
  static const std::vector<OptionRow> rows = Rows();
  return rows;
}

// Names are compared whole, with their dashes: "--help" and "-h" both find the help row, while
// "help" or "--hel" find nothing. The pointer leads into the static table, so the caller doesn't
// own it and must not free it.
const OptionRow* FindOption(const std::string& name) {
  for (const OptionRow& row : OptionTable()) {
    // The test for an empty short name matters because most rows have none: without it, an empty
    // name would match the first such row, --headless, instead of finding nothing.
    if (row.name == name || (!row.shortName.empty() && row.shortName == name)) return &row;
  }
  // An unknown name gives null, so a caller that passes on text from outside has to test the
  // result before using it.
  return nullptr;
}

// Walks the table twice to put the short names ahead of the long ones: the list starts "-h",
// "--headless", "--terminal" and ends with "--memory". An option with a short name appears in it
// twice, so the list is longer than the table and its positions aren't row numbers.
std::vector<std::string> OptionNames() {
  std::vector<std::string> names;
  for (const OptionRow& row : OptionTable()) {
    // Rows without a short name are passed over, or the list would hold empty names.
    if (!row.shortName.empty()) names.push_back(row.shortName);
  }
  for (const OptionRow& row : OptionTable()) names.push_back(row.name);
  return names;
}

}  // namespace host
