#include "host/files/atomic_file.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace host {

namespace {

std::string TemporaryName(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return path;
  return path + ".part" + std::to_string(::getpid());
}

// The temporary files still open, in fixed slots, so that a signal
// handler can remove them without taking a lock or allocating.
constexpr int Slots = 32;
constexpr size_t PathRoom = 4096;
char partialPaths[Slots][PathRoom];
std::atomic<bool> partialUsed[Slots];

void Remember(const std::string& path) {
  if (path.size() >= PathRoom) return;
  for (int i = 0; i < Slots; ++i) {
    bool expected = false;
    if (partialUsed[i].load() || !partialUsed[i].compare_exchange_strong(expected, true)) continue;
    std::memcpy(partialPaths[i], path.c_str(), path.size() + 1);
    return;
  }
}

void Forget(const std::string& path) {
  for (int i = 0; i < Slots; ++i) {
    if (partialUsed[i].load() && path == partialPaths[i]) {
      partialPaths[i][0] = '\0';
      partialUsed[i] = false;
    }
  }
}

void OnTerminatingSignal(int signal) {
  RemovePartialFiles();
  std::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)), temporary_(TemporaryName(path_)) {}

AtomicFile::~AtomicFile() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (!committed_ && temporary_ != path_) std::remove(temporary_.c_str());
  Forget(temporary_);
}

void AtomicFile::Reserve() {
  if (temporary_ != path_) Remember(temporary_);
}

bool AtomicFile::Open(std::string& error) {
  Reserve();
  stream_ = std::fopen(temporary_.c_str(), "wb");
  if (stream_ == nullptr) {
    error = "cannot write " + path_ + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void RemovePartialFiles() {
  for (int i = 0; i < Slots; ++i) {
    if (partialUsed[i].load() && partialPaths[i][0] != '\0') ::unlink(partialPaths[i]);
  }
}

void RemovePartialFilesOnSignals() {
  for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, OnTerminatingSignal);
}

bool AtomicFile::Commit(std::string& error) {
  bool ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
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
  return probe.Open(error);
}

}  // namespace host
