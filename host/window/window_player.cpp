// Two threads: the show runs on its own, against the virtual PC, and posts
// each image as it is taken; the main thread owns the window, presents the
// newest image at each host refresh and turns key presses into BIOS key
// words for the show to find at its next image. The run is played, then
// its closing screen is kept: two plain steps.
#include "host/window/window_player.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "host/session/pacer.h"
#include "host/session/standard_output.h"
#include "host/window/image_mailbox.h"
#include "host/window/paced_show.h"
#include "host/window/sdl_window.h"
#include "host/window/window_capture.h"
#include "host/window/window_events.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char EndedByBreak[] = "ended by Ctrl-Break; press a key or close the window";
constexpr char LeaveHint[] = "press a key or close the window to leave";

// Presents the newest image at each host refresh until the run has ended,
// with the pause's overlay while the show is paused; false when the window
// was closed first.
bool PlayShow(SdlWindow& window, ImageMailbox& mailbox, WindowEvents& events, const std::atomic<bool>& ended,
              const std::string& pacing) {
  const auto refresh = std::chrono::nanoseconds(1000000000LL / window.RefreshRate());
  // Wake a little before each refresh, so that a present that waits for the
  // vertical blank does not miss it.
  const auto early = std::chrono::milliseconds(2);
  const auto origin = Clock::now();
  uint64_t shown = 0;
  uint32_t image = 0;
  Picture picture;
  OverlayText overlay;
  uint64_t tick = 1;  // the host refresh to present at next
  while (!ended) {
    auto next = origin + refresh * tick - early;
    while (Clock::now() < next && !ended && !events.Closed()) events.WaitUntil(next);
    if (events.Closed()) return false;
    // On to the next refresh; one that went by while we were late is skipped.
    auto refreshes = static_cast<uint64_t>((Clock::now() + early - origin) / refresh);
    tick = std::max(tick + 1, refreshes + 1);
    bool fresh = mailbox.TakeNewest(shown, picture, image);
    bool redraw = events.TakeRedraw();
    OverlayText now = mailbox.Paused() ? PauseText(image, pacing, mailbox.Speed()) : OverlayText{};
    redraw = redraw || now != overlay;
    overlay = std::move(now);
    if ((fresh || redraw) && !picture.pixels.empty()) window.Present(picture, overlay);
    if (fresh || redraw) mailbox.Presented(shown);
  }
  return true;
}

// A held image stays until the window is closed (or a break leaves it);
// the program is over, so keys go nowhere and a break is not the program's.
void Hold(SdlWindow& window, ImageMailbox& mailbox, WindowEvents& events, uint32_t image) {
  events.SetPhase(RunState::Phase::Held);
  Picture picture;
  mailbox.Newest(picture);
  window.Present(picture);
  std::fprintf(stderr, "loader: holding image %u\n", image);
  events.TakeRedraw();
  while (!events.Left()) {
    events.WaitUntil(Clock::now() + std::chrono::milliseconds(100));
    if (events.TakeRedraw()) window.Present(picture);
  }
}

// The closing screen stays, like the DOS prompt would, until a key, the
// window's close or the linger time. Its cursor blinks by the VGA's frames.
void Linger(SdlWindow& window, const vpc::Machine& machine, WindowEvents& events,
            std::optional<double> lingerSeconds, const char* hint) {
  const auto endedAt = Clock::now();
  const auto period = VgaImagePeriod();
  auto lingerEnd = lingerSeconds ? endedAt + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(*lingerSeconds))
                                 : Clock::time_point::max();
  if (lingerSeconds && *lingerSeconds == 0) return;
  uint64_t frame = 0;
  events.SetPhase(RunState::Phase::Closing);
  events.ShowPicture([&](Picture& p) { DisplayPicture(machine, BlinkPhase::AtFrame(frame), p); });
  Picture picture;
  std::optional<BlinkPhase> drawn;
  events.TakeRedraw();
  // A moment after the end, the window says how it is left (the hint),
  // unless it already does.
  const auto hintAt = endedAt + std::chrono::seconds(2);
  bool hinted = hint == nullptr;
  for (;;) {
    if (!hinted && Clock::now() >= hintAt) {
      hinted = true;
      window.StandNotice(Notices::Standing::Ending, hint);
    }
    BlinkPhase phase = BlinkPhase::AtFrame(frame);
    if (events.TakeRedraw() || drawn != phase) {
      DisplayPicture(machine, phase, picture);
      window.Present(picture);
      drawn = phase;
    }
    auto next = endedAt + std::chrono::duration_cast<Clock::duration>(period * (frame + 1));
    if (Clock::now() >= lingerEnd) return;
    events.WaitUntil(std::min({next, lingerEnd, hinted ? next : hintAt}));
    if (events.Left()) return;
    frame = static_cast<uint64_t>((Clock::now() - endedAt) / period);
  }
}

}  // namespace

std::optional<int> PlayInWindow(Session& session, const Options& options, std::string& noWindow) {
  SdlWindow window;
  if (!window.Open(options, noWindow)) return std::nullopt;
  const char* pacing = options.pacing == Pacing::Vga ? "vga" : "host";
  if (options.verbose) {
    std::fprintf(stderr, "loader: pacing %s, host display %d Hz, %s\n", pacing, window.RefreshRate(),
                 window.PresenterName());
  }

  ImageMailbox mailbox;
  PacedShow show(session, mailbox, options.pacing, options.holdImage, options.verbose);
  StandardOutputEcho echo;
  WindowCapture capture(window, options, session.Machine());
  session.AddObserver(echo);
  // Ctrl+F12's recording takes each image before the show waits on it
  // (paused, or for its time), so that the image on the screen is in it
  // when the recording is stopped.
  session.AddObserver(capture.Recording());
  session.AddObserver(show);
  std::optional<int> exitCode;
  std::string runError;
  std::atomic<bool> ended{false};
  show.Start();
  std::thread showThread([&] {
    exitCode = session.Run(runError);
    ended = true;
  });
  WindowEvents events(window, mailbox, capture, [&](Picture& p) { mailbox.Newest(p); });
  bool played = PlayShow(window, mailbox, events, ended, pacing);
  if (!played) {
    // Closed (or broken twice) during the show: the run ends at once, and
    // of its outputs only the recordings are completed.
    session.SwitchOff();
    mailbox.Close();
  }
  showThread.join();
  capture.EndRecording();
  // A recording kept of a run cut short can fail too.
  if (!exitCode) {
    std::fprintf(stderr, "loader: %s\n", runError.c_str());
    return 1;
  }
  if (!played) {
    std::fprintf(stderr, "loader: %s\n",
                 events.EndedByBreak() ? "a second break ended the run"
                                       : "the window was closed during the show, which ended the run");
    return vpc::Machine::SwitchedOffExitCode;
  }
  if (std::optional<uint32_t> held = mailbox.HeldImage()) {
    Hold(window, mailbox, events, *held);
    return vpc::Machine::SwitchedOffExitCode;
  }
  const vpc::Machine& machine = session.Machine();
  // How the closing screen is left: a key, the window's close, or its time.
  std::string leave;
  if (!options.lingerSeconds) {
    leave = "; press a key or close the window";
  } else if (*options.lingerSeconds > 0) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", *options.lingerSeconds);
    leave = std::string("; press a key or close the window, or it closes in ") + seconds + " s";
  }
  std::fprintf(stderr, "loader: the program has ended with exit code %d after %u images in %.3f s%s\n",
               *exitCode, machine.Images(), show.Seconds(), leave.c_str());
  // A break that ended the program (the run-time's 255; the machine was not
  // switched off) leaves an empty screen: the title says why at once.
  window.StandNotice(Notices::Standing::Break, "");
  if (*exitCode == 255) window.StandNotice(Notices::Standing::Ending, EndedByBreak);
  Linger(window, machine, events, options.lingerSeconds, *exitCode == 255 ? nullptr : LeaveHint);
  std::fputs(session.ClosingText().c_str(), stdout);
  return *exitCode;
}

}  // namespace host
