// The one table of the options: each row says its option's kind of value
// and the field it fills (option_kinds.h). The parser reads the command
// line through it, --help (and so the manual page) is made from it, and so
// are the bash completion and the web page's checks of its address, so that
// what the loader accepts and what it says it accepts never differ.
#pragma once

#include <string>
#include <vector>

#include "host/cli/option_kinds.h"

namespace host {

// The groups of --help, in the order it lists them.
enum class OptionGroup { Running, Window, Recording, Machine };

// Whether the web page's address takes the option, by its name without the
// dashes (?clock=..., ?square-pixels): for the run, as the program's option,
// or for the page's own view, which the page applies once the option's
// parser has taken its value.
enum class OnThePage { No, Run, View };

struct OptionRow {
  // Members a row leaves out are empty (each has its initializer, so that
  // the table's designated initializers may leave them out).
  std::string name{};       // "--clock"
  std::string shortName{};  // "-h"; empty: none
  std::string value{};      // the value's name in the help; empty for a flag
  OptionGroup group = OptionGroup::Running;
  std::string meaning{};
  std::string byDefault{};  // empty: nothing to tell
  // Only the window uses it: a run without the window refuses it.
  bool windowOnly = false;
  OnThePage page = OnThePage::No;
  OptionKind kind{};
};

const std::vector<OptionRow>& OptionTable();

// The row of a name as the command line gives it ("--clock", "-h"), or null.
const OptionRow* FindOption(const std::string& name);

// Every option's name, as --help lists them, short names too.
std::vector<std::string> OptionNames();

}  // namespace host
