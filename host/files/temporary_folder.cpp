#include "host/files/temporary_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/files/printable.h"
#include "host/files/temporaries.h"

namespace host {

bool TemporaryFolder::Create(const std::string& base, const std::string& shownAs, std::string& error) {
  if (CreateTemporaryFolder(base, path_)) return true;
  error = "cannot write " + Printable(shownAs) + ": " + std::strerror(errno);
  path_.clear();
  return false;
}

bool TemporaryFolder::MoveOut(const std::string& name, const std::string& target, std::string& error) {
  if (std::rename((path_ + "/" + name).c_str(), target.c_str()) == 0) return true;
  error = "cannot write " + Printable(target) + ": " + std::strerror(errno);
  return false;
}

void TemporaryFolder::Remove() {
  if (path_.empty()) return;
  RemoveTemporary(path_);
  path_.clear();
}

}  // namespace host
