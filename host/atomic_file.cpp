/*
 * Writes a file under a temporary name beside its target and renames it into place on commit, so a
 * regular target keeps its old content until the new one is complete. The name is reserved in a
 * process-wide set, then the stream is opened, written and committed; destruction without a commit
 * deletes the temporary. RemovePartialFiles deletes whatever the set still lists, and one mutex
 * guards the set.
 */
#include "host/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

namespace host {

namespace {

std::string TemporaryName(const std::string& path) {
  struct stat info {};
  // An existing device or pipe is written directly, since a rename would replace it with a regular
  // file.
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return path;
  return path + ".part" + std::to_string(::getpid());
}

std::mutex& PartialLock() {
  static std::mutex lock;
  return lock;
}

std::set<std::string>& Partial() {
  static std::set<std::string> paths;
  return paths;
}

void Forget(const std::string& path) {
  std::lock_guard<std::mutex> hold(PartialLock());
  Partial().erase(path);
}

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)), temporary_(TemporaryName(path_)) {}

AtomicFile::~AtomicFile() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (!committed_ && temporary_ != path_) std::remove(temporary_.c_str());
  Forget(temporary_);
}

void AtomicFile::Reserve() {
  if (temporary_ != path_) {
    std::lock_guard<std::mutex> hold(PartialLock());
    Partial().insert(temporary_);
  }
}

bool AtomicFile::Open(std::string& error) {
  // Listed before fopen creates the file, so a cleanup at any later moment knows its name.
  Reserve();
  stream_ = std::fopen(temporary_.c_str(), "wb");
  if (stream_ == nullptr) {
    error = "cannot write " + path_ + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void RemovePartialFiles() {
  std::lock_guard<std::mutex> hold(PartialLock());
  for (const std::string& path : Partial()) std::remove(path.c_str());
  Partial().clear();
}

bool AtomicFile::Commit(std::string& error) {
  bool ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
  // fclose may change errno, so the flush's reason is kept first.
  int savedErrno = errno;
  if (std::fclose(stream_) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  stream_ = nullptr;
  if (!ok) {
    error = "cannot write " + path_ + ": " + std::strerror(savedErrno);
    return false;
  }
  return CommitWritten(error);
}

bool AtomicFile::CommitWritten(std::string& error) {
  if (temporary_ != path_ && std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    error = "cannot write " + path_ + ": " + std::strerror(errno);
    return false;
  }
  committed_ = true;
  return true;
}

bool CanCreate(const std::string& path, std::string& error) {
  AtomicFile probe(path);
  // Never committed: the destructor removes the temporary, and an existing regular target is
  // untouched.
  return probe.Open(error);
}

}  // namespace host
