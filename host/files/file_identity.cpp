/*
 * Existing files are matched by device and inode; names of files not yet created are matched by
 * folder and last component.
 */
#include "host/files/file_identity.h"

#include <sys/stat.h>

namespace host {

namespace {

struct Split {
  std::string folder, last;
};

Split SplitPath(const std::string& path) {
  size_t slash = path.rfind('/');
  // A bare x gets the folder ".", so it matches ./x.
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

bool OneFile(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  // stat follows links, so a dangling link counts as absent.
  bool firstExists = ::stat(a.c_str(), &first) == 0, secondExists = ::stat(b.c_str(), &second) == 0;
  if (firstExists && secondExists) {
    return S_ISREG(first.st_mode) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  }
  if (firstExists != secondExists) return false;
  // From here neither exists; first and second are reused for the folders.
  Split x = SplitPath(a), y = SplitPath(b);
  if (x.last != y.last) return false;
  if (::stat(x.folder.c_str(), &first) == 0 && ::stat(y.folder.c_str(), &second) == 0) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  }
  return x.folder == y.folder;
}

}  // namespace host
