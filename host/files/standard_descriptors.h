// Standard input, output and error as the process was given them.
#pragma once

#include <string>

namespace host {

// Opens /dev/null on any of descriptors 0, 1 and 2 that is closed, so that
// no file or connection opened later takes its number and receives what is
// meant for the standard streams. First thing in main.
void TakeClosedStandardDescriptors();

// Flushes standard output; false with a one-line message when anything
// written to it was lost (a full disk, /dev/full).
bool FlushStandardOutput(std::string& error);

}  // namespace host
