#include "host/terminal/terminal_database.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string>

// Last: it defines the capabilities' short names (columns, lines ...) as
// macros.
#include <term.h>

namespace host {

std::optional<int> DatabaseColours() {
  int found = 0;
  // With a place for the result, setupterm says nothing and never exits;
  // 0 is its OK.
  if (::setupterm(nullptr, STDOUT_FILENO, &found) != 0 || found != 1) return std::nullopt;
  // -1: the entry has no colours; -2 cannot be (colors is a number).
  int colours = ::tigetnum(const_cast<char*>("colors"));
  ::del_curterm(cur_term);
  return colours > 0 ? colours : 0;
}

bool LocaleIsUtf8() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    std::string name;
    for (const char* c = value; *c != '\0'; ++c) {
      if (*c != '-') name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    return name.find("utf8") != std::string::npos;
  }
  return false;
}

}  // namespace host
