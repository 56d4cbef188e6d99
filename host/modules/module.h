// The front ends whose libraries a plain run never needs (the window on
// SDL, the terminal on libchafa, the MP4 recorder on FFmpeg) are shared
// modules that the loader command opens only when that front end runs, so
// that a headless run, a trace, a shot or a GIF maps none of them. A module
// is found beside the command (the build tree) or in the library folder of
// an installed command (bin/loader beside lib/loader/), both from the
// command's own path (never the current folder), and is opened only when
// no one but the user or root can have put it there and its file, read
// and checked first, is a whole module of this build. It takes the rooms
// it builds on (the session, the pictures, the files) from the command, so
// that their state exists once.
#pragma once

#include <string>

namespace host {

// The address of the entry named entry in the module loader-NAME.so, the
// module opened (once, for the rest of the process) if it was not yet; or
// nothing, with a one-line reason, when it is missing or does not load.
void* ModuleEntry(const std::string& name, const char* entry, std::string& error);

// The same, as a function of the type that the module's entry has.
template <typename Function>
Function* ModuleFunction(const std::string& name, const char* entry, std::string& error) {
  return reinterpret_cast<Function*>(ModuleEntry(name, entry, error));
}

}  // namespace host
