// The one table of the options: the parser reads its values through it and
// --help (and so the manual page) is made from it, so that what the loader
// accepts and what it says it accepts never differ; a test holds the bash
// completion to it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/cli/options.h"

namespace host {

// The groups of --help, in the order it lists them.
enum class OptionGroup { Running, Window, Recording, Machine };

struct OptionRow {
  // Members a row leaves out are empty (each has its initializer, so that
  // the table's designated initializers may leave them out).
  std::string name{};   // "--clock"
  std::string value{};  // the value's name in the help; empty for a flag
  OptionGroup group = OptionGroup::Running;
  std::string meaning{};
  std::string byDefault{};  // empty: nothing to tell
  // A valued option's parser: an error text, or "" once options holds it.
  std::function<std::string(const std::string&)> parse{};
  bool* flag = nullptr;  // a flag's field in options
};

// The rows, writing into options as they parse.
std::vector<OptionRow> OptionRows(Options& options);

}  // namespace host
