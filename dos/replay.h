// REPLAY.COM, the DOS program built for the tests: the show and the DOS PC
// interface as in LOADER.COM, with three differences that make its run
// comparable with the host's `loader --headless --trace`:
//
// - the time of day (INT 21h, 2Ch) is the host's virtual clock: the start
//   given on the command line plus 14268 us per image taken;
// - keys come from a script on the command line and go into the BIOS
//   buffer as their image is taken, as `--keys` puts them; a break there
//   is done as the BIOS's keyboard interrupt does Ctrl-Break;
// - each image (a retrace wait seeing the retrace begin) is kept as the
//   CRC-32 of the screen's 64000 bytes and of the 768 DAC values read back
//   through the ports, and the trace is written to TRACE.TXT at the end, in
//   the host's format.
//
// Usage: REPLAY HH:MM:SS.hh [N:0xSSCC|N:break,...]
//
// pc_dos.cpp calls these hooks only when built with LOADER_REPLAY.
#pragma once

#include <stdint.h>

#include "pc/pc.h"

namespace replay {

// The program's own segment (DS = SS = CS in a .COM), for the PC
// interface's moves to and from its own buffers.
inline uint16_t DataSegment() {
  uint16_t ds;
  asm("movw %%ds, %0" : "=r"(ds));
  return ds;
}

// Each read of the input status register (3DAh), with the value it gave.
void OnInputStatus(uint8_t value);

// Answers the DOS time of day from the virtual clock; false for every other
// DOS call, which then goes to DOS.
bool AnswerDos(pc::Registers& registers);

// Writes the trace with its closing records before the program ends.
void Finish(uint8_t exitCode);

// The trace file (replay_trace.cpp).
bool OpenTrace();
void TraceSeed(uint32_t seed);
void TraceImage(uint32_t image);
void CloseTrace(uint8_t exitCode);

}  // namespace replay

// The start of the replay build, called by start.S instead of ProgramEntry:
// reads the command line, puts the keys of image 0 into the buffer, then
// runs the program.
extern "C" [[noreturn]] void loader_replay_entry();
