// A replay as a small, versioned text file, one record a line:
//
//   loader replay 1
//   clock 12:34:56.78
//   memory 544
//   key 350 0x1c0d
//   key 900 break
//
// the clock at power-on, the free memory in KB, and each key (or
// Ctrl-Break) given with the image it was taken at, in the order the key
// script delivers them. Values are read by the options' own parsers (the
// key word may also be a name).
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "host/files/atomic_file.h"
#include "host/session/replay.h"

namespace host {

// The replay in a file's text; nothing, with one line naming the file (as
// `name`) and the line, when it is malformed.
std::optional<Replay> ParseReplay(const std::string& text, const std::string& name, std::string& error);
// The same from the file at path.
std::optional<Replay> ReadReplay(const std::string& path, std::string& error);

std::string ReplayText(const Replay& replay);

// --save-replay: the file is created before the show, so that a path that
// cannot be written is refused first, and takes its name once the run has
// been played.
class ReplaySaver {
 public:
  explicit ReplaySaver(std::string path) : file_(std::move(path)) {}
  bool Open(std::string& error) { return file_.Open(error); }
  bool Save(const Replay& replay, std::string& error) {
    std::string text = ReplayText(replay);
    std::fwrite(text.data(), 1, text.size(), file_.Stream());
    return file_.Commit(error);
  }

 private:
  AtomicFile file_;
};

}  // namespace host
