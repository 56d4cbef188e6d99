// The one door between the show and the machine it runs on.
//
// Everything the show needs from a PC goes through these few calls: the
// I/O ports, the BIOS and DOS software interrupts, byte and word access to
// real-mode memory by segment and offset, standard output, the break flag
// and program end. A DOS build implements them with in/out, int and far
// pointers; the host build implements them on an emulated PC. Nothing else
// in the show's code may depend on which one it runs on.
//
// The door has one call the other way: ProgramEntry, at the end of this
// file, is what each platform's start-up runs.
#pragma once

#include <stdint.h>

#include "pc/memory_block.h"

namespace pc {

// The registers a software interrupt reads and writes. Only the ones the
// BIOS and DOS services of the show use are here.
struct Registers {
  uint16_t ax;
  uint16_t bx;
  uint16_t cx;
  uint16_t dx;
  uint16_t es;
  uint16_t flags;
};

constexpr uint16_t CarryFlag = 0x0001;
constexpr uint16_t ZeroFlag = 0x0040;

inline uint8_t High(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
inline uint8_t Low(uint16_t word) { return static_cast<uint8_t>(word); }
inline uint16_t Word(uint8_t high, uint8_t low) { return static_cast<uint16_t>((high << 8) | low); }

uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);

// INT vector with the given registers; results come back in the same record.
void Interrupt(uint8_t vector, Registers& registers);

// Real-mode memory: offsets wrap inside their 64 KB segment, as with a
// segment register and a 16-bit index register. A block that DOS gives out
// is a MemoryBlock (pc/memory_block.h). The show touches memory a
// byte at a time, and a row at a time, in its inner loops, so each platform
// defines the byte and row access in its own pc_memory.h, inline where that
// pays (see the end of this file).

// rep stosw / rep movsw: lowest address first.
void FillWords(uint16_t segment, uint16_t offset, uint16_t value, uint16_t count);
void CopyWords(uint16_t sourceSegment, uint16_t sourceOffset, uint16_t destinationSegment,
               uint16_t destinationOffset, uint16_t count);

// Standard output, as DOS's handle 1 takes it (redirectable).
void WriteStandardOutput(const char* text, uint16_t length);

// The place of a code address in segment:offset form, as the run-time
// reports it in its error messages.
void CodePlace(const void* code, uint16_t& segment, uint16_t& offset);

// True once after Ctrl-Break was pressed; reading it clears it.
bool TakeBreak();

[[noreturn]] void Exit(uint8_t code);

}  // namespace pc

// The program, as a platform's start-up calls it once the PC interface is
// ready: it starts the run-time, plays the show and ends through pc::Exit.
// Defined by the show's driver. C linkage gives it a plain name that start-up
// code written in assembly can call.
extern "C" [[noreturn]] void ProgramEntry();

// Each platform's pc_memory.h:
//   uint8_t pc::ReadByte(uint16_t segment, uint16_t offset);
//   void pc::WriteByte(uint16_t segment, uint16_t offset, uint8_t value);
// The same on one segment, for a pixel loop: the segment is taken once,
// when a BoundSegment is made, and no other memory call of this interface
// may come between that and the loop's last access through it:
//   class pc::BoundSegment {
//     explicit BoundSegment(uint16_t segment);
//     uint8_t Read(uint16_t offset) const;
//     void Write(uint16_t offset, uint8_t value) const;
//   };
// rep movsb, lowest address first:
//   void pc::CopyBytes(uint16_t sourceSegment, uint16_t sourceOffset,
//                      uint16_t destinationSegment, uint16_t destinationOffset, uint16_t count);
// As CopyBytes, but a source byte of 0 is not written: the destination's
// byte stays. The row of a sprite whose colour 0 is see-through:
//   void pc::CopyNonZeroBytes(uint16_t sourceSegment, uint16_t sourceOffset,
//                             uint16_t destinationSegment, uint16_t destinationOffset, uint16_t count);
#include <pc_memory.h>
