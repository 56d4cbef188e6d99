#include "host/files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/files/printable.h"
#include "host/files/temporaries.h"

namespace host {

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {}

AtomicFile::~AtomicFile() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (descriptor_ >= 0) ::close(descriptor_);
  if (!committed_ && !temporary_.empty() && temporary_ != path_) RemoveTemporary(temporary_);
}

bool AtomicFile::Failed(int reason, std::string& error) const {
  error = "cannot write " + Printable(path_) + ": " + std::strerror(reason);
  return false;
}

bool AtomicFile::Reserve(std::string& error) {
  struct stat target {};
  bool exists = ::stat(path_.c_str(), &target) == 0;
  if (exists && !S_ISREG(target.st_mode)) {
    temporary_ = path_;
    descriptor_ = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  } else {
    descriptor_ = CreateTemporaryFile(path_, temporary_);
    // The file it replaces keeps its permissions.
    if (descriptor_ >= 0 && exists) ::fchmod(descriptor_, target.st_mode & 0777);
  }
  if (descriptor_ < 0) return Failed(errno, error);
  libraryPath_ = temporary_;
  std::string own = "/proc/self/fd/" + std::to_string(descriptor_);
  struct stat viaProc {};
  struct stat opened {};
  if (::stat(own.c_str(), &viaProc) == 0 && ::fstat(descriptor_, &opened) == 0 &&
      viaProc.st_ino == opened.st_ino && viaProc.st_dev == opened.st_dev) {
    libraryPath_ = own;
  }
  return true;
}

bool AtomicFile::Open(std::string& error) {
  if (!Reserve(error)) return false;
  stream_ = ::fdopen(descriptor_, "wb");
  if (stream_ == nullptr) return Failed(errno, error);
  descriptor_ = -1;  // the stream's now
  return true;
}

bool AtomicFile::Commit(std::string& error) {
  bool ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
  int reason = errno;
  if (std::fclose(stream_) != 0 && ok) {
    ok = false;
    reason = errno;
  }
  stream_ = nullptr;
  if (!ok) return Failed(reason, error);
  return CommitWritten(error);
}

bool AtomicFile::CommitWritten(std::string& error) {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
    descriptor_ = -1;
  }
  if (temporary_ != path_ && !KeepTemporary(temporary_, path_)) return Failed(errno, error);
  committed_ = true;
  return true;
}

bool CanCreate(const std::string& path, std::string& error) {
  AtomicFile probe(path);
  return probe.Open(error);
}

}  // namespace host
