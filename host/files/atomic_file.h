// An output file that appears under its name only when it is complete: it
// is written under a temporary name beside the target (see temporaries.h)
// and renamed at the end, so a failed run leaves nothing half-written
// behind, and a file that it replaces keeps its mode, and its owner and
// group where the process may set them. A target named as itself that is a
// character device (/dev/null, /dev/full) or a FIFO with a reader is
// written directly; a FIFO that no one reads, another kind of file and a
// link to anything but a regular file are refused (a link to a regular
// file is replaced, as a file is), so that a link planted under an
// output's name never sends the output to a device. The process's own
// descriptors (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N),
// links that the system makes, are written into whatever they are.
#pragma once

#include <cstdio>
#include <string>

namespace host {

class AtomicFile {
 public:
  explicit AtomicFile(std::string path);
  ~AtomicFile();  // removes the temporary file unless it was committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary file; false with a reason when it cannot.
  bool Open(std::string& error);
  std::FILE* Stream() { return stream_; }
  // Flushes, closes and renames; false with a reason on any write error.
  bool Commit(std::string& error);

  // For a file that a library writes by name itself: Reserve creates the
  // temporary file, the library opens TemporaryPath(), and CommitWritten
  // renames it once the library has closed it.
  bool Reserve(std::string& error);
  bool CommitWritten(std::string& error);
  const std::string& Path() const { return path_; }
  // A name that reaches the file Reserve created, even if someone replaced
  // its name in the folder since (on Linux, its descriptor's name in /proc).
  const std::string& TemporaryPath() const { return libraryPath_; }

 private:
  bool Failed(int reason, std::string& error) const;
  bool Failed(const std::string& reason, std::string& error) const;
  bool OpenDevice(bool ownDescriptor, std::string& error);

  std::string path_;
  std::string temporary_;  // path_ itself when it is written directly
  std::string libraryPath_;
  int descriptor_ = -1;
  std::FILE* stream_ = nullptr;
  bool committed_ = false;
};

// Whether a file could be created at path, tried by creating and removing a
// temporary file beside it.
bool CanCreate(const std::string& path, std::string& error);

}  // namespace host
