// Preloaded into the loader by the recording tests: sends the process a
// signal at one rename, to stop it at a chosen stage of moving files into
// place. LOADER_TEST_SIGNAL_AT_RENAME is STAGE:N (the Nth rename of that
// stage) or STAGE:N:SIGNAL. A stage is told by which side of the rename
// lies in a temporary (".part") name: "inside" (a file finished within the
// temporary folder), "aside" (an existing file put into one), "out" (a
// file moved out to its own name). The signal is raised just before that
// rename, so that it comes at once unless the loader holds it.
#include <dlfcn.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int> counted{0};

const char* Stage(const char* from, const char* to) {
  bool fromTemporary = std::strstr(from, ".part") != nullptr;
  bool toTemporary = std::strstr(to, ".part") != nullptr;
  if (fromTemporary && toTemporary) return "inside";
  if (toTemporary) return "aside";
  if (fromTemporary) return "out";
  return "none";
}

void MaybeSignal(const char* from, const char* to) {
  const char* asked = std::getenv("LOADER_TEST_SIGNAL_AT_RENAME");
  if (asked == nullptr) return;
  char stage[16] = {};
  int nth = 0, signal = SIGTERM;
  if (std::sscanf(asked, "%15[a-z]:%d:%d", stage, &nth, &signal) < 2) return;
  if (std::strcmp(stage, Stage(from, to)) != 0) return;
  if (++counted == nth) ::raise(signal);
}

}  // namespace

extern "C" int rename(const char* from, const char* to) {
  MaybeSignal(from, to);
  using Rename = int (*)(const char*, const char*);
  static Rename next = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
  return next(from, to);
}
