// One run of the show on a virtual PC: the machine, the key script, what the
// run records and whoever watches it. Every front end runs the show through
// this, so that the same machine and keys give the same images; what is
// recorded comes from the caller.
//
// A run can be moved while it plays. A seek forwards runs the machine on;
// a seek backwards switches it off and plays a fresh machine from power-on,
// with the same clock and keys, as fast as it goes, up to the image sought.
// A seek past the images that any machine of the run has come to may find
// the program's end first: the observers are then shown its last image,
// from what the machine showed there, when the program did nothing after
// it but change its mode and DAC; otherwise the run is played again to it.
// The observers see the run from the image sought on; the outputs see each
// moment of the run once, so that they hold the run as it finally stands.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/session/key_script.h"
#include "host/session/replay.h"
#include "host/session/run_output.h"
#include "vpc/machine.h"

namespace host {

class Session : private vpc::MachineObserver {
 public:
  using Outputs = std::vector<std::unique_ptr<RunOutput>>;
  // Makes the run's outputs: before the show, and once more, afresh, when a
  // key given after a seek backwards has changed images they already saw.
  using OutputMaker = std::function<std::optional<Outputs>(std::string& error)>;

  Session(const vpc::MachineConfig& machine, std::vector<ScriptedKey> keys);
  explicit Session(const Replay& replay) : Session(replay.machine, replay.keys) {}

  // The outputs see each image first, in the order made, then the key
  // script, then the observers. Observers are the caller's and must outlive
  // the run.
  void MakeOutputsWith(OutputMaker maker) { makeOutputs_ = std::move(maker); }
  void AddObserver(vpc::MachineObserver& observer) { observers_.push_back(&observer); }

  // Makes and opens every output before anything runs; false with a
  // one-line reason.
  bool Prepare(std::string& error);

  // Runs the program to its end and completes the outputs. The exit code,
  // or nothing with a one-line reason when the run could not be completed.
  // A run that was switched off ends with the machine's switched-off code
  // and completes only the outputs that keep such a run.
  std::optional<int> Run(std::string& error);

  // From an observer's callback, on the show's thread:
  // A key the user gives the show, taken at the image the machine is at.
  // After a seek backwards it replaces the keys that came later in the old
  // run. False when the BIOS buffer was full and the key was dropped.
  // A Ctrl-Break that a front end gives the machine (RequestBreak) is kept
  // in the run in the same way, as the break it is.
  bool GiveKey(uint16_t word);
  // Moves the run to an image (LastImage: the last before the program
  // ends). The observers see nothing more until that image comes; when the
  // program ends first, the run is moved back to its last image.
  void Seek(uint32_t image);

  // The names of the outputs completed although the run was switched off,
  // and the images they hold.
  const std::vector<std::string>& KeptFromARunCutShort() const { return kept_; }
  // Those that would have been kept, but that saw a run which a key given
  // after a seek backwards has made another one since.
  const std::vector<std::string>& NotKeptFromARunCutShort() const { return notKept_; }
  uint32_t ImagesKept() const { return outputImages_; }

  // Ends the run at the program's next port access or service call; from
  // any thread.
  void SwitchOff();
  bool SwitchedOff() const { return switchedOff_ || machine_->SwitchedOff(); }
  // Whether the show was run at all.
  bool Played() const { return played_; }

  // The machine the run is on now; another after a seek backwards.
  vpc::Machine& Machine() { return *machine_; }
  const vpc::Machine& Machine() const { return *machine_; }

  // The run as it stands: its machine at power-on and every key and break
  // given.
  Replay CurrentReplay() const { return {config_, keys_}; }

  // The final text screen's rows down to its last non-blank one, each
  // ending in a newline, as the user sees them (a blank row between lines
  // included); empty when the run did not end in text mode.
  std::string ClosingText() const;

 private:
  // The machine's events, passed on to the outputs, the key script and the
  // observers as the run's position allows.
  void OnImage(vpc::Machine& machine, uint32_t image) override;
  void OnTimeOfDay(const vpc::ClockTime& time) override;
  void OnStandardOutput(std::string_view text) override;
  void OnKeyWait(vpc::Machine& machine) override;
  void OnBreak(vpc::Machine& machine) override;

  // A key or break given at the image the machine is at becomes the run's.
  void Keep(const ScriptedKey& key);
  // The key script delivers the run's own keys and breaks: none is kept again.
  void Deliver(uint32_t image);

  // Counts the event; true when no machine of this run had come so far,
  // and the outputs see it.
  bool ForOutputs();
  bool ForObservers() const { return observersFrom_ == 0; }

  // A fresh machine at power-on, whose observers see images from `image` on.
  void PowerOn(uint32_t image);
  // Runs the machine from power-on to its end; false with the reason when
  // it failed.
  bool RunMachine(int& exitCode, std::string& error);
  // The whole run again, headless, for outputs made afresh.
  bool ReplayForOutputs(int& exitCode, std::string& error);
  // The program ended before the image the observers wait for: they are
  // shown its last image from the look noted there, when nothing else
  // came after it. False when they cannot be, and the run is to be played
  // again to that image.
  bool ShowLastImage(int& exitCode);
  // A run that was switched off: the outputs that keep such a run are
  // completed with what they saw.
  std::optional<int> FinishCutShort(int exitCode, std::string& error);
  // Notes the outputs that would have kept a run cut short; the exit code.
  int NoteNotKept(int exitCode);
  std::optional<int> RunToTheEnd(std::string& error);
  bool OpenOutputs(std::string& error);

  vpc::MachineConfig config_;
  std::vector<ScriptedKey> keys_;  // sorted by image, the order given kept within one
  OutputMaker makeOutputs_;
  Outputs outputs_;
  std::vector<vpc::MachineObserver*> observers_;

  std::mutex machineLock_;  // a machine is replaced as the main thread switches it off
  std::optional<vpc::Machine> machine_;
  KeyScript script_;
  bool delivering_ = false;  // while the key script delivers
  std::atomic<bool> switchedOff_{false};
  bool played_ = false;

  // Where the run is: the events of the machine now, and the most that any
  // machine of the run has come to, which the outputs have seen.
  uint64_t events_ = 0;
  uint64_t furthest_ = 0;
  // A key given behind the furthest point: what the outputs saw after it
  // is no longer the run.
  bool outputsStale_ = false;
  // The image the observers wait for; 0 when they see every event.
  uint32_t observersFrom_ = 0;
  // The most images any machine of the run has come to.
  uint32_t imagesReached_ = 0;
  // While the observers wait for an image beyond those: the latest image,
  // the events up to it and how it looked, in case it is the program's last.
  void NoteLatest(const vpc::Machine& machine);
  uint32_t latestImage_ = 0;
  uint64_t latestEvents_ = 0;
  vpc::Machine::Look latestLook_;
  // An image the observers were shown from its look, which a fresh
  // machine playing on from it does not show them again.
  uint32_t shownFromLook_ = 0;
  // While the observers are shown an image from its look, which the
  // machine holds in place of its own.
  bool showingLook_ = false;
  // A seek backwards: the image a fresh machine is to reach.
  std::optional<uint32_t> rewindTo_;
  // The last image the outputs saw, and the outputs completed for a run
  // that was switched off.
  uint32_t outputImages_ = 0;
  std::vector<std::string> kept_;
  std::vector<std::string> notKept_;
};

}  // namespace host
