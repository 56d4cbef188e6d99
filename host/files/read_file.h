// Opening a file that the user names for the program to read.
#pragma once

#include <cstdio>
#include <string>

namespace host {

// The file at path opened for reading, if it is a regular file or a
// character device (through links); or nothing, with the reason in
// reason. A FIFO is refused at once rather than waited on for a writer,
// and so are a socket, a block device and a folder.
std::FILE* OpenFileToRead(const std::string& path, std::string& reason);

}  // namespace host
