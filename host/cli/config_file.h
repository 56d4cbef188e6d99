// The user's defaults: a file of options by their long names, one a line,
// read at start-up from $XDG_CONFIG_HOME/loader/loader.conf (by default
// ~/.config/loader/loader.conf). The command line wins over it
// (ParseOptions in options.h).
//
//   # the window, three times the size, with the CRT look
//   scale 3
//   look = crt
//   fullscreen
//
// Blank lines and lines starting with # are left out. A line holds a name,
// with or without its two dashes, and then its value, after a space or an
// equals sign; a flag is its name alone. The options of one run (what it
// plays, records or holds) are the command line's only.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

// The file's place from XDG_CONFIG_HOME and HOME as given (either may be
// null): a relative XDG_CONFIG_HOME is left out, as the XDG rules say; ""
// with neither.
std::string ConfigFilePath(const char* configHome, const char* home);
// From this process's environment.
std::string ConfigFilePath();

// The defaults of a file's text, as ParseOptions takes them (--name or
// --name=value); or nothing, with one line "PATH:LINE: what is wrong".
std::optional<std::vector<std::string>> ParseConfigText(const std::string& text, const std::string& path,
                                                        std::string& error);

// The defaults of the file at path: none when there is no file there; or
// nothing, with one line naming the file and what is wrong.
std::optional<std::vector<std::string>> ReadConfigFile(const std::string& path, std::string& error);

}  // namespace host
