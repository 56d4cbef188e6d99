/*
 * The file is opened without blocking, its type is checked, and only then is it switched to
 * blocking reads and wrapped in a stream. The reading loop is bounded, so even an endless device
 * comes to an end.
 */
#include "host/files/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

// The file opened for reading, or nothing with the reason; missing when
// there is none.
std::FILE* OpenFileToRead(const std::string& path, std::string& reason, bool& missing) {
  // Without waiting: opening a FIFO would wait for a writer.
  int descriptor = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    missing = errno == ENOENT || errno == ENOTDIR;
    reason = std::strerror(errno);
    return nullptr;
  }
  struct stat opened {};
  // Checked on the descriptor, not the name, so the file tested is the one read.
  if (::fstat(descriptor, &opened) != 0 || !(S_ISREG(opened.st_mode) || S_ISCHR(opened.st_mode))) {
    reason = S_ISDIR(opened.st_mode)    ? std::strerror(EISDIR)
             : S_ISFIFO(opened.st_mode) ? "a FIFO, not a regular file"
                                        : "not a regular file";
    ::close(descriptor);
    return nullptr;
  }
  // With O_NONBLOCK left on, a terminal with no input yet would fail with EAGAIN instead of
  // waiting.
  int flags = ::fcntl(descriptor, F_GETFL);
  std::FILE* file = nullptr;
  if (flags >= 0 && ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0) file = ::fdopen(descriptor, "rb");
  // Without a stream to own it, the descriptor must be closed here.
  if (file == nullptr) {
    reason = std::strerror(errno);
    ::close(descriptor);
  }
  return file;
}

}  // namespace

ReadOutcome ReadWholeFile(const std::string& path, size_t most, std::string& text, std::string& reason) {
  bool missing = false;
  std::FILE* file = OpenFileToRead(path, reason, missing);
  if (file == nullptr) return missing ? ReadOutcome::Missing : ReadOutcome::Failed;
  text.clear();
  char chunk[65536];
  size_t size = 0;
  // With most at 100000, a longer regular file stops at 131072 bytes, two chunks.
  while (text.size() <= most && (size = std::fread(chunk, 1, sizeof chunk, file)) > 0)
    text.append(chunk, size);
  bool failed = std::ferror(file) != 0;
  // Saved first, as fclose may change errno.
  int error = errno;
  std::fclose(file);
  if (failed) {
    reason = std::strerror(error);
    return ReadOutcome::Failed;
  }
  // TooLarge leaves reason unset and the part read in text.
  return text.size() > most ? ReadOutcome::TooLarge : ReadOutcome::Read;
}

}  // namespace host
