// The first megabyte of a real-mode PC: segment * 16 + offset, with offsets
// wrapping inside their segment and addresses wrapping at 1 MB.
#pragma once

#include <cstdint>
#include <optional>

namespace vpc {

class Memory {
 public:
  static constexpr uint32_t Size = 0x100000;
  // The graphics screen of mode 13h: 64000 bytes at A000:0000.
  static constexpr uint32_t ScreenStart = 0xA0000;
  static constexpr uint32_t ScreenBytes = 64000;
  static bool ReachesScreen(uint32_t at, uint32_t count) {
    return at < ScreenStart + ScreenBytes && at + count > ScreenStart;
  }

  // All zero, as the kernel's untouched pages are: a page costs something
  // only once the program touches it.
  Memory();
  ~Memory();
  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;

  static uint32_t Linear(uint16_t segment, uint16_t offset) {
    return (static_cast<uint32_t>(segment) * 16 + offset) & (Size - 1);
  }

  uint8_t Read(uint16_t segment, uint16_t offset) const { return bytes_[Linear(segment, offset)]; }
  void Write(uint16_t segment, uint16_t offset, uint8_t value) {
    uint32_t linear = Linear(segment, offset);
    bytes_[linear] = value;
    if (linear - ScreenStart < ScreenBytes) ScreenTouched();
  }

  void FillWords(uint16_t segment, uint16_t offset, uint16_t value, uint16_t count);
  // Word or byte moves in rising address order, like rep movsw / rep movsb:
  // an overlapping move to a higher address repeats the source pattern.
  void CopyWords(uint16_t sourceSegment, uint16_t sourceOffset, uint16_t destinationSegment,
                 uint16_t destinationOffset, uint16_t count);
  void CopyBytes(uint16_t sourceSegment, uint16_t sourceOffset, uint16_t destinationSegment,
                 uint16_t destinationOffset, uint16_t count);

  const uint8_t* At(uint32_t linear) const { return &bytes_[linear]; }
  // Whoever holds a writable pointer may write the screen with it.
  uint8_t* At(uint32_t linear) {
    ScreenTouched();
    return &bytes_[linear];
  }

  // A number that changes whenever the graphics screen may have been
  // written since it was last asked, and never comes again, on any
  // machine: the same number, the same 64000 bytes. Writes through the PC
  // interface's inline access count while this memory is the one bound.
  uint64_t ScreenVersion() const;
  // Some write may have reached the screen (the bound memory's inline
  // writes, when another is bound in its place).
  void NoteScreenWritten() { ScreenTouched(); }

  // Whoever keeps a digest of each screen (a trace, the CRC of its bytes)
  // may have the copies onto the screen keep it as they copy: a second
  // pass over the screen's bytes costs about what the copy does. Both
  // functions copy count bytes from `from` to `to`, which lie apart:
  // `whole` over the whole screen, giving the bytes' digest; `part` over
  // part of it, `after` bytes before its end, giving the screen's digest
  // from the one before.
  struct ScreenDigester {
    uint32_t (*whole)(uint8_t* to, const uint8_t* from, uint32_t count);
    uint32_t (*part)(uint32_t digest, uint8_t* to, const uint8_t* from, uint32_t count, uint32_t after);
  };
  // The digester lives as long as the program (a constant of its own).
  void DigestScreenCopies(const ScreenDigester* digester);
  // The screen's digest, worked out by whoever asks, of its bytes as they
  // are now: the copies that follow keep it.
  void SetScreenDigest(uint32_t digest);
  // The digest of the screen's bytes as they are, when every write to the
  // screen since it was set or made whole was a copy that kept it; nothing
  // otherwise.
  std::optional<uint32_t> ScreenDigest() const;

 private:
  // A move of a span that neither wraps nor overlaps its source forwards.
  void Move(uint32_t to, uint32_t from, uint32_t count);
  // A move onto the screen made by the digester, keeping the digest: false
  // when it cannot (no digester, a move not inside the screen or not apart
  // from its source, a part of the screen without a digest to keep).
  bool DigestedMove(uint32_t to, uint32_t from, uint32_t count);
  // A write of count bytes from segment:offset that may reach the screen;
  // one that wraps its segment or the megabyte is taken to.
  void NoteWrite(uint16_t segment, uint16_t offset, uint32_t count) {
    uint32_t at = Linear(segment, offset);
    bool wraps = offset + count > 0x10000 || at + count > Size;
    if (wraps || ReachesScreen(at, count)) ScreenTouched();
  }
  // The bound memory's inline writes to the screen since they were last
  // taken (pc::screenWritten), taken as this memory's own.
  void TakeInlineWrites() const;
  // Any write to the screen but a digesting copy.
  void ScreenTouched() const {
    screenWritten_ = true;
    digested_ = false;
  }

  uint8_t* bytes_;
  mutable bool screenWritten_ = true;
  mutable uint64_t screenVersion_ = 0;
  // Once the screen's version is asked for, a move that leaves the screen
  // as it was is no write.
  mutable bool watched_ = false;
  const ScreenDigester* digester_ = nullptr;
  uint32_t digest_ = 0;
  // digest_ is the screen's, no write having come since the copy made it.
  mutable bool digested_ = false;
};

}  // namespace vpc
