// An output file that appears under its name only when it is complete: it
// is written under a temporary name beside the target and renamed at the end,
// so a failed run leaves nothing half-written behind. A target that exists
// and is no regular file (a device such as /dev/null or /dev/full) is
// written directly.
#pragma once

#include <cstdio>
#include <string>

namespace host {

class AtomicFile {
 public:
  explicit AtomicFile(std::string path);
  ~AtomicFile();  // removes the temporary file unless Commit succeeded
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary file; false with a reason when it cannot.
  bool Open(std::string& error);
  std::FILE* Stream() { return stream_; }
  // Flushes, closes and renames; false with a reason on any write error.
  bool Commit(std::string& error);
  // For a file that a library writes by name under TemporaryPath() itself:
  // Reserve before it starts, CommitWritten once it has closed the file.
  void Reserve();
  bool CommitWritten(std::string& error);
  const std::string& Path() const { return path_; }
  const std::string& TemporaryPath() const { return temporary_; }

 private:
  std::string path_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
  bool committed_ = false;
};

// Removes every temporary file still open, for an exit that cannot unwind
// (the window closed in the middle of the show). Safe in a signal handler.
void RemovePartialFiles();

// SIGINT, SIGTERM and SIGHUP remove the temporary files, then end the
// process as the signal would have.
void RemovePartialFilesOnSignals();

// Whether a file could be created at path, tried by creating and removing a
// temporary file beside it.
bool CanCreate(const std::string& path, std::string& error);

}  // namespace host
