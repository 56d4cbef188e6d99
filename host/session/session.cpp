#include "host/session/session.h"

#include <stdexcept>

namespace host {

Session::Session(const vpc::MachineConfig& machine, std::vector<ScriptedKey> keys)
    : machine_(machine), keys_(std::move(keys)) {}

bool Session::Prepare(std::string& error) {
  for (RunOutput* output : outputs_) {
    if (!output->Open(error)) return false;
  }
  return true;
}

std::optional<int> Session::Run(std::string& error) {
  for (RunOutput* output : outputs_) machine_.AddObserver(output);
  machine_.AddObserver(&keys_);
  for (vpc::MachineObserver* observer : observers_) machine_.AddObserver(observer);
  keys_.DeliverInitial(machine_);
  int exitCode = 0;
  try {
    exitCode = vpc::RunProgram(machine_);
  } catch (const std::exception& failure) {
    error = failure.what();
    return std::nullopt;
  }
  // A run switched off before its first image has nothing worth keeping.
  bool cutShort = machine_.SwitchedOff();
  for (RunOutput* output : outputs_) {
    if (cutShort && (!output->KeepsARunCutShort() || machine_.Images() == 0)) continue;
    if (!output->Finish(machine_, exitCode, error)) return std::nullopt;
    if (cutShort) kept_.push_back(output->KeptName());
  }
  return exitCode;
}

std::string Session::ClosingText() const {
  if (!machine_.InTextMode()) return "";
  // Blank rows between the text are kept, as the screen shows them; those
  // below it are not.
  vpc::TextScreen screen = machine_.Text();
  int rows = vpc::TextRows;
  while (rows > 0 && screen.Row(rows - 1).empty()) --rows;
  std::string text;
  for (int row = 0; row < rows; ++row) text += screen.Row(row) + "\n";
  return text;
}

}  // namespace host
