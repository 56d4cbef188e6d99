// Whether two names that outputs were given reach one file.
#pragma once

#include <string>

namespace host {

// True when both exist and are one regular file (the same inode, through
// links or other spellings), or when their folders are one folder (by
// device and inode; by spelling when a folder does not exist) and their last
// components are the same. A device such as /dev/null is written directly
// by each output, so two names of one device are not one file here.
bool OneFile(const std::string& a, const std::string& b);

}  // namespace host
