#include "host/cli/option_rows.h"

#include <algorithm>

#include "host/cli/option_values.h"
#include "vpc/machine.h"

namespace host {

std::vector<OptionRow> OptionRows(Options& options) {
  using enum OptionGroup;
  return {
      {.name = "--headless",
       .group = Running,
       .meaning = "no window; virtual time only, as fast as the machine goes",
       .byDefault = "the window; without a display the terminal, without a terminal headless",
       .flag = &options.headless},
      {.name = "--terminal",
       .group = Running,
       .meaning = "play in the terminal, drawn with libchafa",
       .flag = &options.terminal},
      {.name = "--pacing",
       .value = "vga|host",
       .group = Running,
       .meaning = "vga: images at 70.086 Hz, the newest at each host refresh; host: every image once per "
                  "host refresh",
       .byDefault = "vga",
       .windowOnly = true,
       .parse = [&](const std::string& v) -> std::string {
         if (v == "vga") {
           options.pacing = Pacing::Vga;
         } else if (v == "host") {
           options.pacing = Pacing::Host;
         } else {
           return "bad --pacing value " + Quoted(v) + ": expected vga or host";
         }
         return "";
       }},
      {.name = "--hold",
       .value = "N",
       .group = Running,
       .meaning = "stop the show at image N and keep showing it until the window is closed (in the "
                  "terminal: until q or Ctrl+C); refused without a window or terminal",
       .byDefault = "none",
       .parse = [&](const std::string& v) -> std::string {
         auto image = ParseNumber<uint32_t>(v);
         if (!image || *image == 0)
           return "bad --hold value " + Quoted(v) + ": expected an image number of 1 or more";
         options.holdImage = *image;
         return "";
       }},
      {.name = "--linger",
       .value = "S",
       .group = Running,
       .meaning = "after the end, keep the closing screen S seconds; 0 closes at once",
       .byDefault = "until a key",
       .windowOnly = true,
       .parse = [&](const std::string& v) -> std::string {
         std::optional<double> seconds = ParseSeconds(v);
         if (!seconds || *seconds > 86400) {
           return "bad --linger value " + Quoted(v) + ": expected seconds from 0 to 86400";
         }
         options.lingerSeconds = *seconds;
         return "";
       }},
      {.name = "--verbose",
       .group = Running,
       .meaning = "say on standard error how the show is shown: the window's pacing, display rate and "
                  "drawing, the terminal's colours",
       .flag = &options.verbose},
      {.name = "--help", .group = Running, .meaning = "print this help and exit", .flag = &options.help},
      {.name = "--version",
       .group = Running,
       .meaning = "print the version and exit",
       .flag = &options.version},
      {.name = "--scale",
       .value = "N",
       .group = Window,
       .meaning = "window of 320N x 240N (320N x 200N with square pixels), N from 1 to 16, as far as it fits "
                  "the screen",
       .byDefault = "the largest that fits the screen",
       .windowOnly = true,
       .parse = [&](const std::string& v) -> std::string {
         auto scale = ParseNumber<int>(v);
         if (!scale || *scale < 1 || *scale > 16)
           return "bad --scale value " + Quoted(v) + ": expected 1 to 16";
         options.scale = *scale;
         return "";
       }},
      {.name = "--fullscreen",
       .group = Window,
       .meaning = "start in full screen",
       .byDefault = "a window",
       .windowOnly = true,
       .flag = &options.fullscreen},
      {.name = "--square-pixels",
       .group = Window,
       .meaning = "no 4:3 correction, in the window, the recordings and the shots",
       .byDefault = "4:3 like a VGA monitor",
       .flag = &options.squarePixels},
      {.name = "--scaling",
       .value = "MODE",
       .group = Window,
       .meaning = "sharp: whole multiples, then filtered the rest of the way; integer: whole multiples only, "
                  "black around; nearest: filled with nearest neighbour; F9 cycles them",
       .byDefault = "sharp",
       .windowOnly = true,
       .parse = [&](const std::string& v) -> std::string {
         std::optional<Scaling> scaling = ParseScaling(v);
         if (!scaling) return "bad --scaling value " + Quoted(v) + ": expected sharp, integer or nearest";
         options.scaling = *scaling;
         return "";
       }},
      {.name = "--screenshot-dir",
       .value = "DIR",
       .group = Window,
       .meaning = "the folder that F12 saves screenshots into",
       .byDefault = "XDG_PICTURES_DIR, else the current folder",
       .windowOnly = true,
       .parse = [&](const std::string& v) -> std::string {
         if (v.empty()) return "bad --screenshot-dir value '': expected a folder";
         options.screenshotDir = v;
         return "";
       }},
      {.name = "--look",
       .value = "plain|crt",
       .group = Window,
       .meaning = "crt: scanlines of the 400-line double scan, an aperture mask and a little bloom, drawn by "
                  "the GPU; F8 turns it on and off",
       .byDefault = "plain",
       .windowOnly = true,
       .parse = [&](const std::string& v) -> std::string {
         if (v == "plain") {
           options.look = Look::Plain;
         } else if (v == "crt") {
           options.look = Look::Crt;
         } else {
           return "bad --look value " + Quoted(v) + ": expected plain or crt";
         }
         return "";
       }},
      {.name = "--record-look",
       .group = Window,
       .meaning = "the CRT look in MP4 recordings: --record's always (headless too), Ctrl+F12's and F12 "
                  "while the window shows it; F12 then saves the view at the MP4's size",
       .byDefault = "exact images",
       .flag = &options.recordLook},
      {.name = "--record-format",
       .value = "FORMAT",
       .group = Window,
       .meaning = "what Ctrl+F12 records into the screenshot folder: mp4, gif or png (a PNG sequence)",
       .byDefault = "mp4",
       .windowOnly = true,
       .parse = [&](const std::string& v) -> std::string {
         if (v == "mp4") {
           options.windowRecordFormat = RecordFormat::Mp4;
         } else if (v == "gif") {
           options.windowRecordFormat = RecordFormat::Gif;
         } else if (v == "png") {
           options.windowRecordFormat = RecordFormat::PngSequence;
         } else {
           return "bad --record-format value " + Quoted(v) + ": expected mp4, gif or png";
         }
         return "";
       }},
      {.name = "--trace",
       .value = "FILE",
       .group = Recording,
       .meaning = "one line per seeding (seed XXXXXXXX) and per image (N screen-CRC DAC-CRC), then the "
                  "end of the run",
       .byDefault = "none",
       .parse = [&](const std::string& v) -> std::string {
         if (v.empty()) return "bad --trace value '': expected a file name";
         options.tracePath = v;
         return "";
       }},
      {.name = "--shot",
       .value = "N:FILE",
       .group = Recording,
       .meaning = "image N as an 8-bit indexed PNG; may be repeated",
       .byDefault = "none",
       .parse = [&](const std::string& v) -> std::string {
         size_t colon = v.find(':');
         std::optional<uint32_t> image;
         if (colon != std::string::npos) image = ParseNumber<uint32_t>(v.substr(0, colon));
         if (!image || *image == 0 || colon + 1 >= v.size()) {
           return "bad --shot value " + Quoted(v) + ": expected N:FILE with an image number N of 1 or more";
         }
         options.shots.push_back({*image, v.substr(colon + 1)});
         return "";
       }},
      {.name = "--record",
       .value = "FILE",
       .group = Recording,
       .meaning = "record the run: FILE.mp4 (H.264 at 70.086 frames a second), FILE.gif, or a name with "
                  "%d for a PNG sequence",
       .byDefault = "none",
       .parse = [&](const std::string& v) -> std::string {
         if (v.empty()) return "bad --record value '': expected a file name";
         options.recordPath = v;
         return "";
       }},
      {.name = "--save-replay",
       .value = "FILE",
       .group = Recording,
       .meaning = "write the run played as a replay: its clock, memory and every key given, with the image "
                  "it was taken at",
       .byDefault = "none",
       .parse = [&](const std::string& v) -> std::string {
         if (v.empty()) return "bad --save-replay value '': expected a file name";
         options.saveReplayPath = v;
         return "";
       }},
      {.name = "--record-scale",
       .value = "N",
       .group = Recording,
       .meaning = "the recording N times 320 x 200 (x 240 at 4:3 in an MP4), N from 1 to 8",
       .byDefault = "4 for MP4, 2 for GIF and PNG sequences",
       .parse = [&](const std::string& v) -> std::string {
         auto scale = ParseNumber<int>(v);
         if (!scale || *scale < 1 || *scale > 8)
           return "bad --record-scale value " + Quoted(v) + ": expected 1 to 8";
         options.recordScale = *scale;
         return "";
       }},
      {.name = "--crf",
       .value = "N",
       .group = Recording,
       .meaning = "the MP4's quality, from 0 (lossless) to 51",
       .byDefault = "16, visually lossless",
       .parse = [&](const std::string& v) -> std::string {
         auto crf = ParseNumber<int>(v);
         if (!crf || *crf > 51) return "bad --crf value " + Quoted(v) + ": expected 0 to 51";
         options.crf = *crf;
         return "";
       }},
      {.name = "--clock",
       .value = "HH:MM:SS.hh",
       .group = Machine,
       .meaning = "time of day at power-on; after n images the program reads that time plus n x 14268 us",
       .byDefault = "the host's local time",
       .parse = [&](const std::string& v) -> std::string {
         options.clock = vpc::ParseClockTime(v);
         return options.clock ? "" : "bad --clock value " + Quoted(v) + ": expected HH:MM:SS.hh (24 h)";
       }},
      {.name = "--keys",
       .value = "N:KEY,...",
       .group = Machine,
       .meaning = "key words put into the BIOS buffer as image N is taken; N = 0: before the start",
       .byDefault = "none",
       .parse = [&](const std::string& v) -> std::string {
         auto keys = ParseKeyList(v);
         if (!keys)
           return "bad --keys value " + Quoted(v) + ": expected N:KEY,... with KEY 0xSSCC or a key name";
         options.keys.insert(options.keys.end(), keys->begin(), keys->end());
         return "";
       }},
      {.name = "--replay",
       .value = "FILE",
       .group = Machine,
       .meaning = "play a replay that --save-replay wrote: its clock, memory and keys; not with --clock, "
                  "--keys or --memory",
       .byDefault = "none",
       .parse = [&](const std::string& v) -> std::string {
         if (v.empty()) return "bad --replay value '': expected a file name";
         options.replayPath = v;
         return "";
       }},
      {.name = "--memory",
       .value = "KB",
       .group = Machine,
       .meaning = "conventional memory free for the program's blocks, at most 544; 100 makes the second "
                  "frame's allocation fail",
       .byDefault = "544",
       .parse = [&](const std::string& v) -> std::string {
         auto kb = ParseNumber<uint32_t>(v);
         if (!kb || *kb > vpc::Machine::MaxFreeMemoryKb) {
           return "bad --memory value " + Quoted(v) + ": expected 0 to " +
                  std::to_string(vpc::Machine::MaxFreeMemoryKb) + " (KB)";
         }
         options.memoryKb = *kb;
         return "";
       }},
  };
}

namespace {

constexpr size_t NameColumn = 26;  // where the meanings start
constexpr size_t LineWidth = 79;

struct Heading {
  OptionGroup group;
  const char* title;
};
constexpr Heading Headings[] = {
    {OptionGroup::Running, "Running"},
    {OptionGroup::Window, "The window"},
    {OptionGroup::Recording, "Recording"},
    {OptionGroup::Machine, "The machine"},
};

// The option as a reader types it: "  -h, --help", "  --clock HH:MM:SS.hh".
std::string Synopsis(const OptionRow& row) {
  std::string text = row.name == "--help" ? "  -h, --help" : "  " + row.name;
  if (!row.value.empty()) text += " " + row.value;
  return text;
}

// The synopsis and its meaning, broken at spaces into lines whose text
// starts at column (NameColumn, or 0 for a paragraph of its own); a
// synopsis too long for its column has a line of its own.
std::string Wrapped(const std::string& synopsis, const std::string& meaning, size_t column = NameColumn) {
  std::string out;
  std::string line = synopsis;
  if (!line.empty() && line.size() + 2 > column) {
    out = line + "\n";
    line.clear();
  }
  line.resize(column, ' ');
  bool fresh = true;  // no word on the line yet
  size_t start = 0;
  while (start < meaning.size()) {
    size_t end = std::min(meaning.find(' ', start), meaning.size());
    std::string word = meaning.substr(start, end - start);
    start = end + 1;
    if (!fresh && line.size() + 1 + word.size() > LineWidth) {
      out += line + "\n";
      line.assign(column, ' ');
      fresh = true;
    }
    if (!fresh) line += ' ';
    line += word;
    fresh = false;
  }
  return out + line + "\n";
}

}  // namespace

std::string UsageText() {
  Options unused;
  const std::vector<OptionRow> rows = OptionRows(unused);
  std::string text =
      "Usage: loader [OPTION]...\n"
      "Plays the intro on a virtual PC: in a window, in the terminal, or headless.\n";
  for (const Heading& heading : Headings) {
    text += std::string("\n") + heading.title + ":\n";
    for (const OptionRow& row : rows) {
      if (row.group != heading.group) continue;
      std::string meaning = row.meaning;
      if (!row.byDefault.empty()) meaning += " (default: " + row.byDefault + ")";
      text += Wrapped(Synopsis(row), meaning);
    }
  }
  // The rule for the window's own options, from the rows that have it.
  std::vector<std::string> windowOnly;
  for (const OptionRow& row : rows) {
    if (row.windowOnly) windowOnly.push_back(row.name);
  }
  std::string named;
  for (size_t i = 0; i < windowOnly.size(); ++i) {
    named += (i == 0 ? "" : i + 1 == windowOnly.size() ? " and " : ", ") + windowOnly[i];
  }
  return text + "\n" +
         Wrapped(
             "",
             "Only the window uses " + named +
                 ": a run without it refuses them, as one with neither window nor terminal refuses --hold.",
             0) +
         "\n"
         "KEY is a BIOS key word 0xSSCC or one of esc, enter, space, a, up, down, left,\n"
         "right.\n"
         "In the window: Alt+Enter or F11 toggles full screen, F12 saves a screenshot,\n"
         "Ctrl+Break or Ctrl+C breaks the program.\n"
         "Pause pauses the show and plays on; paused, Right and Left step one image,\n"
         "Page Down and Page Up one second, Home and End go to the first and last image.\n"
         "F8 turns the CRT look on and off, F9 cycles the scalings, F10 turns 4:3 or\n"
         "square pixels; Shift+F12 saves the view as shown, Ctrl+F12 starts and stops\n"
         "a recording into the screenshot folder.\n"
         "\n"
         "Exit status: the program's own (0; 203 when its memory runs out; 255 after\n"
         "Ctrl-Break or a closed window); 2 for a bad option; 1 when a run fails.\n";
}

std::vector<std::string> OptionNames() {
  Options unused;
  std::vector<std::string> names{"-h"};
  for (const OptionRow& row : OptionRows(unused)) names.push_back(row.name);
  return names;
}

}  // namespace host
