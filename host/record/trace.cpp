#include "host/record/trace.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <optional>

#include "host/record/crc32.h"

namespace host {

namespace {

std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*" PRIx32, digits, value);
  return text;
}

// Eight lower-case hex digits at out; the end of them.
char* PutHex8(char* out, uint32_t value) {
  static constexpr char digits[] = "0123456789abcdef";
  for (int shift = 28; shift >= 0; shift -= 4) *out++ = digits[(value >> shift) & 0xF];
  return out;
}

// The screen's copies keep its CRC: the wipes copy parts of the logo onto
// it, the main act and the fade whole frames.
const vpc::Memory::ScreenDigester crcOfCopies{
    [](uint8_t* to, const uint8_t* from, uint32_t count) { return Crc32Copy(0, to, from, count); },
    [](uint32_t crc, uint8_t* to, const uint8_t* from, uint32_t count, uint32_t after) {
      return Crc32CopyInto(crc, to, from, count, after);
    }};

}  // namespace

// The screen's CRC is most of what a trace costs.
uint32_t ScreenCrc(const vpc::Machine& machine) { return Crc32(0, machine.Screen(), vpc::GraphicsBytes); }

uint32_t DacCrc(const vpc::Machine& machine) {
  const auto& dac = machine.DacEntries();
  return Crc32(0, dac.data(), dac.size());
}

void TraceWriter::OnTimeOfDay(const vpc::ClockTime& time) {
  uint32_t seed = (static_cast<uint32_t>(time.seconds * 256 + time.hundredths) << 16) |
                  static_cast<uint32_t>(time.hours * 256 + time.minutes);
  char line[] = "seed 00000000\n";
  PutHex8(line + 5, seed);
  Put(line, sizeof line - 1);
}

// Each image's line is put together by hand: printf's parsing of its three
// parts was a quarter of what a trace costs beside the CRCs.
void TraceWriter::OnImage(vpc::Machine& machine, uint32_t image) {
  char line[32];
  char* end = std::to_chars(line, line + 10, image).ptr;
  *end++ = ' ';
  // Many of the show's images are the screen of the one before, and most
  // have the DAC of the one before: the machine knows which, and their CRC
  // is not worked out again. The show puts each new picture up by copies,
  // which keep the screen's CRC as they copy (each machine the session
  // makes is told so); after any other write it is worked out here.
  machine.DigestScreenCopies(&crcOfCopies);
  if (uint64_t version = machine.ScreenVersion(); version != screenVersion_) {
    screenVersion_ = version;
    if (std::optional<uint32_t> kept = machine.ScreenDigest()) {
      screenCrc_ = *kept;
    } else {
      screenCrc_ = ScreenCrc(machine);
      machine.SetScreenDigest(screenCrc_);
    }
  }
  end = PutHex8(end, screenCrc_);
  *end++ = ' ';
  if (uint64_t version = machine.DacVersion(); version != dacVersion_) {
    dacVersion_ = version;
    dacCrc_ = DacCrc(machine);
  }
  end = PutHex8(end, dacCrc_);
  *end++ = '\n';
  Put(line, static_cast<size_t>(end - line));
}

bool TraceWriter::Open(std::string& error) {
  if (!file_.Open(error)) return false;
  std::setvbuf(file_.Stream(), block_.get(), _IOFBF, BlockBytes);
  return true;
}

std::string EndRecords(const vpc::Machine& machine, int exitCode) {
  std::string out = "exit ";
  out += std::to_string(exitCode);
  out += "\n";
  bool text = machine.InTextMode();
  out += text ? "mode 03\n" : "mode 13\n";
  auto keys = machine.Keyboard().Contents();
  out += "keys";
  if (keys.empty()) out += " none";
  for (uint16_t word : keys) {
    out += ' ';
    out += Hex(word, 4);
  }
  out += "\n";
  if (text) {
    out += "cursor ";
    vpc::TextScreen screen = machine.Text();
    out += std::to_string(screen.CursorRow());
    out += ' ';
    out += std::to_string(screen.CursorColumn());
    out += '\n';
    for (int row = 0; row < vpc::TextRows; ++row) {
      std::string content = screen.Row(row);
      if (content.empty()) continue;
      out += "text ";
      out += std::to_string(row);
      out += ": ";
      out += content;
      out += '\n';
    }
  }
  return out;
}

bool TraceWriter::Finish(const vpc::Machine& machine, int exitCode, std::string& error) {
  std::string end = EndRecords(machine, exitCode);
  Put(end.data(), end.size());
  return file_.Commit(error);
}

}  // namespace host
