/*
 * Holds the emulated megabyte in one zeroed block and moves spans through it, in bulk where a span
 * is unbroken and byte by byte where it wraps or where an overlap must repeat its source. Bulk
 * copies go through Move, which may drop a copy that changes nothing, hand it to the digester, or
 * mark the screen touched and use memmove. Inline writes made outside this class only raise a
 * global flag, so the version and digest functions take that flag in before they rely on their own
 * state.
 */
#include "vpc/memory.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "pc/pc.h"

namespace vpc {

namespace {

// A span that neither wraps its segment nor the megabyte can be moved in one go.
bool Contiguous(uint16_t segment, uint16_t offset, uint32_t bytes) {
  // Two bytes at offset FFFFh fail the first test, since the second byte belongs at offset 0 of
  // the same segment.
  return offset + bytes <= 0x10000 && Memory::Linear(segment, offset) + bytes <= Memory::Size;
}

// Handed out in order, so that no two screens ever had the same version.
uint64_t lastScreenVersion = 0;

}  // namespace

Memory::Memory() : bytes_(static_cast<uint8_t*>(std::calloc(Size, 1))) {
  if (bytes_ == nullptr) throw std::bad_alloc();
}

Memory::~Memory() { std::free(bytes_); }

void Memory::TakeInlineWrites() const {
  // The flag is one global for all machines, so only the memory that is bound may claim and clear
  // it.
  if (pc::memoryBase != bytes_ || !pc::screenWritten) return;
  ScreenTouched();
  pc::screenWritten = false;
}

uint64_t Memory::ScreenVersion() const {
  watched_ = true;
  TakeInlineWrites();
  if (screenWritten_) {
    // The counter is shared by all memories, and screenWritten_ starts true, so the first call
    // already draws a fresh number.
    screenVersion_ = ++lastScreenVersion;
    screenWritten_ = false;
  }
  return screenVersion_;
}

void Memory::DigestScreenCopies(const ScreenDigester* digester) {
  // A digest made by one digester means nothing to another; setting the same one again keeps it.
  if (digester != digester_) digested_ = false;
  digester_ = digester;
}

void Memory::SetScreenDigest(uint32_t digest) {
  TakeInlineWrites();  // they are in the bytes it was worked out from
  digest_ = digest;
  digested_ = true;
}

std::optional<uint32_t> Memory::ScreenDigest() const {
  TakeInlineWrites();
  if (!digested_) return std::nullopt;
  return digest_;
}

bool Memory::DigestedMove(uint32_t to, uint32_t from, uint32_t count) {
  bool apart = from + count <= to || from >= to + count;
  bool inside = to >= ScreenStart && to + count <= ScreenStart + ScreenBytes;
  if (digester_ == nullptr || !apart || !inside) return false;
  // Pending inline writes must clear digested_ before it is tested below. Left pending, they would
  // also wipe out the new digest at the next query.
  TakeInlineWrites();
  bool whole = count == ScreenBytes;
  if (!whole && !digested_) return false;
  // Set directly because ScreenTouched would drop the digest as well. For a 320-byte row copied to
  // A0000h, `after` is 64000 - 320 = 63680.
  screenWritten_ = true;
  digest_ = whole ? digester_->whole(&bytes_[to], &bytes_[from], count)
                  : digester_->part(digest_, &bytes_[to], &bytes_[from], count,
                                    ScreenStart + ScreenBytes - to - count);
  digested_ = true;
  return true;
}

void Memory::Move(uint32_t to, uint32_t from, uint32_t count) {
  if (ReachesScreen(to, count)) {
    // Whoever watches the screen is spared a screen that a move left as it
    // was: the show copies its frames and logo rows over the same bytes
    // again and again.
    if (watched_ && std::memcmp(&bytes_[to], &bytes_[from], count) == 0) return;
    if (DigestedMove(to, from, count)) return;
    ScreenTouched();
  }
  // Callers have ruled out a destination inside the source's later bytes; for an overlap towards
  // lower addresses memmove gives what a rising copy gives.
  std::memmove(&bytes_[to], &bytes_[from], count);
}

void Memory::FillWords(uint16_t segment, uint16_t offset, uint16_t value, uint16_t count) {
  uint32_t bytes = static_cast<uint32_t>(count) * 2;
  uint8_t low = static_cast<uint8_t>(value);
  uint8_t high = static_cast<uint8_t>(value >> 8);
  NoteWrite(segment, offset, bytes);
  // A value such as 0707h is one repeated byte and suits memset; 0720h takes the loop, as does a
  // fill that wraps.
  if (low == high && Contiguous(segment, offset, bytes)) {
    std::memset(&bytes_[Linear(segment, offset)], low, bytes);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    Write(segment, static_cast<uint16_t>(offset + 2 * i), low);
    Write(segment, static_cast<uint16_t>(offset + 2 * i + 1), high);
  }
}

void Memory::CopyBytes(uint16_t sourceSegment, uint16_t sourceOffset, uint16_t destinationSegment,
                       uint16_t destinationOffset, uint16_t count) {
  uint32_t from = Linear(sourceSegment, sourceOffset);
  uint32_t to = Linear(destinationSegment, destinationOffset);
  // With from 1000h, to 1001h and count 4, each step reads the byte just written, so the first
  // byte fills 1001h to 1004h. memmove would lose that.
  bool forwardOverlap = to > from && to < from + count;
  if (!forwardOverlap && Contiguous(sourceSegment, sourceOffset, count) &&
      Contiguous(destinationSegment, destinationOffset, count)) {
    Move(to, from, count);
    return;
  }
  NoteWrite(destinationSegment, destinationOffset, count);
  for (uint32_t i = 0; i < count; ++i) {
    Write(destinationSegment, static_cast<uint16_t>(destinationOffset + i),
          Read(sourceSegment, static_cast<uint16_t>(sourceOffset + i)));
  }
}

void Memory::CopyWords(uint16_t sourceSegment, uint16_t sourceOffset, uint16_t destinationSegment,
                       uint16_t destinationOffset, uint16_t count) {
  uint32_t bytes = static_cast<uint32_t>(count) * 2;
  uint32_t from = Linear(sourceSegment, sourceOffset);
  uint32_t to = Linear(destinationSegment, destinationOffset);
  bool forwardOverlap = to > from && to < from + bytes;
  if (!forwardOverlap && Contiguous(sourceSegment, sourceOffset, bytes) &&
      Contiguous(destinationSegment, destinationOffset, bytes)) {
    Move(to, from, bytes);
    return;
  }
  NoteWrite(destinationSegment, destinationOffset, bytes);
  for (uint32_t i = 0; i < count; ++i) {
    // Both bytes are read before either is written, as a word move does. Copying two words of A B
    // C D one byte up leaves A A B B D, where a byte copy would leave five As.
    uint8_t low = Read(sourceSegment, static_cast<uint16_t>(sourceOffset + 2 * i));
    uint8_t high = Read(sourceSegment, static_cast<uint16_t>(sourceOffset + 2 * i + 1));
    Write(destinationSegment, static_cast<uint16_t>(destinationOffset + 2 * i), low);
    Write(destinationSegment, static_cast<uint16_t>(destinationOffset + 2 * i + 1), high);
  }
}

}  // namespace vpc
