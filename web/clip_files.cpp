// The temporary files of the page's clips (host/files/temporaries.h): in the
// program's own memory file system, which only the page's worker sees and
// no signal ends half-way, so that a clip needs neither random names nor
// the slots that a signal handler reads; the recorder's file still takes
// its name only when it is complete.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "host/files/temporaries.h"

namespace host {

int CreateTemporaryFile(const std::string& base, std::string& name) {
  name = base + ".part";
  int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0) name.clear();
  return descriptor;
}

bool KeepTemporary(const std::string& name, const std::string& target) {
  return std::rename(name.c_str(), target.c_str()) == 0;
}

void RemoveTemporary(const std::string& name) { ::unlink(name.c_str()); }

}  // namespace host
