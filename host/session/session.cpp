#include "host/session/session.h"

#include <algorithm>
#include <stdexcept>

#include "host/session/seek.h"

namespace host {

namespace {

std::vector<ScriptedKey> ByImage(std::vector<ScriptedKey> keys) {
  std::stable_sort(keys.begin(), keys.end(),
                   [](const ScriptedKey& a, const ScriptedKey& b) { return a.image < b.image; });
  return keys;
}

}  // namespace

Session::Session(const vpc::MachineConfig& machine, std::vector<ScriptedKey> keys)
    : config_(machine), keys_(ByImage(std::move(keys))), machine_(std::in_place, machine), script_(keys_) {}

bool Session::Prepare(std::string& error) { return OpenOutputs(error); }

bool Session::OpenOutputs(std::string& error) {
  outputs_.clear();  // what they wrote so far goes with them
  if (!makeOutputs_) return true;
  std::optional<Outputs> made = makeOutputs_(error);
  if (!made) return false;
  outputs_ = std::move(*made);
  for (const auto& output : outputs_) {
    if (!output->Open(error)) return false;
  }
  return true;
}

std::optional<int> Session::Run(std::string& error) {
  std::optional<int> exitCode = RunToTheEnd(error);
  // A run that failed leaves none of its outputs' partial files behind it,
  // before the caller writes anything else.
  if (!exitCode) outputs_.clear();
  return exitCode;
}

std::optional<int> Session::RunToTheEnd(std::string& error) {
  played_ = true;
  int exitCode = 0;
  for (;;) {
    if (!RunMachine(exitCode, error)) return std::nullopt;
    if (switchedOff_) return FinishCutShort(exitCode, error);
    if (rewindTo_) {
      PowerOn(*rewindTo_);
      rewindTo_.reset();
    } else if (observersFrom_ > machine_->Images() && machine_->Images() > 0) {
      // The program ended before the image sought: its last image instead.
      if (!ShowLastImage(exitCode)) {
        PowerOn(machine_->Images());
      } else if (machine_->ExitCode()) {
        break;  // nothing more to play: the run ended there
      }
    } else {
      break;
    }
  }
  if (machine_->SwitchedOff()) return FinishCutShort(exitCode, error);
  if (outputsStale_ && !outputs_.empty()) {
    if (!ReplayForOutputs(exitCode, error)) return std::nullopt;
    // Cut short, the outputs made afresh hold a part of the run that was
    // never shown: nothing of them is kept.
    if (SwitchedOff()) return NoteNotKept(exitCode);
  }
  for (const auto& output : outputs_) {
    if (!output->Finish(*machine_, exitCode, error)) return std::nullopt;
  }
  return exitCode;
}

bool Session::ShowLastImage(int& exitCode) {
  vpc::Machine& machine = *machine_;
  uint32_t last = machine.Images();
  // Shown from its look only when the program did nothing after its last
  // image that the observers would see.
  if (latestImage_ != last || latestEvents_ != events_ || !machine.ExitCode()) return false;
  latestImage_ = 0;
  size_t keys = keys_.size();
  do {
    // A move on from the last image comes back to it.
    observersFrom_ = 0;
    machine.SwapLook(latestLook_);
    showingLook_ = true;
    for (vpc::MachineObserver* observer : observers_) observer->OnImage(machine, last);
    showingLook_ = false;
    machine.SwapLook(latestLook_);
  } while (observersFrom_ != 0 && !rewindTo_ && !machine.SwitchedOff());
  observersFrom_ = 0;
  if (rewindTo_) {
    PowerOn(*rewindTo_);
    rewindTo_.reset();
  } else if (keys_.size() != keys) {
    // A key or break given there: the program's end with it is another,
    // which a fresh machine plays from power-on, shown after that image.
    outputsStale_ = true;
    PowerOn(last);
    shownFromLook_ = last;
  } else if (machine.SwitchedOff()) {
    exitCode = vpc::Machine::SwitchedOffExitCode;  // ended there as a run cut short
  }
  return true;
}

std::optional<int> Session::FinishCutShort(int exitCode, std::string& error) {
  // Nothing worth keeping: no image yet, or what the outputs saw is no
  // longer the run (a key given after a seek backwards).
  if (outputImages_ == 0) return exitCode;
  if (outputsStale_) return NoteNotKept(exitCode);
  for (const auto& output : outputs_) {
    if (!output->KeepsARunCutShort()) continue;
    if (!output->Finish(*machine_, exitCode, error)) return std::nullopt;
    kept_.push_back(output->KeptName());
  }
  return exitCode;
}

int Session::NoteNotKept(int exitCode) {
  for (const auto& output : outputs_) {
    if (output->KeepsARunCutShort()) notKept_.push_back(output->KeptName());
  }
  return exitCode;
}

bool Session::RunMachine(int& exitCode, std::string& error) {
  machine_->AddObserver(this);
  Deliver(0);
  try {
    exitCode = vpc::RunProgram(*machine_);
  } catch (const std::exception& failure) {
    error = failure.what();
    return false;
  }
  return true;
}

bool Session::ReplayForOutputs(int& exitCode, std::string& error) {
  if (!OpenOutputs(error)) return false;
  outputsStale_ = false;
  furthest_ = 0;
  outputImages_ = 0;
  PowerOn(LastImage);
  if (!RunMachine(exitCode, error)) return false;
  observersFrom_ = 0;
  return true;
}

void Session::PowerOn(uint32_t image) {
  {
    std::lock_guard<std::mutex> hold(machineLock_);
    machine_.emplace(config_);
    if (switchedOff_) machine_->SwitchOff();
  }
  script_ = KeyScript(keys_);
  latestImage_ = 0;
  events_ = 0;
  observersFrom_ = image;
}

void Session::SwitchOff() {
  std::lock_guard<std::mutex> hold(machineLock_);
  switchedOff_ = true;
  machine_->SwitchOff();
}

bool Session::GiveKey(uint16_t word) {
  if (!machine_->Keyboard().Push(word)) return false;
  Keep({machine_->Images(), word});
  return true;
}

void Session::OnBreak(vpc::Machine& machine) {
  if (!delivering_) Keep(ScriptedBreak(machine.Images()));
}

void Session::Keep(const ScriptedKey& key) {
  auto later = std::upper_bound(keys_.begin(), keys_.end(), key.image,
                                [](uint32_t at, const ScriptedKey& k) { return at < k.image; });
  if (events_ < furthest_) {
    // Behind where the run had come: its later keys belong to another run
    // now, and so does all that the outputs saw after this moment.
    later = keys_.erase(later, keys_.end());
    script_.ForgetAfter(key.image);
    furthest_ = events_;
    outputsStale_ = true;
  }
  // After the scripted keys of the same image, which were delivered first.
  keys_.insert(later, key);
}

void Session::Deliver(uint32_t image) {
  delivering_ = true;
  if (image == 0) {
    script_.DeliverInitial(*machine_);
  } else {
    script_.OnImage(*machine_, image);
  }
  delivering_ = false;
}

void Session::Seek(uint32_t image) {
  vpc::Machine& machine = *machine_;
  image = std::max<uint32_t>(image, 1);
  if (image > machine.Images()) {
    observersFrom_ = image;
    // The image shown now may be the last: a step on from it then comes
    // back to it from its look.
    if (image > imagesReached_ && !showingLook_) NoteLatest(machine);
    return;
  }
  rewindTo_ = image;
  machine.SwitchOff();
}

void Session::NoteLatest(const vpc::Machine& machine) {
  latestImage_ = machine.Images();
  latestEvents_ = events_;
  machine.TakeLook(latestLook_);
}

bool Session::ForOutputs() {
  ++events_;
  if (events_ <= furthest_) return false;
  furthest_ = events_;
  return !outputsStale_;
}

void Session::OnImage(vpc::Machine& machine, uint32_t image) {
  if (ForOutputs()) {
    for (const auto& output : outputs_) output->OnImage(machine, image);
    outputImages_ = image;
  }
  Deliver(image);
  if (observersFrom_ != 0 && image >= observersFrom_) observersFrom_ = 0;
  // Beyond where the run had come, the image may be the program's last.
  if (observersFrom_ > imagesReached_) NoteLatest(machine);
  imagesReached_ = std::max(imagesReached_, image);
  if (!ForObservers()) return;
  if (image == shownFromLook_) {
    shownFromLook_ = 0;
    return;
  }
  for (vpc::MachineObserver* observer : observers_) observer->OnImage(machine, image);
}

void Session::OnTimeOfDay(const vpc::ClockTime& time) {
  if (ForOutputs()) {
    for (const auto& output : outputs_) output->OnTimeOfDay(time);
  }
  if (!ForObservers()) return;
  for (vpc::MachineObserver* observer : observers_) observer->OnTimeOfDay(time);
}

void Session::OnStandardOutput(std::string_view text) {
  if (ForOutputs()) {
    for (const auto& output : outputs_) output->OnStandardOutput(text);
  }
  if (!ForObservers()) return;
  for (vpc::MachineObserver* observer : observers_) observer->OnStandardOutput(text);
}

void Session::OnKeyWait(vpc::Machine& machine) {
  if (ForOutputs()) {
    for (const auto& output : outputs_) output->OnKeyWait(machine);
  }
  if (!ForObservers()) return;
  for (vpc::MachineObserver* observer : observers_) observer->OnKeyWait(machine);
}

std::string Session::ClosingText() const {
  if (!machine_->InTextMode()) return "";
  // Blank rows between the text are kept, as the screen shows them; those
  // below it are not.
  vpc::TextScreen screen = machine_->Text();
  int rows = vpc::TextRows;
  while (rows > 0 && screen.Row(rows - 1).empty()) --rows;
  std::string text;
  for (int row = 0; row < rows; ++row) text += screen.Row(row) + "\n";
  return text;
}

}  // namespace host
