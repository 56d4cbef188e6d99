/*
 * Passes the show's images to a recorder that is opened and finished from another thread. Start
 * installs an opened recorder, OnImage feeds it, and Stop takes it away and completes the output.
 * A mutex guards the hand-over, and a failure met in OnImage is kept as text until Stop reports it
 * or Start clears it.
 */
#include "host/window/window_recording.h"

#include <unistd.h>

#include "host/files/temporaries.h"
#include "host/record/shots.h"

namespace host {

WindowRecording::~WindowRecording() {
  std::lock_guard lock(mutex_);
  Drop();
}

bool WindowRecording::Start(const RecordOptions& options, const std::string& claimed, std::string& error) {
  std::unique_ptr<Recorder> recorder = MakeRecorder(options, error);
  if (recorder == nullptr || !recorder->Open(error)) {
    RemoveTemporary(claimed);
    return false;
  }
  std::lock_guard lock(mutex_);
  recorder_ = std::move(recorder);
  path_ = options.path;
  claimed_ = claimed;
  frames_ = first_ = last_ = 0;
  failed_.clear();
  return true;
}

bool WindowRecording::Recording() {
  std::lock_guard lock(mutex_);
  // Stays true after OnImage gave up, until Stop has handed out the reason.
  return recorder_ != nullptr || !failed_.empty();
}

std::optional<std::string> WindowRecording::Stop(const vpc::Machine& machine, bool runOver,
                                                 std::string& error) {
  std::unique_ptr<Recorder> recorder;
  {
    std::lock_guard lock(mutex_);
    if (!failed_.empty()) {
      error = failed_;
      failed_.clear();
      return std::nullopt;
    }
    // From here OnImage finds null and returns, so finishing runs outside the lock without holding
    // up the show.
    recorder = std::move(recorder_);
  }
  if (recorder == nullptr) {
    error = "no recording to stop";
    return std::nullopt;
  }
  if (!runOver) recorder->StopHere();
  if (!recorder->Finish(machine, 0, error)) {
    recorder.reset();
    RemoveTemporary(claimed_);
    return std::nullopt;
  }
  ForgetClaim(claimed_);
  return path_;
}

WindowRecording::Held WindowRecording::Holds() {
  std::lock_guard lock(mutex_);
  return {frames_, first_, last_};
}

void WindowRecording::OnImage(vpc::Machine& machine, uint32_t image) {
  std::lock_guard lock(mutex_);
  if (recorder_ == nullptr) return;
  // Numbered as shown, one after another: after a seek the images go on
  // from where the show went, never back over frames already written.
  try {
    recorder_->OnImage(machine, frames_ + 1);
    // Counted only once the recorder took it: images 500, then 300 after a seek, become frames 1
    // and 2, with first_ 500 and last_ 300.
    if (++frames_ == 1) first_ = image;
    last_ = image;
  } catch (const OutputError& e) {
    failed_ = e.what();
    Drop();
  }
}

void WindowRecording::Drop() {
  if (recorder_ == nullptr) return;
  recorder_.reset();
  RemoveTemporary(claimed_);
}

}  // namespace host
