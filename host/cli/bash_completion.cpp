/*
 * Builds the text of a bash completion script from the option table. Each option that takes a
 * value is turned into a completion command, and options with the same command are gathered under
 * one case label. The script first looks at the word before the cursor to complete a value, and
 * offers the option names only when no case has returned.
 */
#include "host/cli/bash_completion.h"

#include <vector>

#include "host/cli/option_rows.h"

namespace host {

namespace {

// A single quote cannot stand inside single quotes, so each one closes the string, adds an escaped
// quote and opens it again.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Joined(const std::vector<std::string>& items, const std::string& between) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : between) + item;
  return text;
}

// What completes a value of the kind: its words, files or folders, or
// nothing for a value of the user's own (a number, a time, keys).
std::string ValueCompletion(const OptionKind& kind) {
  // compgen -W splits its list at spaces, so a choice's word must not contain one.
  if (const auto* choice = std::get_if<kinds::Choice>(&kind))
    return "mapfile -t COMPREPLY < <(compgen -W " + ShellQuoted(Joined(choice->words, " ")) + " -- \"$cur\")";
  if (const auto* path = std::get_if<kinds::Path>(&kind)) {
    return std::string("compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen ") +
           (path->of == kinds::Path::Of::Folder ? "-d" : "-f") + " -- \"$cur\")";
  }
  return "";
}

}  // namespace

std::string BashCompletion() {
  // The options whose values complete alike share a case.
  std::vector<std::pair<std::string, std::vector<std::string>>> cases;
  for (const OptionRow& row : OptionTable()) {
    // A flag gets no case, so the word after it completes as an option name.
    if (std::holds_alternative<kinds::Flag>(row.kind)) continue;
    std::string completion = ValueCompletion(row.kind);
    auto same = cases.begin();
    while (same != cases.end() && same->first != completion) ++same;
    if (same == cases.end()) {
      cases.push_back({completion, {row.name}});
    } else {
      same->second.push_back(row.name);
    }
  }
  std::string script =
      "# Bash completion for loader, made from its table of options\n"
      "# (host/cli/option_rows.cpp) when it was built: the options, and a value's\n"
      "# words, files or folders.\n"
      "_loader() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]}\n"
      "  local prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
      "  # bash splits --name=value at the '=': what follows it is a value.\n"
      "  local value=\n"
      "  if [[ $cur == = ]]; then\n"
      "    cur= value=1\n"
      "  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then\n"
      "    prev=${COMP_WORDS[COMP_CWORD - 2]} value=1\n"
      "  fi\n"
      "  COMPREPLY=()\n"
      "  case $prev in\n";
  for (const auto& [completion, names] : cases) {
    script += "    " + Joined(names, " | ") + ")\n";
    // An empty completion still needs its case: returning with COMPREPLY empty offers nothing,
    // where falling through would offer option names.
    if (!completion.empty()) script += "      " + completion + "\n";
    script += "      return ;;\n";
  }
  // The options' names, in lines of a readable width.
  std::string names, line;
  for (const std::string& name : OptionNames()) {
    // The 1 is the space before the name. The break falls inside a quoted list, where compgen
    // takes a newline as a separator too.
    if (!line.empty() && line.size() + 1 + name.size() > 96) {
      names += line + "\n   ";
      line.clear();
    }
    line += " " + name;
  }
  names += line;
  // substr(1) drops the space before the first name, so there must be at least one name: on an
  // empty string it would throw.
  script +=
      "  esac\n"
      "  [[ -n $value ]] && return\n"
      "  local options='" +
      names.substr(1) +
      "'\n"
      "  mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n"
      "}\n"
      "complete -F _loader loader\n";
  return script;
}

}  // namespace host
