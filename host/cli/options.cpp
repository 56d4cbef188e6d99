#include "host/cli/options.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <string_view>
#include <utility>

#include "host/cli/option_rows.h"
#include "host/cli/option_values.h"
#include "host/files/printable.h"
#include "host/keys/bios_keys.h"

namespace host {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Whether a recording's name ends in .mp4, in any case, as the recorders
// read it.
bool NamesAnMp4(const std::string& path) {
  return path.size() >= 4 && Lower(path.substr(path.size() - 4)) == ".mp4";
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

// A value given apart from its option that is itself an option, as in
// --trace --headless: the option's value was forgotten.
bool LooksLikeOption(const std::string& value) {
  if (value.rfind("--", 0) == 0) return true;
  const OptionRow* row = FindOption(value);
  return row != nullptr && row->shortName == value;
}

// Edits (a letter put in, left out or changed) from one name to the other.
size_t Distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The option a mistyped name most likely meant: one it begins, or one a
// couple of edits away; none when nothing is that near.
std::string Suggestion(const std::string& typed) {
  std::string best;
  size_t bestDistance = 3;
  for (const std::string& name : OptionNames()) {
    if (name.size() < 3) continue;
    size_t distance = name.rfind(typed, 0) == 0 && typed.size() >= 4 ? 1 : Distance(typed, name);
    if (distance < bestDistance) {
      best = name;
      bestDistance = distance;
    }
  }
  return best;
}

// The options whose values add up (images to save, keys to give); any
// other given twice would silently lose its first value.
bool AddsUp(const OptionKind& kind) {
  return std::holds_alternative<kinds::Keys>(kind) || std::holds_alternative<kinds::ImageFile>(kind);
}

}  // namespace

std::string SuggestedOption(const std::string& typed) { return Suggestion(typed); }

std::string Quoted(const std::string& value) { return "'" + Printable(value) + "'"; }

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

namespace {

// The keys by the names that --keys gives them, each as the window's key
// (host/keys/bios_keys.h) that the BIOS would buffer.
struct NamedKey {
  std::string name;
  KeyPress press;
};

const std::vector<NamedKey>& NamedKeys() {
  static const std::vector<NamedKey> keys = [] {
    std::vector<NamedKey> all;
    for (char letter = 'a'; letter <= 'z'; ++letter)
      all.push_back({std::string(1, letter), {Key::Letter, letter}});
    for (char digit = '0'; digit <= '9'; ++digit) all.push_back({std::string(1, digit), {Key::Digit, digit}});
    for (int number = 1; number <= 10; ++number) {
      all.push_back({"f" + std::to_string(number), {.key = Key::Function, .number = number}});
    }
    const std::pair<const char*, Key> named[] = {
        {"esc", Key::Escape},          {"enter", Key::Enter},   {"space", Key::Space},
        {"backspace", Key::Backspace}, {"tab", Key::Tab},       {"up", Key::Up},
        {"down", Key::Down},           {"left", Key::Left},     {"right", Key::Right},
        {"home", Key::Home},           {"end", Key::End},       {"pageup", Key::PageUp},
        {"pagedown", Key::PageDown},   {"insert", Key::Insert}, {"delete", Key::Delete},
    };
    for (const auto& [name, key] : named) all.push_back({name, {key}});
    const std::pair<const char*, char> symbols[] = {
        {"minus", '-'},     {"equals", '='}, {"leftbracket", '['}, {"rightbracket", ']'},
        {"semicolon", ';'}, {"quote", '\''}, {"backquote", '`'},   {"backslash", '\\'},
        {"comma", ','},     {"period", '.'}, {"slash", '/'},
    };
    for (const auto& [name, character] : symbols) all.push_back({name, {Key::Symbol, character}});
    return all;
  }();
  return keys;
}

}  // namespace

const std::vector<KeyName>& KeyNames() {
  static const std::vector<KeyName> names = [] {
    std::vector<KeyName> all;
    for (const NamedKey& key : NamedKeys())
      all.push_back({key.name.c_str(), BiosKeyWord(key.press).value_or(0)});
    return all;
  }();
  return names;
}

std::string KeyNamesText() {
  std::vector<std::string> names = {"a to z", "0 to 9", "f1 to f10"};
  for (const NamedKey& key : NamedKeys()) {
    if (key.name.size() > 1 && key.name[0] != 'f') names.push_back(key.name);
  }
  return Listed(names, "and");
}

std::optional<uint16_t> ParseKeyWord(const std::string& text) {
  std::string key = Lower(text);
  if (key.size() == 6 && key[0] == '0' && key[1] == 'x') return ParseNumber<uint16_t>(key.substr(2), 16);
  // The modifiers first, each once, in any order: shift+, ctrl+, alt+.
  bool shift = false, control = false, alt = false;
  for (bool more = true; more;) {
    more = false;
    for (auto [prefix, held] :
         {std::pair<const char*, bool*>{"shift+", &shift}, {"ctrl+", &control}, {"alt+", &alt}}) {
      std::string_view name = prefix;
      if (key.size() > name.size() && key.compare(0, name.size(), name) == 0 && !*held) {
        *held = more = true;
        key = key.substr(name.size());
      }
    }
  }
  for (const NamedKey& named : NamedKeys()) {
    if (key != named.name) continue;
    KeyPress press = named.press;
    press.shift = shift;
    press.control = control;
    press.alt = alt;
    return BiosKeyWord(press);
  }
  return std::nullopt;
}

std::optional<std::vector<ScriptedKey>> ParseKeyList(const std::string& text) {
  std::vector<ScriptedKey> keys;
  for (const std::string& item : Split(text, ',')) {
    size_t colon = item.find(':');
    if (colon == std::string::npos) return std::nullopt;
    auto image = ParseNumber<uint32_t>(item.substr(0, colon));
    // A Ctrl-Break at that image, as the BIOS's keyboard interrupt makes it.
    if (image && NamesBreak(item.substr(colon + 1))) {
      keys.push_back(ScriptedBreak(*image));
      continue;
    }
    auto word = ParseKeyWord(item.substr(colon + 1));
    if (!image || !word) return std::nullopt;
    keys.push_back({*image, *word});
  }
  return keys;
}

// Whether the command line chooses where the show plays: then the
// defaults' choice gives way to it.
bool ChoosesTheFrontEnd(const std::vector<std::string>& arguments) {
  return std::any_of(arguments.begin(), arguments.end(), [](const std::string& argument) {
    return argument == "--headless" || argument == "--terminal";
  });
}

ParseResult ParseOptions(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& defaults) {
  ParseResult result;
  Options& options = result.options;
  auto fail = [&result](const std::string& message) {
    result.error = message;
    return result;
  };
  // The defaults first, as --name or --name=value (a configuration file's,
  // checked as it was read), so that what the command line gives wins;
  // they count as given for none of the rules below.
  for (const std::string& option : defaults) {
    size_t equals = option.find('=');
    const OptionRow* row = FindOption(option.substr(0, equals));
    if (row == nullptr) return fail("unknown default option " + Quoted(option));
    std::string value = equals == std::string::npos ? "" : option.substr(equals + 1);
    if (std::string error = ParseValue(row->name, row->kind, value, options); !error.empty())
      return fail(error);
  }
  if (ChoosesTheFrontEnd(arguments)) options.headless = options.terminal = false;
  std::set<std::string> given;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    // A name alone, not an option: the replay to play, as a file manager
    // opens one (loader run.replay).
    if (!name.empty() && name[0] != '-') {
      if (given.count("--replay") != 0) {
        return fail("option --replay is given twice; a run takes one (" + Quoted(name) + " is a replay too)");
      }
      options.replayPath = name;
      given.insert("--replay");
      continue;
    }
    std::optional<std::string> inlineValue;
    if (size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
      inlineValue = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const OptionRow* row = FindOption(name);
    if (row == nullptr) {
      std::string meant = name.rfind("-", 0) == 0 ? Suggestion(name) : "";
      return fail("unknown option " + Quoted(arguments[i]) +
                  (meant.empty() ? " (see loader --help)" : " (did you mean " + meant + "?)"));
    }
    name = row->name;
    if (row->windowOnly && options.windowOnlyOption.empty()) options.windowOnlyOption = name;
    if (std::holds_alternative<kinds::Flag>(row->kind)) {
      if (inlineValue) return fail("option " + name + " takes no value, not " + Quoted(*inlineValue));
      ParseValue(name, row->kind, "", options);
      continue;
    }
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
    if (given.count(name) != 0 && !AddsUp(row->kind)) {
      return fail("option " + name + " is given twice; a run takes one");
    }
    if (std::string error = ParseValue(name, row->kind, value, options); !error.empty()) return fail(error);
    given.insert(name);
  }
  for (const char* fixed : {"--clock", "--keys", "--memory"}) {
    if (!options.replayPath.empty() && given.count(fixed) != 0)
      return fail(std::string("--replay gives the run's clock, memory and keys: not with ") + fixed);
  }
  if (options.headless && options.holdImage != 0)
    return fail("--hold needs the window or the terminal, not --headless");
  // What shapes a recording is refused without the recording it shapes:
  // --record's, or the window's on Ctrl+F12.
  const bool window = !options.headless && !options.terminal;
  if (given.count("--record-scale") != 0 && options.recordPath.empty() && !window)
    return fail("--record-scale needs --record, or the window's Ctrl+F12");
  const bool mp4 =
      NamesAnMp4(options.recordPath) || (window && options.windowRecordFormat == RecordFormat::Mp4);
  for (const char* encoder : {"--crf", "--preset"}) {
    if (given.count(encoder) != 0 && !mp4)
      return fail(std::string(encoder) +
                  " needs an MP4 recording (--record NAME.mp4, or the window's Ctrl+F12 in mp4)");
  }
  if (given.count("--record-aspect") != 0 && (options.recordPath.empty() || NamesAnMp4(options.recordPath)) &&
      !window)
    return fail("--record-aspect needs a GIF or PNG sequence recording, or the window's F12 and Ctrl+F12");
  if (options.recordAspect == CaptureAspect::FourByThree && options.squarePixels)
    return fail("--record-aspect 4:3 and --square-pixels exclude each other");
  if (options.headless && options.terminal) return fail("--headless and --terminal exclude each other");
  if (given.count("--colours") != 0 && !options.terminal) return fail("--colours needs --terminal");
  // One rule for what a run cannot do: refused, never silently ignored.
  if (!options.windowOnlyOption.empty() && (options.headless || options.terminal)) {
    return fail(options.windowOnlyOption + " needs the window, not " +
                (options.headless ? "--headless" : "--terminal"));
  }
  return result;
}

}  // namespace host
