// While a recording runs headless with standard error on a terminal, one
// line there says how far it has come ("loader: recording 'show.gif':
// image 500 of 1268"), rewritten in place at each image and cleared at the
// end; where standard error is no terminal (a file, a pipe, a log) it says
// nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/session/session.h"
#include "vpc/machine.h"

namespace host {

class RecordingProgress : public vpc::MachineObserver {
 public:
  // Writes to the descriptor; total: the images the run will show. A
  // signal that ends the process blanks the line first (one progress line
  // a process).
  RecordingProgress(int descriptor, std::string name, uint32_t total);
  ~RecordingProgress() override { Clear(); }
  void OnImage(vpc::Machine& machine, uint32_t image) override;
  // The line blanked and the cursor back at its start, before anything
  // else is written; once.
  void Clear();

 private:
  void Put(const std::string& text) const;

  int descriptor_;
  std::string name_;
  uint32_t total_;
  size_t shown_ = 0;  // the length of the line on the terminal
};

// The images a run of this replay shows, counted by a run of its own with
// no outputs (a few hundredths of a second headless).
uint32_t ImagesOfTheRun(const Replay& replay);

// The progress of the session's recording to recordPath, or nothing when
// there is no recording or the descriptor is no terminal.
std::unique_ptr<RecordingProgress> ProgressOnTerminal(const Session& session, const std::string& recordPath,
                                                      int descriptor);

}  // namespace host
