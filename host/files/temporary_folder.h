// A folder that files are written into before they are moved into place
// together, so that a run cut short leaves none of them behind.
#pragma once

#include <string>
#include <vector>

namespace host {

class TemporaryFolder {
 public:
  TemporaryFolder() = default;
  ~TemporaryFolder() { Remove(); }  // with every file still in it
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  // Creates base.partXXXXXXXXXX; false with a reason naming shownAs.
  bool Create(const std::string& base, const std::string& shownAs, std::string& error);
  const std::string& Path() const { return path_; }

  // A file of the folder and the name it is to take.
  struct Move {
    std::string name, target;
  };
  // Moves the files out to their targets as one: the files that were under
  // those names, and the further names in replaced (what an older, longer
  // set left), are first put aside in a temporary folder beside the first
  // target, and go once every file has moved. When a move fails, what
  // moved goes back and what was put aside returns, so that the old files
  // are there whole (one that cannot return is left in the folder put
  // aside, never removed), and the reason names the target that failed. Signals
  // wait meanwhile (SignalsWait): one that comes during the moves ends the
  // process after them, with the new files in place.
  bool MoveOutTogether(const std::vector<Move>& moves, const std::vector<std::string>& replaced,
                       std::string& error);
  void Remove();

 private:
  std::string path_;
};

}  // namespace host
