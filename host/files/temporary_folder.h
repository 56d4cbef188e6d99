// A folder that files are written into before they are moved into place
// together, so that a run cut short leaves none of them behind.
#pragma once

#include <string>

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
  // Moves a file of the folder to target; false with a reason.
  bool MoveOut(const std::string& name, const std::string& target, std::string& error);
  void Remove();

 private:
  std::string path_;
};

}  // namespace host
