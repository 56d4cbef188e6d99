#include "host/record/recording_progress.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "host/files/printable.h"
#include "host/files/termination.h"

namespace host {

namespace {

// The line on the terminal, for a signal that ends the process while it is
// shown: blanked there too, with nothing but write().
std::atomic<int> shownOn{-1};
std::atomic<size_t> shownLength{0};

void ClearOnSignal() {
  int descriptor = shownOn.load();
  size_t length = shownLength.exchange(0);
  if (descriptor < 0 || length == 0) return;
  char spaces[64];
  std::memset(spaces, ' ', sizeof spaces);
  ssize_t ignored = ::write(descriptor, "\r", 1);
  while (length > 0) {
    size_t part = length < sizeof spaces ? length : sizeof spaces;
    ignored = ::write(descriptor, spaces, part);
    length -= part;
  }
  ignored = ::write(descriptor, "\r", 1);
  (void)ignored;
}

}  // namespace

RecordingProgress::RecordingProgress(int descriptor, std::string name, uint32_t total)
    : descriptor_(descriptor), name_(std::move(name)), total_(total) {
  shownOn = descriptor;
  RestoreOnSignals(ClearOnSignal);
}

void RecordingProgress::Put(const std::string& text) const {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t written = ::write(descriptor_, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // a terminal that went away takes no progress
    done += static_cast<size_t>(written);
  }
}

void RecordingProgress::OnImage(vpc::Machine& /*machine*/, uint32_t image) {
  std::string line = "loader: recording '" + name_ + "': image " + std::to_string(image);
  if (total_ >= image) line += " of " + std::to_string(total_);
  // Written over the last one from its start; spaces cover what a longer
  // one left.
  std::string text = "\r" + line;
  if (line.size() < shown_) text += std::string(shown_ - line.size(), ' ') + "\r" + line;
  shown_ = line.size();
  Put(text);
  shownLength = shown_;
}

void RecordingProgress::Clear() {
  if (shown_ == 0) return;
  shownLength = 0;
  Put("\r" + std::string(shown_, ' ') + "\r");
  shown_ = 0;
}

uint32_t ImagesOfTheRun(const Replay& replay) {
  Session count(replay);
  std::string error;
  if (!count.Prepare(error) || !count.Run(error)) return 0;
  return count.Machine().Images();
}

std::unique_ptr<RecordingProgress> ProgressOnTerminal(const Session& session, const std::string& recordPath,
                                                      int descriptor) {
  if (recordPath.empty() || ::isatty(descriptor) == 0) return nullptr;
  return std::make_unique<RecordingProgress>(descriptor, Printable(recordPath),
                                             ImagesOfTheRun(session.CurrentReplay()));
}

}  // namespace host
