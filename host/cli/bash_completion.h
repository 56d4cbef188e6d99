// The bash completion of the loader, made from the option table at build
// time (make_bash_completion.cpp): its options, a choice's words, files
// for a file and folders for a folder.
#pragma once

#include <string>

namespace host {

// The script, which defines _loader and completes `loader` with it.
std::string BashCompletion();

}  // namespace host
