// The PC interface on a real PC under DOS: in and out for the ports, the
// BIOS and DOS software interrupts, standard output and the program's end;
// the memory moves are in pc_strings.cpp. Built with LOADER_REPLAY
// it is the replay build's (dos/replay.h): the same calls, with hooks for
// the clock, the keys and the trace.
#include "pc/pc.h"

#ifdef LOADER_REPLAY
#include "dos/replay.h"
#endif

extern "C" {
// Set by the Ctrl-Break handler of the start-up code.
extern volatile uint8_t loader_break_flag;
// Puts back the interrupt vectors the start-up code took, then ends the
// program through DOS with the code in AL.
[[noreturn]] __attribute__((regparm(1))) void loader_exit(uint32_t code);
}

namespace pc {

uint8_t PortIn(uint16_t port) {
  uint8_t value;
  asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(port));
#ifdef LOADER_REPLAY
  if (port == 0x3DA) replay::OnInputStatus(value);
#endif
  return value;
}

void PortOut(uint16_t port, uint8_t value) { asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port)); }

namespace {

// One INT with the registers of the record. Some BIOSes lose BP, which the
// compiler may not give up, so it is saved around the call; SI and DI
// carry ES and the flags back.
template <int Vector>
void Call(Registers& r) {
  uint16_t ax = r.ax, bx = r.bx, cx = r.cx, dx = r.dx, es = r.es, flags = 0;
  asm volatile(
      "pushw %%bp\n\t"
      "pushw %%es\n\t"
      "movw %w[es], %%es\n\t"
      "int %[vector]\n\t"
      "pushfw\n\t"
      "popw %w[flags]\n\t"
      "movw %%es, %w[es]\n\t"
      "popw %%es\n\t"
      "popw %%bp"
      : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), [es] "+S"(es), [flags] "=D"(flags)
      : [vector] "i"(Vector)
      : "memory", "cc");
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  r.es = es;
  r.flags = flags;
}

}  // namespace

void Interrupt(uint8_t vector, Registers& registers) {
  switch (vector) {
    case 0x10: Call<0x10>(registers); break;
    case 0x16: Call<0x16>(registers); break;
    case 0x21:
#ifdef LOADER_REPLAY
      if (replay::AnswerDos(registers)) break;
#endif
      Call<0x21>(registers);
      break;
    default: break;
  }
}

void WriteStandardOutput(const char* text, uint16_t length) {
  Registers r{};
  r.ax = 0x4000;  // write to a handle
  r.bx = 1;       // standard output
  r.cx = length;
  r.dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(text));
  Interrupt(0x21, r);
}

void CodePlace(const void* code, uint16_t& segment, uint16_t& offset) {
  uint16_t cs;
  asm("movw %%cs, %0" : "=r"(cs));
  segment = cs;
  offset = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(code));
}

bool TakeBreak() {
  bool pressed = loader_break_flag != 0;
  loader_break_flag = 0;
  return pressed;
}

void Exit(uint8_t code) {
#ifdef LOADER_REPLAY
  replay::Finish(code);
#endif
  loader_exit(code);
}

}  // namespace pc
