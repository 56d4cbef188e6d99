#include "host/cli/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "host/files/printable.h"
#include "vpc/machine.h"

namespace host {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

template <typename T>
std::optional<T> ParseNumber(const std::string& text, int base = 10) {
  T value{};
  if (text.empty() || text[0] == '-' || text[0] == '+') return std::nullopt;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// A value as an error line quotes it.
std::string Quoted(const std::string& value) { return "'" + Printable(value) + "'"; }

// Seconds as digits with an optional fraction: no sign, space, exponent or
// hexadecimal, as every other number.
std::optional<double> ParseSeconds(const std::string& text) {
  size_t digits = 0, point = text.find('.');
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == point) continue;
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    ++digits;
  }
  if (point == 0 || point + 1 == text.size() || digits == 0 || digits > 15) return std::nullopt;
  // By hand rather than with strtod, which would follow the locale's point:
  // the digits as a whole number, divided by an exact power of ten.
  double seconds = 0, divisor = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == point) continue;
    if (point != std::string::npos && i > point) divisor *= 10;
    seconds = seconds * 10 + (text[i] - '0');
  }
  return seconds / divisor;
}

// A value given apart from its option that is itself an option, as in
// --trace --headless: the option's value was forgotten.
bool LooksLikeOption(const std::string& value) { return value.rfind("--", 0) == 0 || value == "-h"; }

}  // namespace

std::optional<uint16_t> ParseKeyWord(const std::string& text) {
  static const std::map<std::string, uint16_t> names = {
      {"esc", 0x011B}, {"enter", 0x1C0D}, {"space", 0x3920}, {"a", 0x1E61},
      {"up", 0x4800},  {"down", 0x5000},  {"left", 0x4B00},  {"right", 0x4D00},
  };
  std::string key = Lower(text);
  if (auto named = names.find(key); named != names.end()) return named->second;
  if (key.size() == 6 && key[0] == '0' && key[1] == 'x') return ParseNumber<uint16_t>(key.substr(2), 16);
  return std::nullopt;
}

std::optional<std::vector<ScriptedKey>> ParseKeyList(const std::string& text) {
  std::vector<ScriptedKey> keys;
  for (const std::string& item : Split(text, ',')) {
    size_t colon = item.find(':');
    if (colon == std::string::npos) return std::nullopt;
    auto image = ParseNumber<uint32_t>(item.substr(0, colon));
    auto word = ParseKeyWord(item.substr(colon + 1));
    if (!image || !word) return std::nullopt;
    keys.push_back({*image, *word});
  }
  return keys;
}

std::string UsageText() {
  return "usage: loader [--headless | --terminal] [--clock HH:MM:SS.hh] [--keys N:KEY,...] [--memory KB]\n"
         "              [--trace FILE] [--shot N:FILE]... [--replay FILE] [--save-replay FILE]\n"
         "              [--scale N] [--fullscreen] [--square-pixels] [--pacing vga|host]\n"
         "              [--linger S] [--hold N] [--record FILE [--record-scale N] [--crf N]]\n"
         "KEY is a BIOS key word 0xSSCC or one of esc, enter, space, a, up, down, left, right.\n"
         "In the window: Alt+Enter or F11 toggles full screen, F12 saves a screenshot,\n"
         "Ctrl+Break or Ctrl+C breaks the program, Pause pauses and plays on; paused, Right and Left\n"
         "step one image, Page Down and Page Up one second, Home and End go to the first and last.\n";
}

ParseResult ParseOptions(const std::vector<std::string>& arguments) {
  ParseResult result;
  Options& options = result.options;
  auto fail = [&result](const std::string& message) {
    result.error = message;
    return result;
  };
  // Options that take a value: each parser returns an error text or "".
  const std::map<std::string, std::function<std::string(const std::string&)>> valued = {
      {"--clock",
       [&](const std::string& v) -> std::string {
         options.clock = vpc::ParseClockTime(v);
         return options.clock ? "" : "bad --clock value " + Quoted(v) + ": expected HH:MM:SS.hh (24 h)";
       }},
      {"--keys",
       [&](const std::string& v) -> std::string {
         auto keys = ParseKeyList(v);
         if (!keys)
           return "bad --keys value " + Quoted(v) + ": expected N:KEY,... with KEY 0xSSCC or a key name";
         options.keys.insert(options.keys.end(), keys->begin(), keys->end());
         return "";
       }},
      {"--memory",
       [&](const std::string& v) -> std::string {
         auto kb = ParseNumber<uint32_t>(v);
         if (!kb || *kb > vpc::Machine::MaxFreeMemoryKb) {
           return "bad --memory value " + Quoted(v) + ": expected 0 to " +
                  std::to_string(vpc::Machine::MaxFreeMemoryKb) + " (KB)";
         }
         options.memoryKb = *kb;
         return "";
       }},
      {"--trace",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "bad --trace value '': expected a file name";
         options.tracePath = v;
         return "";
       }},
      {"--shot",
       [&](const std::string& v) -> std::string {
         size_t colon = v.find(':');
         std::optional<uint32_t> image;
         if (colon != std::string::npos) image = ParseNumber<uint32_t>(v.substr(0, colon));
         if (!image || *image == 0 || colon + 1 >= v.size()) {
           return "bad --shot value " + Quoted(v) + ": expected N:FILE with an image number N of 1 or more";
         }
         options.shots.push_back({*image, v.substr(colon + 1)});
         return "";
       }},
      {"--scale",
       [&](const std::string& v) -> std::string {
         auto scale = ParseNumber<int>(v);
         if (!scale || *scale < 1 || *scale > 16)
           return "bad --scale value " + Quoted(v) + ": expected 1 to 16";
         options.scale = *scale;
         return "";
       }},
      {"--pacing",
       [&](const std::string& v) -> std::string {
         if (v == "vga") {
           options.pacing = Pacing::Vga;
         } else if (v == "host") {
           options.pacing = Pacing::Host;
         } else {
           return "bad --pacing value " + Quoted(v) + ": expected vga or host";
         }
         return "";
       }},
      {"--linger",
       [&](const std::string& v) -> std::string {
         std::optional<double> seconds = ParseSeconds(v);
         if (!seconds || *seconds > 86400) {
           return "bad --linger value " + Quoted(v) + ": expected seconds from 0 to 86400";
         }
         options.lingerSeconds = *seconds;
         return "";
       }},
      {"--hold",
       [&](const std::string& v) -> std::string {
         auto image = ParseNumber<uint32_t>(v);
         if (!image || *image == 0)
           return "bad --hold value " + Quoted(v) + ": expected an image number of 1 or more";
         options.holdImage = *image;
         return "";
       }},
      {"--record",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "bad --record value '': expected a file name";
         options.recordPath = v;
         return "";
       }},
      {"--record-scale",
       [&](const std::string& v) -> std::string {
         auto scale = ParseNumber<int>(v);
         if (!scale || *scale < 1 || *scale > 8)
           return "bad --record-scale value " + Quoted(v) + ": expected 1 to 8";
         options.recordScale = *scale;
         return "";
       }},
      {"--replay",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "bad --replay value '': expected a file name";
         options.replayPath = v;
         return "";
       }},
      {"--save-replay",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "bad --save-replay value '': expected a file name";
         options.saveReplayPath = v;
         return "";
       }},
      {"--crf",
       [&](const std::string& v) -> std::string {
         auto crf = ParseNumber<int>(v);
         if (!crf || *crf > 51) return "bad --crf value " + Quoted(v) + ": expected 0 to 51";
         options.crf = *crf;
         return "";
       }},
  };
  const std::map<std::string, bool*> flags = {
      {"--headless", &options.headless},
      {"--terminal", &options.terminal},
      {"--fullscreen", &options.fullscreen},
      {"--square-pixels", &options.squarePixels},
      {"--help", &options.help},
      {"-h", &options.help},
  };
  std::set<std::string> given;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> inlineValue;
    if (size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
      inlineValue = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    if (auto flag = flags.find(name); flag != flags.end() && !inlineValue) {
      *flag->second = true;
    } else if (auto parser = valued.find(name); parser != valued.end()) {
      std::string value;
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < arguments.size() && !LooksLikeOption(arguments[i + 1])) {
        value = arguments[++i];
      } else if (i + 1 < arguments.size()) {
        return fail("option " + name + " needs a value, not the option " + Quoted(arguments[i + 1]));
      } else {
        return fail("option " + name + " needs a value");
      }
      if (std::string error = parser->second(value); !error.empty()) return fail(error);
      given.insert(name);
    } else {
      return fail("unknown option " + Quoted(arguments[i]) + " (see loader --help)");
    }
  }
  for (const char* fixed : {"--clock", "--keys", "--memory"}) {
    if (!options.replayPath.empty() && given.count(fixed) != 0)
      return fail(std::string("--replay gives the run's clock, memory and keys: not with ") + fixed);
  }
  if (options.headless && options.holdImage != 0) return fail("--hold needs the window, not --headless");
  if (options.headless && options.terminal) return fail("--headless and --terminal exclude each other");
  return result;
}

}  // namespace host
