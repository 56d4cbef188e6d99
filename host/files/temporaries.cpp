#include "host/files/temporaries.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

// A slot is free, being filled (its name is not to be trusted yet), or
// holds a temporary that exists.
enum SlotState : int { Free, Filling, Held };

struct Slot {
  std::atomic<int> state{Free};
  bool folder = false;
  char name[4096] = {};
};
constexpr int Slots = 64;
// All zero from the start, with no code run for it: the slots' quarter of a
// megabyte stays the kernel's untouched pages until one is used (run at
// start-up, the constructor touched every page, a quarter of a plain run's
// page faults).
constinit Slot slots[Slots];

// How many SignalsWait live: a handler in another thread waits for them.
// Signals wait while a slot changes, so that a handler never sees a
// temporary that exists but is not remembered, or one remembered that
// someone else may have created.
std::atomic<int> waiting{0};

// What ".part" and the random letters add to a temporary's name.
constexpr size_t TemporarySuffix = 5 + 10;

// The base of a temporary beside target: the target's own name, cut short
// where the suffix would make its last component longer than a name may
// be, so that any name that can be written has a temporary (a name too
// long itself is left for the system to refuse).
std::string TemporaryBase(const std::string& target) {
  size_t slash = target.rfind('/');
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  size_t length = target.size() - start;
  if (length + TemporarySuffix <= NAME_MAX || length > NAME_MAX) return target;
  return target.substr(0, start + NAME_MAX - TemporarySuffix);
}

std::string RandomLetters() {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[10];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // Without the kernel's randomness the exclusive creation still holds;
    // the name is only easier to guess.
    static std::atomic<uint64_t> counter{0};
    uint64_t mixed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                     (static_cast<uint64_t>(::getpid()) << 40) ^ (++counter * 0x9E3779B97F4A7C15ull);
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(mixed >>= 6);
  }
  std::string out;
  for (unsigned char b : bytes) out += letters[b % (sizeof letters - 1)];
  return out;
}

Slot* Claim(const std::string& name, bool folder) {
  if (name.size() >= sizeof slots[0].name) return nullptr;
  for (Slot& slot : slots) {
    int expected = Free;
    if (!slot.state.compare_exchange_strong(expected, Filling)) continue;
    slot.folder = folder;
    std::memcpy(slot.name, name.c_str(), name.size() + 1);
    return &slot;
  }
  return nullptr;
}

Slot* Find(const std::string& name) {
  for (Slot& slot : slots) {
    if (slot.state.load() == Held && name == slot.name) return &slot;
  }
  return nullptr;
}

// Creates base.partXXXXXXXXXX with create(name), retrying while the name
// is taken; the slot holds it once it exists. The name is left empty when
// nothing was created, so that no one else's file is removed for it.
template <typename Create>
bool CreateRemembered(const std::string& base, bool folder, std::string& name, Create create) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = TemporaryBase(base) + ".part" + RandomLetters();
    SignalsWait held;
    Slot* slot = Claim(candidate, folder);
    if (slot == nullptr) {
      errno = candidate.size() >= sizeof slots[0].name ? ENAMETOOLONG : EMFILE;
      break;
    }
    if (create(candidate.c_str())) {
      slot->state = Held;
      name = candidate;
      return true;
    }
    int reason = errno;
    slot->state = Free;
    errno = reason;
    if (reason != EEXIST) break;
  }
  name.clear();
  return false;
}

// The files in a folder, then the folder; only system calls, for the
// signal handler too.
void RemoveFolder(const char* path) {
  int folder = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder >= 0) {
    alignas(8) char buffer[4096];
    for (;;) {
      long bytes = ::syscall(SYS_getdents64, folder, buffer, sizeof buffer);
      if (bytes <= 0) break;
      for (long at = 0; at < bytes;) {
        // struct linux_dirent64: inode, offset, record length, type, name.
        unsigned short length;
        std::memcpy(&length, buffer + at + 16, sizeof length);
        const char* entry = buffer + at + 19;
        if (std::strcmp(entry, ".") != 0 && std::strcmp(entry, "..") != 0) ::unlinkat(folder, entry, 0);
        at += length;
      }
    }
    ::close(folder);
  }
  ::rmdir(path);
}

// A file that replaces another under its name trades names with it, and
// the old one then goes. A rename over it would leave the same, but ext4
// then writes the new file's data out before the rename returns (its guard
// for programs that replace files without syncing them): half a
// millisecond of a seven-millisecond traced run. Either way the target
// names a whole file at every moment. Only a regular file is swapped: a
// folder or a link in its place is left to the rename, as are file systems
// that cannot swap.
bool SwappedWithFile(const std::string& name, const std::string& target) {
  struct stat there {};
  if (::lstat(target.c_str(), &there) != 0 || !S_ISREG(there.st_mode)) return false;
  if (::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) return false;
  struct stat old {};
  if (::lstat(name.c_str(), &old) == 0 && !S_ISREG(old.st_mode)) {
    // Something else took the target's name since it was looked at: put
    // back, the rename decides.
    ::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
    return false;
  }
  ::unlink(name.c_str());
  return true;
}

}  // namespace

SignalsWait::SignalsWait() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &saved_);
  ++waiting;
}

SignalsWait::~SignalsWait() {
  --waiting;
  pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

int CreateTemporaryFile(const std::string& base, std::string& name) {
  int descriptor = -1;
  bool created = CreateRemembered(base, false, name, [&](const char* path) {
    descriptor = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    return descriptor >= 0;
  });
  return created ? descriptor : -1;
}

bool CreateTemporaryFolder(const std::string& base, std::string& name) {
  return CreateRemembered(base, true, name, [](const char* path) { return ::mkdir(path, 0777) == 0; });
}

bool KeepTemporary(const std::string& name, const std::string& target) {
  SignalsWait held;
  Slot* slot = Find(name);
  bool file = slot == nullptr || !slot->folder;
  if (!(file && SwappedWithFile(name, target)) && std::rename(name.c_str(), target.c_str()) != 0)
    return false;
  if (slot != nullptr) slot->state = Free;
  return true;
}

void RemoveTemporary(const std::string& name) {
  SignalsWait held;
  Slot* slot = Find(name);
  if (slot != nullptr && slot->folder) {
    RemoveFolder(name.c_str());
  } else {
    ::unlink(name.c_str());
  }
  if (slot != nullptr) slot->state = Free;
}

bool RememberClaim(const std::string& path) {
  SignalsWait held;
  Slot* slot = Claim(path, false);
  if (slot == nullptr) return false;
  slot->state = Held;
  return true;
}

void ForgetClaim(const std::string& path) {
  SignalsWait held;
  if (Slot* slot = Find(path)) slot->state = Free;
}

void RemovePartialFiles() {
  // Files being moved into place together in another thread are left to
  // finish (all of them move or none does); a bound keeps a thread that
  // never finishes from holding the end back.
  for (int tries = 0; waiting.load() > 0 && tries < 10000; ++tries) {
    timespec pause{0, 1000000};
    ::nanosleep(&pause, nullptr);
  }
  // The files first: a file being written may lie in a temporary folder.
  for (bool folders : {false, true}) {
    for (Slot& slot : slots) {
      if (slot.state.load() != Held || slot.folder != folders) continue;
      if (folders) {
        RemoveFolder(slot.name);
      } else {
        ::unlink(slot.name);
      }
    }
  }
}

}  // namespace host
