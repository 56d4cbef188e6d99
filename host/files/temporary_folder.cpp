#include "host/files/temporary_folder.h"

#include <sys/stat.h>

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

bool TemporaryFolder::MoveOutTogether(const std::vector<Move>& moves,
                                      const std::vector<std::string>& replaced, std::string& error) {
  if (moves.empty()) return true;
  SignalsWait wait;
  std::string aside;
  std::vector<std::pair<std::string, std::string>> putAside;  // a target, and where its file is now
  size_t moved = 0;
  auto failed = [&](const std::string& target) {
    error = "cannot write " + Printable(target) + ": " + std::strerror(errno);
    // Back as it was: the new files into this folder, the old ones to
    // their names.
    while (moved > 0) {
      --moved;
      std::rename(moves[moved].target.c_str(), (path_ + "/" + moves[moved].name).c_str());
    }
    bool restored = true;
    for (const auto& [name, now] : putAside) restored &= std::rename(now.c_str(), name.c_str()) == 0;
    // An old file that could not go back stays in the folder put aside,
    // which is then no longer removed, rather than be lost with it.
    if (!aside.empty() && restored) {
      RemoveTemporary(aside);
    } else if (!aside.empty()) {
      ForgetClaim(aside);
    }
    return false;
  };
  std::vector<std::string> olds;
  for (const Move& move : moves) olds.push_back(move.target);
  olds.insert(olds.end(), replaced.begin(), replaced.end());
  for (const std::string& target : olds) {
    // A folder under a target's name is nothing to put aside: the move onto
    // it fails below, and all goes back.
    struct stat found {};
    if (::lstat(target.c_str(), &found) != 0 || S_ISDIR(found.st_mode)) continue;
    if (aside.empty() && !CreateTemporaryFolder(moves.front().target, aside)) return failed(target);
    std::string now = aside + "/" + std::to_string(putAside.size());
    if (std::rename(target.c_str(), now.c_str()) != 0) return failed(target);
    putAside.emplace_back(target, now);
  }
  for (; moved < moves.size(); ++moved) {
    const Move& move = moves[moved];
    if (std::rename((path_ + "/" + move.name).c_str(), move.target.c_str()) != 0) return failed(move.target);
  }
  if (!aside.empty()) RemoveTemporary(aside);
  return true;
}

void TemporaryFolder::Remove() {
  if (path_.empty()) return;
  RemoveTemporary(path_);
  path_.clear();
}

}  // namespace host
