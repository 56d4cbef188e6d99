#include "host/cli/page_address.h"

#include "host/cli/option_rows.h"

namespace host {

namespace {

// The row of an address's parameter, or null for a name the page does not take.
const OptionRow* PageOption(const std::string& parameter) {
  const OptionRow* row = FindOption("--" + parameter);
  return row != nullptr && row->page != OnThePage::No && row->name == "--" + parameter ? row : nullptr;
}

// A bad value's error names its option as a command line does, "bad
// --clock value ..."; the address names it without the dashes. The value
// quoted keeps its own.
std::string AsParameter(std::string error) {
  if (error.rfind("bad --", 0) == 0) error.erase(4, 2);
  return error;
}

}  // namespace

std::string CheckPageParameter(const std::string& name, const std::string& value) {
  const OptionRow* row = PageOption(name);
  if (row == nullptr || std::holds_alternative<kinds::Flag>(row->kind)) return "";
  Options scratch;
  return AsParameter(ParseValue(row->name, row->kind, value, scratch));
}

ParseResult ParsePageAddress(const AddressParameters& parameters) {
  // A value joined to its option, so that one such as "--x" is a value.
  std::vector<std::string> arguments;
  for (const OptionRow& row : OptionTable()) {
    if (row.page != OnThePage::Run) continue;
    for (const auto& [name, value] : parameters) {
      if ("--" + name != row.name) continue;
      arguments.push_back(std::holds_alternative<kinds::Flag>(row.kind) ? row.name : row.name + "=" + value);
      break;
    }
  }
  ParseResult parsed = ParseOptions(arguments);
  parsed.error = AsParameter(parsed.error);
  return parsed;
}

std::vector<std::string> PageParameterWords(const std::string& name) {
  const OptionRow* row = PageOption(name);
  if (row == nullptr) return {};
  const auto* choice = std::get_if<kinds::Choice>(&row->kind);
  return choice != nullptr ? choice->words : std::vector<std::string>{};
}

}  // namespace host
