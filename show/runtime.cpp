#include "show/runtime.h"

#include "pc/pc.h"

namespace {

constexpr uint16_t TextSegment = 0xB800;
constexpr uint16_t TextColumns = 80;
constexpr uint16_t TextRows = 25;
constexpr uint8_t BlinkBit = 0x80;
constexpr uint8_t BreakExitCode = 255;
constexpr uint8_t OutOfMemoryError = 203;

uint32_t seed;
bool codeHeld;
uint8_t heldCode;
uint8_t textAttribute;

void CheckBreak() {
  if (pc::TakeBreak()) EndProgram(BreakExitCode);
}

void GetCursor(uint8_t& row, uint8_t& column) {
  pc::Registers r{};
  r.ax = 0x0300;  // read cursor position, page 0 (BH = 0)
  pc::Interrupt(0x10, r);
  row = pc::High(r.dx);
  column = pc::Low(r.dx);
}

void SetCursor(uint8_t row, uint8_t column) {
  pc::Registers r{};
  r.ax = 0x0200;
  r.dx = pc::Word(row, column);
  pc::Interrupt(0x10, r);
}

uint16_t CellOffset(uint8_t row, uint8_t column) {
  return static_cast<uint16_t>((row * TextColumns + column) * 2);
}

// A line feed on the bottom row moves every row up one and blanks the last,
// in the attribute that the text is written with.
void LineFeed(uint8_t& row) {
  if (row + 1 < TextRows) {
    ++row;
    return;
  }
  pc::CopyWords(TextSegment, CellOffset(1, 0), TextSegment, 0,
                static_cast<uint16_t>(TextColumns * (TextRows - 1)));
  pc::FillWords(TextSegment, CellOffset(TextRows - 1, 0), pc::Word(textAttribute, ' '), TextColumns);
}

void WriteHex(char* out, uint16_t value) {
  const char* digits = "0123456789ABCDEF";
  for (int i = 3; i >= 0; --i) {
    out[i] = digits[value & 0xF];
    value = static_cast<uint16_t>(value >> 4);
  }
}

// "Runtime error 203 at SSSS:OOOO" and the end of the run, as the run-time
// reports a failure: nothing is released and the display is left as it is.
[[noreturn]] void RunTimeError(uint8_t code, const void* place) {
  uint16_t segment = 0;
  uint16_t offset = 0;
  pc::CodePlace(place, segment, offset);
  char message[] = "Runtime error 000 at SSSS:OOOO\r\n";
  message[14] = static_cast<char>('0' + code / 100);
  message[15] = static_cast<char>('0' + code / 10 % 10);
  message[16] = static_cast<char>('0' + code % 10);
  WriteHex(message + 21, segment);
  WriteHex(message + 26, offset);
  pc::WriteStandardOutput(message, sizeof message - 1);
  pc::Exit(code);
}

}  // namespace

void StartRunTime() {
  codeHeld = false;
  heldCode = 0;
  uint8_t row = 0;
  uint8_t column = 0;
  GetCursor(row, column);
  uint8_t attribute = pc::ReadByte(TextSegment, static_cast<uint16_t>(CellOffset(row, column) + 1));
  textAttribute = static_cast<uint8_t>(attribute & ~BlinkBit);
}

bool KeyWaiting() {
  if (codeHeld) return true;
  pc::Registers r{};
  r.ax = 0x0100;
  pc::Interrupt(0x16, r);
  return (r.flags & pc::ZeroFlag) == 0;
}

uint8_t TakeKey() {
  CheckBreak();
  if (codeHeld) {
    codeHeld = false;
    return heldCode;
  }
  pc::Registers r{};
  r.ax = 0x0000;
  pc::Interrupt(0x16, r);
  uint8_t character = pc::Low(r.ax);
  if (character == 0) {
    codeHeld = true;
    heldCode = pc::High(r.ax);
  }
  return character;
}

void SeedFromClock() {
  pc::Registers r{};
  r.ax = 0x2C00;
  pc::Interrupt(0x21, r);
  // CX = hours:minutes, DX = seconds:hundredths.
  seed = (static_cast<uint32_t>(r.dx) << 16) | r.cx;
}

uint16_t RandomBelow(uint16_t n) {
  seed = seed * 134775813u + 1u;
  // (seed * n) / 2^32: the high half of one 32 x 32-bit product, a single
  // multiplication on a 386 as on the host.
  return static_cast<uint16_t>((static_cast<uint64_t>(seed) * n) >> 32);
}

uint32_t GeneratorSeed() { return seed; }

__attribute__((noinline)) pc::MemoryBlock AllocateBlock(uint16_t size) {
  pc::Registers r{};
  r.ax = 0x4800;
  r.bx = static_cast<uint16_t>((static_cast<uint32_t>(size) + 15) >> 4);
  pc::Interrupt(0x21, r);
  if (r.flags & pc::CarryFlag) RunTimeError(OutOfMemoryError, __builtin_return_address(0));
  return pc::MemoryBlock{r.ax};
}

void ReleaseBlock(pc::MemoryBlock block, uint16_t /*size*/) {
  pc::Registers r{};
  r.ax = 0x4900;
  r.es = block.segment;
  pc::Interrupt(0x21, r);
}

void WriteConsoleLine(const char* text) {
  CheckBreak();
  uint8_t row = 0;
  uint8_t column = 0;
  GetCursor(row, column);
  for (const char* c = text; *c != '\0'; ++c) {
    pc::WriteByte(TextSegment, CellOffset(row, column), static_cast<uint8_t>(*c));
    pc::WriteByte(TextSegment, static_cast<uint16_t>(CellOffset(row, column) + 1), textAttribute);
    if (++column == TextColumns) {
      column = 0;
      LineFeed(row);
    }
  }
  column = 0;
  LineFeed(row);
  SetCursor(row, column);
}

void EndProgram(uint8_t code) { pc::Exit(code); }
