// The virtual PC: the hardware and firmware that the show touches, emulated
// closely enough that the show's own code runs on it unchanged.
//
// Time is virtual. The only clock the show has is the retrace bit of the
// input status register, so each read of that register returns the state
// of the current moment and then moves time on to the next edge of the
// retrace signal: a retrace wait takes a few reads and never spins. Each
// rising edge is one displayed image.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/pc.h"
#include "vpc/dac.h"
#include "vpc/dos_memory.h"
#include "vpc/keyboard.h"
#include "vpc/memory.h"
#include "vpc/palettes.h"
#include "vpc/time_of_day.h"

namespace vpc {

class Machine;

// How the program's end unwinds out of the show back to whoever runs it.
struct ProgramExit {
  uint8_t code;
};

// Whoever watches the machine: the trace, the shots, a key script, a window.
class MachineObserver {
 public:
  virtual ~MachineObserver() = default;
  // Image n (n = 1, 2, ...) has just been displayed: the program's n-th
  // retrace wait has seen the retrace begin.
  virtual void OnImage(Machine& /*machine*/, uint32_t /*image*/) {}
  // The program read the time of day.
  virtual void OnTimeOfDay(const ClockTime& /*time*/) {}
  virtual void OnStandardOutput(std::string_view /*text*/) {}
  // The program waits for a key and the buffer is empty; an observer that
  // can deliver one, or a Ctrl-Break, does so here.
  virtual void OnKeyWait(Machine& /*machine*/) {}
};

struct MachineConfig {
  ClockTime start;
  uint32_t freeMemoryKb = 544;
};

class Machine {
 public:
  static constexpr uint16_t ScreenSegment = 0xA000;
  static constexpr uint16_t TextSegment = 0xB800;
  static constexpr uint16_t FreeMemorySegment = 0x1800;
  static constexpr uint32_t MaxFreeMemoryKb = (ScreenSegment - FreeMemorySegment) / 64;
  static constexpr int TextColumns = 80;
  static constexpr int TextRows = 25;
  static constexpr uint64_t NanosecondsPerImage = 14268185;  // 70.086 Hz

  explicit Machine(const MachineConfig& config);

  // The PC interface.
  uint8_t PortIn(uint16_t port);
  void PortOut(uint16_t port, uint8_t value);
  void Interrupt(uint8_t vector, pc::Registers& registers);
  Memory& RealMemory() { return memory_; }
  const Memory& RealMemory() const { return memory_; }
  void WriteStandardOutput(std::string_view text);
  bool TakeBreak();
  [[noreturn]] void Exit(uint8_t code);

  // What the front ends see and do.
  void AddObserver(MachineObserver* observer) { observers_.push_back(observer); }
  void RemoveObserver(MachineObserver* observer);
  uint32_t Images() const { return images_; }
  const uint8_t* Screen() const { return memory_.At(Memory::Linear(ScreenSegment, 0)); }
  const DacTable& DacEntries() const { return dac_.Table(); }
  uint8_t VideoMode() const;
  struct Cell {
    uint8_t character;
    uint8_t attribute;
  };
  Cell TextCell(int row, int column) const;
  std::string TextRow(int row) const;  // characters only, trailing blanks trimmed
  int CursorRow() const;
  int CursorColumn() const;
  KeyboardBuffer& Keyboard() { return keyboard_; }
  const KeyboardBuffer& Keyboard() const { return keyboard_; }
  void RequestBreak() { breakRequested_ = true; }
  bool BreakRequested() const { return breakRequested_; }
  std::optional<uint8_t> ExitCode() const { return exitCode_; }
  const DosMemory& Blocks() const { return dos_; }

 private:
  void VideoService(pc::Registers& r);
  void KeyboardService(pc::Registers& r);
  void DosService(pc::Registers& r);
  void SetVideoMode(uint8_t mode);
  void SetCursor(int row, int column);
  uint8_t ReadInputStatus();

  MachineConfig config_;
  Memory memory_;
  Dac dac_;
  DosMemory dos_;
  KeyboardBuffer keyboard_;
  std::vector<MachineObserver*> observers_;
  bool inRetrace_ = false;
  uint32_t images_ = 0;
  bool breakRequested_ = false;
  std::optional<uint8_t> exitCode_;
};

// Routes the PC interface of the calling thread to a machine while it lives.
class ScopedBinding {
 public:
  explicit ScopedBinding(Machine& machine);
  ~ScopedBinding();
  ScopedBinding(const ScopedBinding&) = delete;
  ScopedBinding& operator=(const ScopedBinding&) = delete;

 private:
  Machine* previous_;
};

// Runs the program on the machine until it ends; returns its exit code.
int RunProgram(Machine& machine);

}  // namespace vpc
