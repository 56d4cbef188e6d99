// Reading a file that the user names for the program to read.
#pragma once

#include <cstddef>
#include <string>

namespace host {

// The file at path read whole into text, if it is a regular file or a
// character device (through links) of at most `most` bytes. A FIFO is
// refused at once rather than waited on for a writer, and so are a
// socket, a block device and a folder, with the reason in reason.
enum class ReadOutcome { Read, Missing, TooLarge, Failed };  // Missing: no such file, or no folder for it
ReadOutcome ReadWholeFile(const std::string& path, size_t most, std::string& text, std::string& reason);

}  // namespace host
