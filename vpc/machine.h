// The virtual PC: the hardware and firmware that the show touches, emulated
// closely enough that the show's own code runs on it unchanged.
//
// Time is virtual. The only clock the show has is the retrace bit of the
// input status register, so each read of that register returns the state
// of the current moment and then moves time on to the next edge of the
// retrace signal: a retrace wait takes a few reads and never spins. Each
// rising edge is one displayed image.
#pragma once

#include <atomic>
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
#include "vpc/text_screen.h"
#include "vpc/time_of_day.h"
#include "vpc/video.h"

namespace vpc {

class Machine;

// How the program's end unwinds out of the show back to whoever runs it.
struct ProgramExit {
  uint8_t code;
};

// How a machine that is switched off ends the program's run: thrown at the
// program's next port access or service call.
struct PowerOff {};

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
  // Ctrl-Break was pressed (RequestBreak), at the image the machine is at.
  virtual void OnBreak(Machine& /*machine*/) {}
};

struct MachineConfig {
  ClockTime start;
  uint32_t freeMemoryKb = 544;
};

class Machine {
 public:
  static constexpr uint16_t ScreenSegment = GraphicsSegment;
  static constexpr uint16_t FreeMemorySegment = 0x1800;
  static constexpr uint32_t MaxFreeMemoryKb = (ScreenSegment - FreeMemorySegment) / 64;
  static constexpr uint64_t NanosecondsPerImage = 14268185;  // 70.086 Hz
  // What a run that was switched off ends with, as a break would.
  static constexpr int SwitchedOffExitCode = 255;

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
  // Changes whenever the screen may have been written; the same number on
  // any machine, the same screen (Memory::ScreenVersion).
  uint64_t ScreenVersion() const { return memory_.ScreenVersion(); }
  // A digest of the screen that the copies onto it keep (Memory's).
  void DigestScreenCopies(const Memory::ScreenDigester* digester) { memory_.DigestScreenCopies(digester); }
  void SetScreenDigest(uint32_t digest) { memory_.SetScreenDigest(digest); }
  std::optional<uint32_t> ScreenDigest() const { return memory_.ScreenDigest(); }
  const DacTable& DacEntries() const { return dac_.Table(); }
  // Changes whenever the DAC's table may have changed; the same number on
  // any machine, the same table (Dac::Version).
  uint64_t DacVersion() const { return dac_.Version(); }
  VideoMode Mode() const;
  // What the machine shows: its mode, its DAC and its screen, whose
  // version tells when the screen's bytes need to be taken again.
  struct Look {
    VideoMode mode = VideoMode::Text;
    DacTable dac{};
    std::vector<uint8_t> screen;
    uint64_t screenVersion = 0;
  };
  // Takes what the machine shows into `look`: the screen's bytes only when
  // their version is not the one `look` holds.
  void TakeLook(Look& look) const;
  // Shows `look` in place of what the machine shows, which `look` then
  // holds: a second swap puts it back. Only the mode's BIOS byte, the DAC
  // and the screen change; the rest of memory stays as it is.
  void SwapLook(Look& look);
  bool InTextMode() const { return Mode() == VideoMode::Text; }
  bool InGraphicsMode() const { return Mode() == VideoMode::Graphics; }
  TextScreen Text() const { return TextScreen(memory_); }
  KeyboardBuffer& Keyboard() { return keyboard_; }
  const KeyboardBuffer& Keyboard() const { return keyboard_; }
  // Ctrl-Break, as the BIOS's keyboard interrupt takes it: the buffer
  // emptied, the BIOS's break flag set, INT 1Bh called, whose handler (the
  // program's) notes the break for the run-time, and the word 0000h put
  // into the buffer, which the program's next key test sees.
  void RequestBreak();
  // A break noted and not yet taken by the run-time (TakeBreak).
  bool BreakRequested() const { return breakRequested_; }
  std::optional<uint8_t> ExitCode() const { return exitCode_; }
  const DosMemory& Blocks() const { return dos_; }

  // Switches the machine off; callable from any thread. The program's run
  // ends at its next port access or service call, and RunProgram returns
  // SwitchedOffExitCode. A front end that blocks the program's thread in an
  // observer wakes it itself.
  void SwitchOff() { switchedOff_ = true; }
  bool SwitchedOff() const { return switchedOff_; }

 private:
  void VideoService(pc::Registers& r);
  void KeyboardService(pc::Registers& r);
  // The oldest word, once there is one: the observers are asked for a key
  // while the buffer is empty.
  uint16_t WaitForKey();
  void DosService(pc::Registers& r);
  void SetVideoMode(uint8_t mode);
  void SetCursor(int row, int column);
  // A byte of the BIOS's data area, which is not the screen.
  void SetBiosByte(uint32_t linear, uint8_t value);
  uint8_t ReadInputStatus();
  void CheckPower() const {
    if (switchedOff_) throw PowerOff{};
  }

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
  std::atomic<bool> switchedOff_{false};
};

// Routes the PC interface to a machine while it lives: for the whole
// process, not a thread (the show's code has one machine under it, as on a
// PC), so one machine is bound at a time, the one before it again after.
class ProcessWideBinding {
 public:
  explicit ProcessWideBinding(Machine& machine);
  ~ProcessWideBinding();
  ProcessWideBinding(const ProcessWideBinding&) = delete;
  ProcessWideBinding& operator=(const ProcessWideBinding&) = delete;

 private:
  Machine* previous_;
};

// Runs the program on the machine until it ends or is switched off;
// returns its exit code.
int RunProgram(Machine& machine);

}  // namespace vpc
