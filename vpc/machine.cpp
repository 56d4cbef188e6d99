/*
 * Answers the program's port accesses and interrupts from emulated memory, DAC, DOS blocks and key
 * buffer, and tells the observers what happens. Port and interrupt calls check the power switch
 * first, and again after observers have run for an image or a key wait, so that switching off
 * unwinds the program with an exception. Time advances only through reads of port 3DAh, which
 * count images; the time of day is worked out from that count. The video mode and cursor position
 * live in the BIOS bytes of memory.
 */
#include "vpc/machine.h"

#include <algorithm>
#include <stdexcept>

namespace vpc {

namespace {

constexpr uint8_t RetraceBits = 0x09;  // vertical retrace and display disabled
// A space (20h) in light grey on black (attribute 07h).
constexpr uint16_t TextBlank = 0x0720;

}  // namespace

// DOS memory is capped so that it does not run into the screen segment; 1 KB is 64 paragraphs, so
// the default 544 gives 34816.
Machine::Machine(const MachineConfig& config)
    : config_(config), dos_(FreeMemorySegment, std::min(config.freeMemoryKb, MaxFreeMemoryKb) * 64) {
  // Power-on state as the program finds it: text mode with the DOS prompt
  // that started it, and the cursor on the line below.
  SetVideoMode(static_cast<uint8_t>(VideoMode::Text));
  const std::string prompt = "C:\\>LOADER";
  for (size_t i = 0; i < prompt.size(); ++i) {
    memory_.Write(TextSegment, static_cast<uint16_t>(i * 2), static_cast<uint8_t>(prompt[i]));
  }
  SetCursor(1, 0);
}

void Machine::RemoveObserver(MachineObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

uint8_t Machine::PortIn(uint16_t port) {
  CheckPower();
  switch (port) {
    case 0x3DA: return ReadInputStatus();
    case 0x3C9: return dac_.ReadData();
    case 0x3C7: return 0x03;  // DAC in read mode
    case 0x3C8: return dac_.WriteIndex();
    default: return 0xFF;  // nothing answers on the bus
  }
}

void Machine::PortOut(uint16_t port, uint8_t value) {
  CheckPower();
  switch (port) {
    case 0x3C7: dac_.SetReadIndex(value); break;
    case 0x3C8: dac_.SetWriteIndex(value); break;
    case 0x3C9: dac_.WriteData(value); break;
    default: break;
  }
}

uint8_t Machine::ReadInputStatus() {
  // The value is taken before the state flips. From the start, the first read returns 0 and begins
  // image 1, the second returns 09h, the third 0 again and begins image 2.
  uint8_t value = inRetrace_ ? RetraceBits : 0;
  // Move time on to the next edge of the retrace signal.
  inRetrace_ = !inRetrace_;
  if (inRetrace_) {
    ++images_;
    // Copy the list: an observer may add or remove observers.
    auto observers = observers_;
    for (MachineObserver* observer : observers) observer->OnImage(*this, images_);
    CheckPower();
  }
  return value;
}

void Machine::Interrupt(uint8_t vector, pc::Registers& r) {
  CheckPower();
  switch (vector) {
    case 0x10: VideoService(r); break;
    case 0x16: KeyboardService(r); break;
    case 0x21: DosService(r); break;
    default: break;
  }
}

void Machine::VideoService(pc::Registers& r) {
  switch (pc::High(r.ax)) {
    case 0x00: SetVideoMode(pc::Low(r.ax)); break;
    case 0x02: SetCursor(pc::High(r.dx), pc::Low(r.dx)); break;
    case 0x03:
      r.dx = pc::Word(static_cast<uint8_t>(Text().CursorRow()), static_cast<uint8_t>(Text().CursorColumn()));
      r.cx = 0x0607;  // underline cursor shape
      break;
    case 0x0F:
      r.ax = pc::Word(TextColumns, static_cast<uint8_t>(Mode()));
      // BH, the active page, is reported as 0; BL is kept.
      r.bx &= 0x00FF;
      break;
    default: break;
  }
}

void Machine::SetVideoMode(uint8_t request) {
  uint8_t mode = request & 0x7F;
  // Bit 7 of the request asks for the screen to be kept: 93h selects the same mode as 13h but
  // clears nothing.
  bool clear = (request & 0x80) == 0;
  if (mode == static_cast<uint8_t>(VideoMode::Graphics)) {
    if (clear) memory_.FillWords(ScreenSegment, 0, 0, 0x8000);
    dac_.Load(StandardGraphicsPalette());
  } else {
    mode = static_cast<uint8_t>(VideoMode::Text);  // every other mode the show could ask for is shown as text
    if (clear) memory_.FillWords(TextSegment, 0, TextBlank, 0x4000);
    dac_.Load(StandardTextPalette());
  }
  SetBiosByte(BiosVideoMode, mode);
  SetCursor(0, 0);
}

void Machine::SetCursor(int row, int column) {
  SetBiosByte(BiosCursorRow, static_cast<uint8_t>(row));
  SetBiosByte(BiosCursorColumn, static_cast<uint8_t>(column));
}

void Machine::SetBiosByte(uint32_t linear, uint8_t value) {
  // By segment and offset, which the screen's version tells from a write
  // to the screen.
  memory_.Write(static_cast<uint16_t>(linear >> 4), static_cast<uint16_t>(linear & 0xF), value);
}

void Machine::TakeLook(Look& look) const {
  look.mode = Mode();
  look.dac = DacEntries();
  // An empty screen is a look never filled, whose starting version 0 must not pass for a match.
  if (uint64_t version = ScreenVersion(); version != look.screenVersion || look.screen.empty()) {
    look.screen.assign(Screen(), Screen() + GraphicsBytes);
    look.screenVersion = version;
  }
}

void Machine::SwapLook(Look& look) {
  VideoMode mode = Mode();
  SetBiosByte(BiosVideoMode, static_cast<uint8_t>(look.mode));
  look.mode = mode;
  DacTable dac = DacEntries();
  dac_.Load(look.dac);
  look.dac = dac;
  // Read before At marks the screen written, because look is about to receive the old bytes and
  // needs the version that belongs to them.
  look.screenVersion = ScreenVersion();
  if (look.screen.size() == GraphicsBytes) {
    uint8_t* screen = memory_.At(Memory::ScreenStart);  // marks the screen written
    std::swap_ranges(look.screen.begin(), look.screen.end(), screen);
  }
}

void Machine::KeyboardService(pc::Registers& r) {
  switch (pc::High(r.ax)) {
    case 0x00:
      // The standard functions pass over the words they throw away.
      for (;;) {
        // WaitForKey has already taken the word out, so a rejected one is gone and the loop waits
        // for the next.
        if (std::optional<uint16_t> word = StandardKeyWord(WaitForKey())) {
          r.ax = *word;
          break;
        }
      }
      break;
    case 0x10: r.ax = WaitForKey(); break;
    case 0x01:
      // A word thrown away is taken out of the buffer as it is looked at.
      r.flags |= pc::ZeroFlag;
      // The zero flag set above means no key, and stays set if every word is thrown away. An
      // accepted word is only peeked at, so it remains for the next read.
      while (!keyboard_.Empty()) {
        if (std::optional<uint16_t> word = StandardKeyWord(keyboard_.Peek())) {
          r.flags &= static_cast<uint16_t>(~pc::ZeroFlag);
          r.ax = *word;
          break;
        }
        keyboard_.Pop();
      }
      break;
    case 0x11:
      if (keyboard_.Empty()) {
        r.flags |= pc::ZeroFlag;
      } else {
        r.flags &= static_cast<uint16_t>(~pc::ZeroFlag);
        r.ax = keyboard_.Peek();
      }
      break;
    default: break;
  }
}

uint16_t Machine::WaitForKey() {
  if (keyboard_.Empty()) {
    auto observers = observers_;
    for (MachineObserver* observer : observers) observer->OnKeyWait(*this);
    CheckPower();
  }
  // No observer brought a key, so waiting on would never end.
  if (keyboard_.Empty()) throw std::runtime_error("the program waits for a key and none can come");
  return keyboard_.Pop();
}

void Machine::RequestBreak() {
  // Emptying first guarantees room for the 0000h word and makes it the next one read;
  // StandardKeyWord passes it through unchanged.
  keyboard_.Clear();
  *memory_.At(BiosBreakFlag) |= BreakFlagBit;
  breakRequested_ = true;
  keyboard_.Push(0x0000);
  auto observers = observers_;
  for (MachineObserver* observer : observers) observer->OnBreak(*this);
}

void Machine::DosService(pc::Registers& r) {
  switch (pc::High(r.ax)) {
    case 0x2C: {
      ClockTime now = TimeAfterImages(config_.start, images_);
      r.cx = pc::Word(now.hours, now.minutes);
      r.dx = pc::Word(now.seconds, now.hundredths);
      for (MachineObserver* observer : observers_) observer->OnTimeOfDay(now);
      break;
    }
    case 0x48: {
      auto segment = dos_.Allocate(r.bx);
      if (segment) {
        r.ax = *segment;
        r.flags &= static_cast<uint16_t>(~pc::CarryFlag);
      } else {
        r.ax = 0x0008;  // insufficient memory
        // BX can hold no more than FFFFh paragraphs, so a larger stretch is reported as that.
        r.bx = static_cast<uint16_t>(std::min<uint32_t>(dos_.LargestFree(), 0xFFFF));
        r.flags |= pc::CarryFlag;
      }
      break;
    }
    case 0x49:
      if (dos_.Release(r.es)) {
        r.flags &= static_cast<uint16_t>(~pc::CarryFlag);
      } else {
        r.ax = 0x0009;  // invalid memory block address
        r.flags |= pc::CarryFlag;
      }
      break;
    // Exit throws and never returns, so control can't fall into the default case.
    case 0x4C: Exit(pc::Low(r.ax));
    default: break;
  }
}

void Machine::WriteStandardOutput(std::string_view text) {
  CheckPower();
  for (MachineObserver* observer : observers_) observer->OnStandardOutput(text);
}

bool Machine::TakeBreak() {
  CheckPower();
  // Taking the request clears it, so a second call returns false until the next break.
  bool requested = breakRequested_;
  breakRequested_ = false;
  return requested;
}

void Machine::Exit(uint8_t code) {
  // Recorded before the throw, so ExitCode still answers once the stack has unwound.
  exitCode_ = code;
  throw ProgramExit{code};
}

VideoMode Machine::Mode() const { return static_cast<VideoMode>(*memory_.At(BiosVideoMode)); }

}  // namespace vpc
