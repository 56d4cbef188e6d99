// The PC interface on the virtual PC: every call goes to the machine that
// RunProgram (or a ProcessWideBinding) has bound. One machine runs at a time.
#include <cstdint>
#include <stdexcept>

#include "pc/pc.h"
#include "vpc/machine.h"

namespace vpc {

namespace {

Machine* bound = nullptr;

Machine& Bound() {
  if (bound == nullptr) throw std::logic_error("no virtual PC is bound");
  return *bound;
}

// The inline writes since the last bind go to the memory they were made
// in; the next one's start noted as written, which At gives.
void Rebind(Machine* machine) {
  if (bound != nullptr && pc::screenWritten) bound->RealMemory().NoteScreenWritten();
  bound = machine;
  pc::memoryBase = machine != nullptr ? machine->RealMemory().At(0) : nullptr;
  pc::screenWritten = false;
}

}  // namespace

ProcessWideBinding::ProcessWideBinding(Machine& machine) : previous_(bound) { Rebind(&machine); }

ProcessWideBinding::~ProcessWideBinding() { Rebind(previous_); }

int RunProgram(Machine& machine) {
  ProcessWideBinding binding(machine);
  try {
    ProgramEntry();
  } catch (const ProgramExit& exit) {
    return exit.code;
  } catch (const PowerOff&) {
    return Machine::SwitchedOffExitCode;
  }
}

}  // namespace vpc

namespace pc {

uint8_t PortIn(uint16_t port) { return vpc::Bound().PortIn(port); }

void PortOut(uint16_t port, uint8_t value) { vpc::Bound().PortOut(port, value); }

void Interrupt(uint8_t vector, Registers& registers) { vpc::Bound().Interrupt(vector, registers); }

uint8_t* memoryBase = nullptr;
bool screenWritten = false;

void FillWords(uint16_t segment, uint16_t offset, uint16_t value, uint16_t count) {
  vpc::Bound().RealMemory().FillWords(segment, offset, value, count);
}

void CopyWords(uint16_t sourceSegment, uint16_t sourceOffset, uint16_t destinationSegment,
               uint16_t destinationOffset, uint16_t count) {
  vpc::Bound().RealMemory().CopyWords(sourceSegment, sourceOffset, destinationSegment, destinationOffset,
                                      count);
}

void CopyBytes(uint16_t sourceSegment, uint16_t sourceOffset, uint16_t destinationSegment,
               uint16_t destinationOffset, uint16_t count) {
  vpc::Bound().RealMemory().CopyBytes(sourceSegment, sourceOffset, destinationSegment, destinationOffset,
                                      count);
}

void WriteStandardOutput(const char* text, uint16_t length) {
  vpc::Bound().WriteStandardOutput(std::string_view(text, length));
}

// A host build has no segments to speak of: the place is given as 0000 and
// the distance of the code from the program's entry, so that one build
// reports the same place on every run whatever address it was loaded at.
void CodePlace(const void* code, uint16_t& segment, uint16_t& offset) {
  segment = 0;
  offset =
      static_cast<uint16_t>(reinterpret_cast<uintptr_t>(code) - reinterpret_cast<uintptr_t>(&ProgramEntry));
}

bool TakeBreak() { return vpc::Bound().TakeBreak(); }

void Exit(uint8_t code) { vpc::Bound().Exit(code); }

}  // namespace pc
