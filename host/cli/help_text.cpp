#include "host/cli/help_text.h"

#include <algorithm>
#include <vector>

#include "host/cli/key_help.h"
#include "host/cli/option_rows.h"

namespace host {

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
  std::string text = "  " + (row.shortName.empty() ? "" : row.shortName + ", ") + row.name;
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

// The rule for the window's own options, from the rows that have it.
std::string WindowOnlyRule() {
  std::vector<std::string> windowOnly;
  for (const OptionRow& row : OptionTable()) {
    if (row.windowOnly) windowOnly.push_back(row.name);
  }
  return Wrapped(
      "",
      "Only the window uses " + Listed(windowOnly, "and") +
          ": a run without it refuses them, as one with neither window nor terminal refuses --hold.",
      0);
}

std::string KeyWords() {
  return Wrapped(
      "",
      "KEY is a key's name, " + KeyNamesText() +
          ", with shift+, ctrl+ or alt+ before it; a BIOS key word 0xSSCC; or break (a Ctrl-Break).",
      0);
}

}  // namespace

std::string UsageText() {
  std::string text =
      "Usage: loader [OPTION]... [REPLAY]\n"
      "Plays the intro on a virtual PC: in a window, in the terminal, or headless.\n";
  for (const Heading& heading : Headings) {
    text += std::string("\n") + heading.title + ":\n";
    for (const OptionRow& row : OptionTable()) {
      if (row.group != heading.group) continue;
      std::string meaning = row.meaning;
      if (!row.byDefault.empty()) meaning += " (default: " + row.byDefault + ")";
      text += Wrapped(Synopsis(row), meaning);
    }
  }
  text += "\n" + WindowOnlyRule() + "\n" + KeyWords();
  for (const KeySection& section : KeySections()) {
    text += "\n" + section.title + ":\n";
    for (const KeyRow& row : section.rows) text += Wrapped("  " + row.keys, row.meaning);
  }
  return text +
         "\n"
         "Exit status: the program's own (0; 203 when its memory runs out; 255 after\n"
         "Ctrl-Break or a closed window); 2 for a bad option; 1 when a run fails.\n";
}

}  // namespace host
