// The keys of each front end, the window's, the terminal's and the web
// page's, in one table: --help lists them after the options, and so the
// manual page does.
#pragma once

#include <string>
#include <vector>

namespace host {

struct KeyRow {
  std::string keys;  // "Alt+Enter, F11"
  std::string meaning;
};

struct KeySection {
  std::string title;  // "Keys in the window"
  std::vector<KeyRow> rows;
};

const std::vector<KeySection>& KeySections();

}  // namespace host
