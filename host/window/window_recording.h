// Ctrl+F12's recording: started and stopped on the window's thread, fed on
// the show's, with the same recorders as --record. It takes every image
// the show shows from the first after it started, in the order shown (a
// seek back or a step shows an image again, and it is recorded again),
// numbered from its own start; the file appears complete once stopped.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "host/record/recorder.h"
#include "vpc/machine.h"

namespace host {

class WindowRecording : public vpc::MachineObserver {
 public:
  ~WindowRecording() override;

  // Opens a recorder into options.path; claimed is the file the caller
  // claimed for it (the first frame's of a PNG sequence), removed again if
  // the recording fails. False with the reason.
  bool Start(const RecordOptions& options, const std::string& claimed, std::string& error);
  bool Recording();
  // Ends it: at the last image seen when stopped by the key (the machine,
  // which may be running on, is not looked at), or as --record ends a run
  // when the run is over. The path, or nothing with the reason.
  std::optional<std::string> Stop(const vpc::Machine& machine, bool runOver, std::string& error);

  // The images the last recording started holds (or held, once stopped):
  // how many, and the show's numbers of its first and last.
  struct Held {
    uint32_t images = 0, first = 0, last = 0;
  };
  Held Holds();

  void OnImage(vpc::Machine& machine, uint32_t image) override;

 private:
  void Drop();  // the recorder and its claimed name gone; locked

  std::mutex mutex_;
  std::unique_ptr<Recorder> recorder_;
  std::string path_, claimed_;
  uint32_t frames_ = 0;            // the images recorded so far
  uint32_t first_ = 0, last_ = 0;  // the show's numbers of the first and last of them
  std::string failed_;             // why the show's thread gave it up
};

}  // namespace host
