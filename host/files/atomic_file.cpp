#include "host/files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/files/printable.h"
#include "host/files/temporaries.h"

namespace host {

namespace {

// The names of the process's own standard descriptors and open files,
// links that the system makes and no one can plant: written into
// whatever they lead to, as a shell's redirection would be.
// The number of the process's own descriptor that path names, or -1.
int OwnDescriptor(const std::string& path) {
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const char* folder : {"/dev/fd/", "/proc/self/fd/"}) {
    std::string prefix = folder;
    if (path.size() > prefix.size() && path.size() - prefix.size() <= 9 &&
        path.compare(0, prefix.size(), prefix) == 0 &&
        path.find_first_not_of("0123456789", prefix.size()) == std::string::npos) {
      return std::stoi(path.substr(prefix.size()));
    }
  }
  return -1;
}

}  // namespace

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

bool AtomicFile::Failed(const std::string& reason, std::string& error) const {
  error = "cannot write " + Printable(path_) + ": " + reason;
  return false;
}

bool AtomicFile::Reserve(std::string& error) {
  // The name itself, not what a link makes of it: a link is replaced like
  // a file, and only a device or FIFO named as itself is written into.
  struct stat target {};
  bool exists = ::lstat(path_.c_str(), &target) == 0;
  if (exists && OwnDescriptor(path_) >= 0) {
    if (!OpenDevice(true, error)) return false;
  } else if (exists && (S_ISCHR(target.st_mode) || S_ISFIFO(target.st_mode))) {
    if (!OpenDevice(false, error)) return false;
  } else if (exists && S_ISDIR(target.st_mode)) {
    return Failed(EISDIR, error);
  } else if (exists && !S_ISREG(target.st_mode) && !S_ISLNK(target.st_mode)) {
    return Failed("not a regular file, a character device or a FIFO", error);
  } else {
    struct stat linked {};
    if (exists && S_ISLNK(target.st_mode) && ::stat(path_.c_str(), &linked) == 0 &&
        !S_ISREG(linked.st_mode)) {
      return Failed(S_ISDIR(linked.st_mode)
                        ? "a link to a folder"
                        : "a link to a device or FIFO (name the device itself to write to it)",
                    error);
    }
    descriptor_ = CreateTemporaryFile(path_, temporary_);
    if (descriptor_ < 0) return Failed(errno, error);
    // The file it replaces keeps its owner and group where the process may
    // give them (root any, a user a group of their own), then its mode.
    if (exists && S_ISREG(target.st_mode)) {
      // A user who may give neither keeps their own: not a failure.
      if (::fchown(descriptor_, target.st_uid, target.st_gid) != 0 &&
          ::fchown(descriptor_, static_cast<uid_t>(-1), target.st_gid) != 0) {
        errno = 0;
      }
      ::fchmod(descriptor_, target.st_mode & 0777);
    }
  }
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

bool AtomicFile::OpenDevice(bool ownDescriptor, std::string& error) {
  // Without a reader a FIFO would hold the run before it starts: opened
  // without waiting, it is refused then. The descriptor must be the device
  // or FIFO that was named, not a link put in its place since; one of the
  // process's own descriptors may be anything but a folder.
  temporary_ = path_;
  // One of the process's own is taken as it is, sharing its place in the
  // file: opened again by its name, a regular file there would be written
  // from its start, over what the process writes to it.
  descriptor_ = ownDescriptor
                    ? ::fcntl(OwnDescriptor(path_), F_DUPFD_CLOEXEC, 0)
                    : ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (descriptor_ < 0) {
    return errno == ENXIO ? Failed("a FIFO that no one reads", error) : Failed(errno, error);
  }
  struct stat opened {};
  if (::fstat(descriptor_, &opened) != 0 ||
      !(S_ISCHR(opened.st_mode) || S_ISFIFO(opened.st_mode) || (ownDescriptor && S_ISREG(opened.st_mode)))) {
    return Failed("not a regular file, a character device or a FIFO", error);
  }
  int flags = ::fcntl(descriptor_, F_GETFL);
  if (ownDescriptor) {
    // Not opened for writing: refused now rather than after the run.
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY ? true : Failed(EBADF, error);
  }
  if (flags < 0 || ::fcntl(descriptor_, F_SETFL, flags & ~O_NONBLOCK) != 0) return Failed(errno, error);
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
