// A module that someone else might plant where the loader looks: its
// constructor, which runs as soon as the dynamic loader opens it, leaves a
// mark (the file LOADER_TEST_PLANTED_MARK names), so that a test sees
// whether any of its code ran. It has no front end's entry.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

__attribute__((constructor)) static void LeaveAMark() {
  if (const char* mark = std::getenv("LOADER_TEST_PLANTED_MARK")) {
    int descriptor = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor >= 0) ::close(descriptor);
  }
}
