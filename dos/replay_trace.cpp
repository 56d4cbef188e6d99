// The replay build's trace: the two CRCs of each image kept in a DOS memory
// block while the show runs, then TRACE.TXT written in the host's format,
// with the closing records read from the BIOS data area and the text screen.
#include "dos/replay.h"

namespace {

constexpr uint16_t ScreenSegment = 0xA000;
constexpr uint16_t TextSegment = 0xB800;
constexpr uint16_t BiosSegment = 0x0040;
constexpr uint16_t ScreenBytes = 64000;
constexpr uint16_t DacBytes = 768;
constexpr uint16_t RecordBytes = 8;                    // screen CRC, DAC CRC
constexpr uint16_t RecordParagraphs = 0x1000;          // 64 KB: 8192 images
constexpr uint32_t MaxImages = 0x10000 / RecordBytes;  // what that block holds
constexpr uint16_t MaxSeeds = 16;
constexpr uint16_t ChunkBytes = 256;

// Filled by MakeCrcTable from OpenTrace, which has to come before the first image is taken.
uint32_t crcTable[256];
uint8_t chunk[ChunkBytes];
uint16_t recordSegment;
// The last image whose record is in the block. It stops at MaxImages, and a seed is filed under
// the value it has when the seed arrives.
uint32_t imageCount;
bool overflowed;
struct SeedRecord {
  uint32_t imagesBefore;
  uint32_t seed;
} seeds[MaxSeeds];
uint16_t seedCount;

// Only the offset, so it has to be paired with DataSegment() or go to a DOS call that takes DS as
// the segment.
uint16_t Near(const void* pointer) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer)); }

// zlib's CRC-32, as the host's trace takes it.
void MakeCrcTable() {
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    crcTable[n] = c;
  }
}

// The complement on entry undoes the one on exit, so a result passed back in continues the same
// CRC. A run starts from 0 and may be fed in pieces of any length.
uint32_t Crc(uint32_t crc, const uint8_t* bytes, uint16_t count) {
  crc = ~crc;
  for (uint16_t i = 0; i < count; ++i) crc = crcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

uint32_t ScreenCrc() {
  uint32_t crc = 0;
  // 64000 is 250 full chunks, so the offset ends at exactly 64000 and never wraps its 16 bits.
  for (uint16_t at = 0; at < ScreenBytes; at = static_cast<uint16_t>(at + ChunkBytes)) {
    uint16_t count = ScreenBytes - at < ChunkBytes ? static_cast<uint16_t>(ScreenBytes - at) : ChunkBytes;
    pc::CopyBytes(ScreenSegment, at, replay::DataSegment(), Near(chunk), count);
    crc = Crc(crc, chunk, count);
  }
  return crc;
}

// The DAC read back through its ports, entry 0 first.
uint32_t DacCrc() {
  // Writing the index to 3C7h puts the DAC in read mode, and it moves to the next entry after
  // three reads of 3C9h: 768 reads cover 256 entries. PortIn's hook watches 3DAh alone, so these
  // reads do not start another image.
  pc::PortOut(0x3C7, 0);
  uint32_t crc = 0;
  for (uint16_t i = 0; i < DacBytes; ++i) {
    uint8_t value = pc::PortIn(0x3C9);
    crc = Crc(crc, &value, 1);
  }
  return crc;
}

// The text of the file, written through DOS a buffer at a time.
class Writer {
 public:
  explicit Writer(uint16_t handle) : handle_(handle) {}
  void Text(const char* text) {
    while (*text != '\0') Char(*text++);
  }
  void Char(char c) {
    // Flushing before the store keeps length_ within the buffer, but leaves the last bytes pending
    // until the caller flushes.
    if (length_ == sizeof buffer_) Flush();
    buffer_[length_++] = c;
  }
  void Decimal(uint32_t value) {
    // Ten digits hold the largest value, 4294967295. They come out lowest first and are written in
    // reverse; the do loop gives zero its one digit.
    char digits[10];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (n > 0) Char(digits[--n]);
  }
  void Hex(uint32_t value, int digits) {
    for (int i = digits - 1; i >= 0; --i) Char("0123456789abcdef"[(value >> (4 * i)) & 0xF]);
  }
  void Flush() {
    pc::Registers r{};
    r.ax = 0x4000;
    r.bx = handle_;
    r.cx = length_;
    r.dx = Near(buffer_);
    pc::Interrupt(0x21, r);
    length_ = 0;
  }

 private:
  uint16_t handle_;
  uint16_t length_ = 0;
  char buffer_[256];
};

// Images count from 1, so image 1 lies at offset 0. Word 0 is the screen's CRC and word 1 the
// DAC's; for image 8192 the latter is at 65532, the last four bytes of the block.
uint32_t RecordWord(uint32_t image, uint16_t which) {
  uint32_t value = 0;
  pc::CopyBytes(recordSegment, static_cast<uint16_t>((image - 1) * RecordBytes + which * 4),
                replay::DataSegment(), Near(&value), 4);
  return value;
}

// The caller keeps nextSeed between calls, so each seed is written once. One drawn after image 5
// has imagesBefore 5 and comes out just ahead of image 6.
void SeedsBefore(Writer& out, uint32_t image, uint16_t& nextSeed) {
  for (; nextSeed < seedCount && seeds[nextSeed].imagesBefore < image; ++nextSeed) {
    out.Text("seed ");
    out.Hex(seeds[nextSeed].seed, 8);
    out.Char('\n');
  }
}

// The words left in the BIOS keyboard buffer, oldest first.
void KeysLeft(Writer& out) {
  uint16_t head = pc::ReadByte(BiosSegment, 0x1A) | pc::ReadByte(BiosSegment, 0x1B) << 8;
  uint16_t tail = pc::ReadByte(BiosSegment, 0x1C) | pc::ReadByte(BiosSegment, 0x1D) << 8;
  uint16_t start = pc::ReadByte(BiosSegment, 0x80) | pc::ReadByte(BiosSegment, 0x81) << 8;
  uint16_t end = pc::ReadByte(BiosSegment, 0x82) | pc::ReadByte(BiosSegment, 0x83) << 8;
  out.Text("keys");
  if (head == tail) out.Text(" none");
  for (uint16_t at = head; at != tail;) {
    out.Char(' ');
    out.Hex(pc::ReadByte(BiosSegment, at) | pc::ReadByte(BiosSegment, static_cast<uint16_t>(at + 1)) << 8, 4);
    at = static_cast<uint16_t>(at + 2);
    // The buffer is a ring: with the usual bounds 1Eh and 3Eh, the word after the one at 3Ch is at
    // 1Eh.
    if (at >= end) at = start;
  }
  out.Char('\n');
}

// The rows of the text screen that hold anything but blanks and zeros.
void TextRows(Writer& out) {
  for (uint16_t row = 0; row < 25; ++row) {
    int last = -1;
    for (int column = 0; column < 80; ++column) {
      // Each cell is a character byte followed by its attribute, so row 1 starts at offset 160.
      uint8_t c = pc::ReadByte(TextSegment, static_cast<uint16_t>((row * 80 + column) * 2));
      if (c != ' ' && c != 0) last = column;
    }
    if (last < 0) continue;
    out.Text("text ");
    out.Decimal(row);
    out.Text(": ");
    for (int column = 0; column <= last; ++column) {
      out.Char(static_cast<char>(pc::ReadByte(TextSegment, static_cast<uint16_t>((row * 80 + column) * 2))));
    }
    out.Char('\n');
  }
}

void EndRecords(Writer& out, uint8_t exitCode) {
  out.Text("exit ");
  out.Decimal(exitCode);
  uint8_t mode = pc::ReadByte(BiosSegment, 0x49);
  out.Text("\nmode ");
  out.Hex(mode, 2);
  out.Char('\n');
  KeysLeft(out);
  // The cursor and the rows at B800h are recorded for text mode 3 alone; after any other mode the
  // trace ends with the keys.
  if (mode != 0x03) return;
  out.Text("cursor ");
  out.Decimal(pc::ReadByte(BiosSegment, 0x51));
  out.Char(' ');
  out.Decimal(pc::ReadByte(BiosSegment, 0x50));
  out.Char('\n');
  TextRows(out);
}

}  // namespace

namespace replay {

bool OpenTrace() {
  MakeCrcTable();
  pc::Registers r{};
  r.ax = 0x4800;
  r.bx = RecordParagraphs;
  pc::Interrupt(0x21, r);
  // With carry set, AX is an error code and not a segment, so recordSegment counts only when this
  // returns true.
  recordSegment = r.ax;
  return (r.flags & pc::CarryFlag) == 0;
}

void TraceSeed(uint32_t seed) {
  if (seedCount == MaxSeeds) {
    overflowed = true;
    return;
  }
  seeds[seedCount++] = SeedRecord{imageCount, seed};
}

void TraceImage(uint32_t image) {
  if (image > MaxImages) {
    overflowed = true;
    return;
  }
  uint32_t crcs[2] = {ScreenCrc(), DacCrc()};
  pc::CopyBytes(replay::DataSegment(), Near(crcs), recordSegment,
                static_cast<uint16_t>((image - 1) * RecordBytes), RecordBytes);
  // Moved on only once the record is stored, so CloseTrace never reads an unwritten one.
  imageCount = image;
}

// Once, at the end: built for size, the program's segment being full.
[[gnu::cold]] void CloseTrace(uint8_t exitCode) {
  const char name[] = "TRACE.TXT";
  pc::Registers r{};
  // Create also empties a TRACE.TXT left by an earlier run.
  r.ax = 0x3C00;  // create, normal attributes
  r.dx = Near(name);
  pc::Interrupt(0x21, r);
  if (r.flags & pc::CarryFlag) return;
  uint16_t handle = r.ax;
  Writer out(handle);
  uint16_t nextSeed = 0;
  for (uint32_t image = 1; image <= imageCount; ++image) {
    SeedsBefore(out, image, nextSeed);
    out.Decimal(image);
    out.Char(' ');
    out.Hex(RecordWord(image, 0), 8);
    out.Char(' ');
    out.Hex(RecordWord(image, 1), 8);
    out.Char('\n');
  }
  // One past the last image takes in the seeds drawn after it, and all of them when no image was
  // recorded.
  SeedsBefore(out, imageCount + 1, nextSeed);
  if (overflowed) out.Text("the trace was full\n");
  EndRecords(out, exitCode);
  // The writer has no destructor to do this, and the handle must still be open.
  out.Flush();
  r = pc::Registers{};
  r.ax = 0x3E00;
  r.bx = handle;
  pc::Interrupt(0x21, r);
}

}  // namespace replay
