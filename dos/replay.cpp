// The replay build's clock and key script, and the count of images that
// both run on (see replay.h).
#include "dos/replay.h"

namespace {

constexpr uint8_t VerticalRetrace = 0x08;
constexpr uint32_t MicrosecondsPerImage = 14268;
constexpr uint32_t HundredthsPerDay = 8640000;
constexpr uint8_t UsageExitCode = 2;
constexpr uint16_t MaxKeys = 32;

struct ScriptedKey {
  uint32_t image;
  uint16_t word;
  bool ctrlBreak;  // a Ctrl-Break rather than a word
};

uint32_t startHundredths;
ScriptedKey keys[MaxKeys];
uint16_t keyCount;
uint16_t nextKey;
uint32_t images;
// The read before the first is taken as in retrace, so that a wait that
// starts inside a retrace lets it pass first, as the program does.
bool lastInRetrace = true;
bool tracing;

// The command line as DOS leaves it in the PSP: a length at 80h, the text
// after it.
struct CommandTail {
  uint8_t at = 0;
  uint8_t length = pc::ReadByte(replay::DataSegment(), 0x80);
  bool End() const { return at >= length; }
  char Peek() const {
    return End() ? '\0' : static_cast<char>(pc::ReadByte(replay::DataSegment(), 0x81 + at));
  }
  char Take() {
    char c = Peek();
    ++at;
    return c;
  }
  void SkipBlanks() {
    while (!End() && (Peek() == ' ' || Peek() == '\t')) ++at;
  }
  bool Expect(char c) { return Take() == c; }
  // Decimal digits, at least one, at most `digits`.
  bool Decimal(uint32_t& value, uint8_t digits) {
    value = 0;
    uint8_t n = 0;
    while (n < digits && Peek() >= '0' && Peek() <= '9') {
      value = value * 10 + static_cast<uint32_t>(Take() - '0');
      ++n;
    }
    return n > 0;
  }
  bool Hexadecimal(uint16_t& value) {
    value = 0;
    uint8_t n = 0;
    for (;; ++n) {
      char c = Peek();
      uint8_t digit;
      if (c >= '0' && c <= '9')
        digit = static_cast<uint8_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        digit = static_cast<uint8_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        digit = static_cast<uint8_t>(c - 'A' + 10);
      else
        break;
      if (n == 4) return false;
      value = static_cast<uint16_t>(value * 16 + digit);
      Take();
    }
    return n > 0;
  }
};

bool TwoDigits(CommandTail& tail, uint32_t& value, uint32_t limit) {
  uint32_t start = tail.at;
  return tail.Decimal(value, 2) && tail.at == start + 2 && value <= limit;
}

bool ParseClock(CommandTail& tail) {
  uint32_t h, m, s, c;
  if (!TwoDigits(tail, h, 23) || !tail.Expect(':') || !TwoDigits(tail, m, 59) || !tail.Expect(':') ||
      !TwoDigits(tail, s, 59) || !tail.Expect('.') || !TwoDigits(tail, c, 99)) {
    return false;
  }
  startHundredths = ((h * 60 + m) * 60 + s) * 100 + c;
  return true;
}

// A key's word, 0xSSCC, or break in any case.
bool ParseKey(CommandTail& tail, ScriptedKey& key) {
  key.word = 0;
  key.ctrlBreak = tail.Peek() != '0';
  if (!key.ctrlBreak) return tail.Expect('0') && tail.Expect('x') && tail.Hexadecimal(key.word);
  for (const char* c = "break"; *c != '\0'; ++c) {
    if ((tail.Take() | 0x20) != *c) return false;
  }
  return true;
}

// N:0xSSCC or N:break,... kept in image order, the given order within one
// image.
bool ParseKeys(CommandTail& tail) {
  while (!tail.End() && tail.Peek() != ' ') {
    ScriptedKey key;
    if (keyCount == MaxKeys || !tail.Decimal(key.image, 9) || !tail.Expect(':') || !ParseKey(tail, key)) {
      return false;
    }
    uint16_t at = keyCount++;
    while (at > 0 && keys[at - 1].image > key.image) {
      keys[at] = keys[at - 1];
      --at;
    }
    keys[at] = key;
    if (!tail.End() && tail.Peek() != ' ' && !tail.Expect(',')) return false;
  }
  return true;
}

[[noreturn]] void Usage() {
  const char text[] = "usage: REPLAY HH:MM:SS.hh [N:0xSSCC|N:break,...]\r\n";
  pc::WriteStandardOutput(text, sizeof text - 1);
  pc::Exit(UsageExitCode);
}

// As the BIOS stores a keystroke (INT 16h, 05h); a full buffer drops it.
void StoreKey(uint16_t word) {
  pc::Registers r{};
  r.ax = 0x0500;
  r.cx = word;
  pc::Interrupt(0x16, r);
}

constexpr uint16_t BiosSegment = 0x0040;
constexpr uint16_t BiosBreakFlag = 0x71;
constexpr uint8_t BreakFlagBit = 0x80;

// Head and tail at the buffer's start, as the BIOS empties it.
void EmptyKeyboardBuffer() {
  uint8_t startLow = pc::ReadByte(BiosSegment, 0x80);
  uint8_t startHigh = pc::ReadByte(BiosSegment, 0x81);
  pc::WriteByte(BiosSegment, 0x1A, startLow);
  pc::WriteByte(BiosSegment, 0x1B, startHigh);
  pc::WriteByte(BiosSegment, 0x1C, startLow);
  pc::WriteByte(BiosSegment, 0x1D, startHigh);
}

// As the BIOS's keyboard interrupt takes Ctrl-Break: the buffer emptied,
// its own break flag set, INT 1Bh called (the program's handler, which
// notes the break for the run-time), then the zero word stored.
void DeliverBreak() {
  EmptyKeyboardBuffer();
  pc::WriteByte(BiosSegment, BiosBreakFlag,
                static_cast<uint8_t>(pc::ReadByte(BiosSegment, BiosBreakFlag) | BreakFlagBit));
  asm volatile("int $0x1B" : : : "memory");
  StoreKey(0x0000);
}

void DeliverKeys(uint32_t image) {
  while (nextKey < keyCount && keys[nextKey].image <= image) {
    const ScriptedKey& key = keys[nextKey++];
    if (key.image != image) continue;
    if (key.ctrlBreak) {
      DeliverBreak();
    } else {
      StoreKey(key.word);
    }
  }
}

// Reading the command line runs once: built for size, as the trace's end is.
[[gnu::cold]] [[gnu::noinline]] void ReadCommandLine() {
  CommandTail tail;
  tail.SkipBlanks();
  if (!ParseClock(tail)) Usage();
  tail.SkipBlanks();
  if (!ParseKeys(tail)) Usage();
  tail.SkipBlanks();
  if (!tail.End()) Usage();
}

}  // namespace

namespace replay {

void OnInputStatus(uint8_t value) {
  bool inRetrace = (value & VerticalRetrace) != 0;
  if (inRetrace && !lastInRetrace) {
    ++images;
    TraceImage(images);
    DeliverKeys(images);
  }
  lastInRetrace = inRetrace;
}

bool AnswerDos(pc::Registers& r) {
  if (pc::High(r.ax) != 0x2C || !tracing) return false;
  uint32_t now = (startHundredths + images * MicrosecondsPerImage / 10000) % HundredthsPerDay;
  uint8_t hours = static_cast<uint8_t>(now / 360000);
  uint8_t minutes = static_cast<uint8_t>(now / 6000 % 60);
  uint8_t seconds = static_cast<uint8_t>(now / 100 % 60);
  uint8_t hundredths = static_cast<uint8_t>(now % 100);
  r.cx = pc::Word(hours, minutes);
  r.dx = pc::Word(seconds, hundredths);
  TraceSeed((static_cast<uint32_t>(r.dx) << 16) | r.cx);
  return true;
}

void Finish(uint8_t exitCode) {
  if (!tracing) return;
  tracing = false;
  CloseTrace(exitCode);
}

}  // namespace replay

extern "C" void loader_replay_entry() {
  ReadCommandLine();
  if (!replay::OpenTrace()) {
    const char text[] = "REPLAY: no memory for the trace\r\n";
    pc::WriteStandardOutput(text, sizeof text - 1);
    pc::Exit(UsageExitCode);
  }
  tracing = true;
  // The virtual PC's keyboard at power-on: the words a program before this
  // one left in the buffer (a break's zero word, a key the main act did not
  // take) and the BIOS's break flag are not this run's.
  EmptyKeyboardBuffer();
  pc::WriteByte(BiosSegment, BiosBreakFlag,
                static_cast<uint8_t>(pc::ReadByte(BiosSegment, BiosBreakFlag) & ~BreakFlagBit));
  DeliverKeys(0);
  ProgramEntry();
}
