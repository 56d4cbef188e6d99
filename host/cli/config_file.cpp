/*
 * Turns a file of default options into arguments of the form --name or --name=value. The path
 * comes from the environment, the file is read whole up to a size limit, and its text is parsed
 * line by line against the option table. Parsing stops at the first bad line, with an error that
 * names the path and line, and no defaults are returned. An empty path or a missing file is no
 * error: it gives an empty list.
 */
#include "host/cli/config_file.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "host/cli/option_rows.h"
#include "host/cli/option_values.h"
#include "host/cli/options.h"
#include "host/files/read_file.h"

namespace host {

namespace {

// Larger than any file of defaults by far: refused rather than read whole.
constexpr long MostBytes = 1 << 20;

// The options that are one run's own, or no setting at all: a file of
// defaults that gave them would change every run.
constexpr const char* OneRunsOwn[] = {"--help", "--version", "--replay", "--save-replay", "--trace",
                                      "--shot", "--record",  "--hold",   "--keys",        "--clock"};

// The carriage return counts as space, so files with CRLF line ends parse alike. The newline is
// absent because lines are already split at it.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string Trimmed(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && IsSpace(text[first])) ++first;
  while (last > first && IsSpace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

}  // namespace

std::string ConfigFilePath(const char* configHome, const char* home) {
  if (configHome != nullptr && configHome[0] == '/') return std::string(configHome) + "/loader/loader.conf";
  // An empty HOME counts as unset. The "" that follows is what ReadConfigFile takes as no file.
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/loader/loader.conf";
  return "";
}

std::string ConfigFilePath() { return ConfigFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }

std::optional<std::vector<std::string>> ParseConfigText(const std::string& text, const std::string& path,
                                                        std::string& error) {
  std::vector<std::string> defaults;
  std::map<std::string, size_t> lineOf;  // the options given so far, by the line that gave them
  Options scratch;                       // the values checked by their parsers, then left
  size_t lineNumber = 0, start = 0;
  // With no newline left, find gives npos and min cuts it to the size; start then becomes size + 1
  // and ends the loop. For "a\nb", start goes 0, 2, 4.
  while (start <= text.size()) {
    size_t end = std::min(text.find('\n', start), text.size());
    std::string line = Trimmed(text.substr(start, end - start));
    start = end + 1;
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    // Sets the error and yields the empty optional, so each check below can report and leave in
    // one return.
    auto fail = [&](const std::string& message) {
      error = path + ":" + std::to_string(lineNumber) + ": " + message;
      return std::nullopt;
    };
    // The name ends at a space or an equals sign: "look = crt" gives the name look and the rest "=
    // crt", which becomes crt. Only one equals sign is dropped, so a value may itself begin with
    // one.
    size_t nameEnd = 0;
    while (nameEnd < line.size() && !IsSpace(line[nameEnd]) && line[nameEnd] != '=') ++nameEnd;
    std::string name = line.substr(0, nameEnd);
    std::string value = Trimmed(line.substr(nameEnd));
    bool equals = !value.empty() && value[0] == '=';
    if (equals) value = Trimmed(value.substr(1));
    if (name.rfind("--", 0) == 0) name = name.substr(2);
    // At most two dashes were removed, so a name that still starts with one, such as -h or
    // ---scale, is refused: short names do not work here.
    const OptionRow* row = name.empty() || name[0] == '-' ? nullptr : FindOption("--" + name);
    if (row == nullptr) {
      std::string meant = name.empty() ? "" : SuggestedOption("--" + name);
      return fail("unknown option " + Quoted(name) +
                  (meant.empty() ? " (see loader --help)" : " (did you mean " + meant.substr(2) + "?)"));
    }
    if (std::find(std::begin(OneRunsOwn), std::end(OneRunsOwn), row->name) != std::end(OneRunsOwn)) {
      return fail(name + " is one run's own, not a default: give it on the command line");
    }
    const bool flag = std::holds_alternative<kinds::Flag>(row->kind);
    // The equals sign is tested by itself because "fullscreen =" leaves an empty value and would
    // otherwise pass.
    if (flag && (equals || !value.empty())) {
      return fail("option " + name + " takes no value, not " + Quoted(value) + " (a flag is its name alone)");
    }
    if (!flag && value.empty()) return fail("option " + name + " needs a value");
    // Keyed by the table's name, not the text typed, so "scale 2" and "--scale=3" count as the
    // same option.
    if (auto earlier = lineOf.find(row->name); earlier != lineOf.end()) {
      return fail("option " + name + " is given twice, first on line " + std::to_string(earlier->second));
    }
    // Checked against the earlier lines in both directions, so the order of the two does not
    // matter.
    for (const auto& [other, otherLine] : lineOf) {
      if ((row->name == "--headless" && other == "--terminal") ||
          (row->name == "--terminal" && other == "--headless")) {
        return fail("headless and terminal exclude each other (terminal or headless is on line " +
                    std::to_string(otherLine) + ")");
      }
    }
    // An empty message means the value is good. Only then is the option recorded and passed on.
    if (std::string bad = ParseValue(row->name, row->kind, value, scratch); !bad.empty()) return fail(bad);
    lineOf[row->name] = lineNumber;
    // Joined by an equals sign, a value with spaces in it stays one argument.
    defaults.push_back(flag ? row->name : row->name + "=" + value);
  }
  return defaults;
}

std::optional<std::vector<std::string>> ReadConfigFile(const std::string& path, std::string& error) {
  if (path.empty()) return std::vector<std::string>{};
  std::string text, reason;
  switch (ReadWholeFile(path, MostBytes, text, reason)) {
    case ReadOutcome::Read: return ParseConfigText(text, path, error);
    case ReadOutcome::Missing:
      return std::vector<std::string>{};  // no file (or no folder for it): no defaults
    case ReadOutcome::TooLarge:
      error = "the configuration " + Quoted(path) + " is larger than 1 MB, not a file of options";
      return std::nullopt;
    case ReadOutcome::Failed: break;
  }
  error = "cannot read the configuration " + Quoted(path) + ": " + reason;
  return std::nullopt;
}

}  // namespace host
