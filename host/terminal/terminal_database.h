// What the system says the terminal can show: its colours by the terminal
// database (terminfo, by TERM), its characters by the locale.
#pragma once

#include <optional>

namespace host {

// The colours terminfo gives the terminal that TERM names, 0 for none (a
// VT100's entry has none); nothing when terminfo does not know it.
std::optional<int> DatabaseColours();

// Whether the locale's characters (LC_ALL, else LC_CTYPE, else LANG, as
// the first of them that is set says) are UTF-8; without any, they are
// ASCII.
bool LocaleIsUtf8();

}  // namespace host
