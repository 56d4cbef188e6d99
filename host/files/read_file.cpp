#include "host/files/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

std::FILE* OpenFileToRead(const std::string& path, std::string& reason) {
  // Without waiting: opening a FIFO would wait for a writer.
  int descriptor = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    reason = std::strerror(errno);
    return nullptr;
  }
  struct stat opened {};
  if (::fstat(descriptor, &opened) != 0 || !(S_ISREG(opened.st_mode) || S_ISCHR(opened.st_mode))) {
    reason = S_ISDIR(opened.st_mode)    ? std::strerror(EISDIR)
             : S_ISFIFO(opened.st_mode) ? "a FIFO, not a regular file"
                                        : "not a regular file";
    ::close(descriptor);
    return nullptr;
  }
  int flags = ::fcntl(descriptor, F_GETFL);
  std::FILE* file = nullptr;
  if (flags >= 0 && ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0) file = ::fdopen(descriptor, "rb");
  if (file == nullptr) {
    reason = std::strerror(errno);
    ::close(descriptor);
  }
  return file;
}

}  // namespace host
