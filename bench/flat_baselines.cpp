/*
 * Steps the letter burst and the bouncing glyphs on plain 64000-byte arrays. The constructor
 * copies the logo and the glyph table out of the machine and arms the first letter, so later steps
 * touch only the object's own data. BurstStep clears and redraws compose; BounceStep draws over it
 * without clearing, then copies it to screen, so a full step runs them in that order.
 */
#include "bench/flat_baselines.h"

#include <cstring>

#include "logo/logo.h"

namespace {

constexpr uint32_t Width = 320;
constexpr uint32_t Bytes = 64000;

}  // namespace

FlatShow::FlatShow(const vpc::Machine& machine, const testing_support::ShowState& show)
    : logo(Bytes), compose(Bytes), screen(Bytes) {
  const vpc::Memory& memory = machine.RealMemory();
  std::memcpy(logo.data(), memory.At(vpc::Memory::Linear(show.logoFrame.segment, 0)), Bytes);
  std::memcpy(glyphs_, show.glyphs, sizeof glyphs_);
  Arm();
}

void FlatShow::CopyGlyph(uint32_t x, uint32_t y, uint32_t destX, uint32_t destY) {
  for (uint32_t row = 0; row < 17; ++row) {
    const uint8_t* from = &logo[(y + row) * Width + x];
    uint8_t* to = &compose[(destY + row) * Width + destX];
    for (uint32_t i = 0; i < 17; ++i) {
      if (from[i] != 0) to[i] = from[i];
    }
  }
}

uint16_t FlatShow::RandomBelow(uint16_t n) {
  // The seed wraps modulo 2^32, and the top half of its product with n lies in 0 to n - 1: a seed
  // of 0x80000000 with n = 6 gives 3.
  seed_ = seed_ * 134775813u + 1u;
  return static_cast<uint16_t>((static_cast<uint64_t>(seed_) * n) >> 32);
}

void FlatShow::Arm() {
  const LetterCell& cell = LetterCells[letter_];
  for (uint32_t r = 1; r <= 100; ++r) {
    for (uint32_t c = 1; c <= 49; ++c) {
      Particle& p = grid_[r][c];
      p.offset = static_cast<uint16_t>((cell.y1 + r) * Width + cell.x1 + c);
      p.colour = logo[p.offset];
      p.alive = p.colour != 0;
      int d = 0;
      // Differences of -1 to 1 are drawn again, so a particle moves 2 to 5 whole rows a step, up
      // or down.
      do {
        int a = RandomBelow(6);
        d = RandomBelow(6) - a;
      } while (d >= -1 && d <= 1);
      p.step = static_cast<int16_t>(d * static_cast<int>(Width));
    }
  }
}

void FlatShow::BurstStep() {
  std::memset(compose.data(), 0, Bytes);
  if (letter_ <= 3) {
    const LetterCell& next = LetterCells[letter_ + 1];
    const LetterCell& last = LetterCells[4];
    for (int y = next.y1; y <= last.y2; ++y) {
      std::memcpy(&compose[y * Width + next.x1], &logo[y * Width + next.x1], last.x2 - next.x1);
    }
  }
  bool any = false;
  for (uint32_t r = 1; r <= 100 && !any; ++r) {
    for (uint32_t c = 1; c <= 49 && !any; ++c) any = grid_[r][c].alive != 0;
  }
  if (!any) {
    letter_ = static_cast<uint8_t>(letter_ % 4 + 1);
    Arm();
    return;
  }
  for (uint32_t r = 1; r <= 100; ++r) {
    for (uint32_t c = 1; c <= 49; ++c) {
      Particle& p = grid_[r][c];
      if (!p.alive) continue;
      // Signed, so that a move past the top shows as negative: 1000 - 1600 is -600, stored as
      // 64936, which the bound on drawing then leaves out.
      int32_t s = static_cast<int32_t>(p.offset) + p.step;
      if (s >= 63000 || s < 1000) p.alive = 0;
      p.offset = static_cast<uint16_t>(s);
      if (p.offset < Bytes) compose[p.offset] = p.colour;
    }
  }
}

void FlatShow::BounceStep() {
  for (int i = 1; i <= 11; ++i) {
    GlyphSprite& g = glyphs_[i];
    int next = g.x + g.dx;
    // The speed turns before the move: x = 300 with dx = 3 would reach 303, so dx becomes -3 and x
    // 297.
    if (next >= 303 || next <= 0) g.dx = static_cast<int16_t>(-g.dx);
    g.x = static_cast<uint16_t>(g.x + g.dx);
    next = g.y + g.dy;
    if (next >= 183 || next <= 0) g.dy = static_cast<int16_t>(-g.dy);
    g.y = static_cast<uint16_t>(g.y + g.dy);
    CopyGlyph(static_cast<uint32_t>(GlyphColumns[i]), GlyphTop, g.x, g.y);
  }
  std::memcpy(screen.data(), compose.data(), Bytes);
}

void FixedPointMix(const uint8_t (&start)[768], uint8_t target, uint32_t step, uint32_t steps,
                   uint8_t (&out)[768]) {
  // The weights sum to 65536, so step = steps gives exactly the target; steps must not be 0.
  uint32_t newWeight = (step << 16) / steps;
  uint32_t oldWeight = 65536 - newWeight;
  for (int i = 0; i < 768; ++i)
    out[i] = static_cast<uint8_t>((start[i] * oldWeight + target * newWeight + 32768) >> 16);
}
