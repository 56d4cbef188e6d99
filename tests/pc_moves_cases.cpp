#include "tests/pc_moves_cases.h"

#include "pc/pc.h"

namespace {

enum class Move : uint8_t { FillWords, CopyWords, CopyBytes, CopyNonZeroBytes };

const char* const MoveNames[] = {"FillWords", "CopyWords", "CopyBytes", "CopyNonZeroBytes"};

// Where a case's source and destination lie, relative to a segment S of the
// block: segment offsets, the destination's segment S + destinationSegment.
// The wrapping ones start at even offsets: a word across the end of its
// segment wraps on an 8086 but faults on a 386, and no move makes one.
struct Layout {
  const char* name;
  uint16_t source;
  uint16_t destination;
  uint16_t destinationSegment;
};

const Layout Layouts[] = {
    {"apart", 0x0100, 0x0800, 0},
    {"forward by 1", 0x0100, 0x0101, 0},
    {"forward by 2", 0x0100, 0x0102, 0},
    {"forward by 3", 0x0100, 0x0103, 0},
    {"forward by 4", 0x0100, 0x0104, 0},
    {"forward by 5", 0x0100, 0x0105, 0},
    {"forward by 9", 0x0100, 0x0109, 0},
    {"back by 1", 0x0101, 0x0100, 0},
    {"back by 3", 0x0103, 0x0100, 0},
    {"back by 4", 0x0104, 0x0100, 0},
    {"source wraps", 0xFFF6, 0x0800, 0},
    {"destination wraps", 0x0800, 0xFFFC, 0},
    {"across segments, forward by 1", 0x0020, 0x0011, 1},
    {"across segments, forward by 3", 0x0020, 0x0013, 1},
    {"across segments, apart", 0x0020, 0x0100, 1},
};

const uint16_t Counts[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 33, 320};

// The windows a case can touch: the start and the end of segment S.
constexpr uint16_t Window = 0x1000;

uint8_t Pattern(uint16_t offset) { return offset % 3 == 0 ? 0 : static_cast<uint8_t>(offset * 37 + 11); }

void Prepare(uint16_t segment) {
  for (uint16_t i = 0; i < Window; ++i) {
    pc::WriteByte(segment, i, Pattern(i));
    pc::WriteByte(segment, static_cast<uint16_t>(0x10000 - Window + i),
                  Pattern(static_cast<uint16_t>(i + 7)));
  }
}

void Run(Move move, uint16_t from, uint16_t sourceOffset, uint16_t to, uint16_t destinationOffset,
         uint16_t count) {
  switch (move) {
    case Move::FillWords: pc::FillWords(to, destinationOffset, 0x5AA5, count); break;
    case Move::CopyWords: pc::CopyWords(from, sourceOffset, to, destinationOffset, count); break;
    case Move::CopyBytes: pc::CopyBytes(from, sourceOffset, to, destinationOffset, count); break;
    case Move::CopyNonZeroBytes:
      pc::CopyNonZeroBytes(from, sourceOffset, to, destinationOffset, count);
      break;
  }
}

// The model: one element at a time, lowest address first; a word is read
// whole before it is written.
void Model(Move move, uint16_t from, uint16_t sourceOffset, uint16_t to, uint16_t destinationOffset,
           uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t s = static_cast<uint16_t>(sourceOffset + i);
    uint16_t d = static_cast<uint16_t>(destinationOffset + i);
    switch (move) {
      case Move::FillWords:
        pc::WriteByte(to, static_cast<uint16_t>(destinationOffset + 2 * i), 0xA5);
        pc::WriteByte(to, static_cast<uint16_t>(destinationOffset + 2 * i + 1), 0x5A);
        break;
      case Move::CopyWords: {
        uint8_t low = pc::ReadByte(from, static_cast<uint16_t>(sourceOffset + 2 * i));
        uint8_t high = pc::ReadByte(from, static_cast<uint16_t>(sourceOffset + 2 * i + 1));
        pc::WriteByte(to, static_cast<uint16_t>(destinationOffset + 2 * i), low);
        pc::WriteByte(to, static_cast<uint16_t>(destinationOffset + 2 * i + 1), high);
        break;
      }
      case Move::CopyBytes: pc::WriteByte(to, d, pc::ReadByte(from, s)); break;
      case Move::CopyNonZeroBytes: {
        uint8_t value = pc::ReadByte(from, s);
        if (value != 0) pc::WriteByte(to, d, value);
        break;
      }
    }
  }
}

// The first offset of the windows where the two blocks differ, or -1.
int32_t FirstDifference(uint16_t a, uint16_t b) {
  for (uint32_t i = 0; i < 2u * Window; ++i) {
    uint16_t at = static_cast<uint16_t>(i < Window ? i : 0x10000 - 2u * Window + i);
    if (pc::ReadByte(a, at) != pc::ReadByte(b, at)) return at;
  }
  return -1;
}

void Append(char*& out, const char* text) {
  while (*text != '\0') *out++ = *text++;
}

void AppendNumber(char*& out, uint32_t value, uint32_t base) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = "0123456789ABCDEF"[value % base];
    value /= base;
  } while (value != 0);
  while (n > 0) *out++ = digits[--n];
}

}  // namespace

uint16_t RunMoveCases(void (*report)(const char* line), uint16_t& failures) {
  // Two blocks of two segments each: one for the moves, one for the model.
  pc::Registers r{};
  r.ax = 0x4800;
  r.bx = 0x1100;
  pc::Interrupt(0x21, r);
  if (r.flags & pc::CarryFlag) return 0;
  uint16_t moved = r.ax;
  r = pc::Registers{};
  r.ax = 0x4800;
  r.bx = 0x1100;
  pc::Interrupt(0x21, r);
  if (r.flags & pc::CarryFlag) return 0;
  uint16_t modelled = r.ax;
  uint16_t cases = 0;
  failures = 0;
  for (uint8_t m = 0; m < 4; ++m) {
    for (const Layout& layout : Layouts) {
      for (uint16_t count : Counts) {
        Move move = static_cast<Move>(m);
        Prepare(moved);
        Prepare(modelled);
        Run(move, moved, layout.source, static_cast<uint16_t>(moved + layout.destinationSegment),
            layout.destination, count);
        Model(move, modelled, layout.source, static_cast<uint16_t>(modelled + layout.destinationSegment),
              layout.destination, count);
        ++cases;
        int32_t at = FirstDifference(moved, modelled);
        if (at < 0) continue;
        ++failures;
        char line[120];
        char* out = line;
        Append(out, MoveNames[m]);
        Append(out, ", ");
        Append(out, layout.name);
        Append(out, ", count ");
        AppendNumber(out, count, 10);
        Append(out, ": first differs at offset ");
        AppendNumber(out, static_cast<uint32_t>(at), 16);
        Append(out, "h");
        *out = '\0';
        report(line);
      }
    }
  }
  // A bound segment's writes leave what single-byte writes would, and its
  // reads give back what is there, at both ends of the segment.
  static const uint16_t boundOffsets[] = {0, 1, 2, 0x0123, 0x0FFF, 0xF000, 0xFFFE, 0xFFFF};
  constexpr uint16_t boundCount = sizeof boundOffsets / sizeof boundOffsets[0];
  Prepare(moved);
  Prepare(modelled);
  uint8_t readBack[boundCount];
  {
    const pc::BoundSegment bound(moved);
    for (uint16_t i = 0; i < boundCount; ++i) readBack[i] = bound.Read(boundOffsets[i]);
    for (uint16_t at : boundOffsets) bound.Write(at, static_cast<uint8_t>(at ^ 0xA5));
  }
  bool readRight = true;
  for (uint16_t i = 0; i < boundCount; ++i) {
    readRight = readRight && readBack[i] == pc::ReadByte(modelled, boundOffsets[i]);
    pc::WriteByte(modelled, boundOffsets[i], static_cast<uint8_t>(boundOffsets[i] ^ 0xA5));
  }
  cases = static_cast<uint16_t>(cases + 2);
  if (!readRight) {
    ++failures;
    report("BoundSegment: a read gave another byte");
  }
  if (FirstDifference(moved, modelled) >= 0) {
    ++failures;
    report("BoundSegment: the writes left other bytes");
  }
  const uint16_t blocks[] = {moved, modelled};
  for (uint16_t block : blocks) {
    r = pc::Registers{};
    r.ax = 0x4900;
    r.es = block;
    pc::Interrupt(0x21, r);
  }
  return cases;
}
