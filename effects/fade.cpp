// The weights are held as the run-time's 6-byte reals are: a division done
// to 64 bits and stored with a 40-bit significand. All of it is integer
// arithmetic with shifts and adds: the division is done by hand, bit by bit.
#include "effects/fade.h"

#include "display/display.h"
#include "effects/bounce.h"

namespace {

constexpr uint64_t One40 = uint64_t{1} << 39;  // 1.0 with a 40-bit significand
constexpr uint8_t UnitShift = 39;

}  // namespace

FadeWeight FadeQuotient(uint16_t numerator, uint16_t denominator) {
  if (numerator == 0) return FadeWeight{0, UnitShift};
  if (numerator >= denominator) return FadeWeight{One40, UnitShift};
  // Normalise: with k leading zero bits, the quotient lies in [2^-(k+1), 2^-k).
  uint32_t remainder = numerator;
  uint8_t k = 0;
  while (remainder * 2 < denominator) {
    remainder *= 2;
    ++k;
  }
  // 64 significant bits by long division, then a guard bit and a sticky bit.
  uint64_t significand = 0;
  for (int bit = 0; bit < 64; ++bit) {
    remainder *= 2;
    significand <<= 1;
    if (remainder >= denominator) {
      remainder -= denominator;
      significand |= 1;
    }
  }
  remainder *= 2;
  bool guard = remainder >= denominator;
  if (guard) remainder -= denominator;
  bool sticky = remainder != 0;
  // Value = significand * 2^-(64 + k).
  int shift = 64 + k;
  if (guard && (sticky || (significand & 1) != 0)) {
    ++significand;
    if (significand == 0) {  // carried out of 64 bits
      significand = uint64_t{1} << 63;
      --shift;
    }
  }
  // To 40 bits: 24 bits go, a tie rounds up.
  uint64_t kept = significand >> 24;
  if ((significand & 0xFFFFFF) >= 0x800000) ++kept;
  shift -= 24;
  if (kept == (uint64_t{1} << 40)) {
    kept >>= 1;
    --shift;
  }
  return FadeWeight{kept, static_cast<uint8_t>(shift)};
}

uint8_t FadeMix(uint8_t start, uint8_t target, FadeWeight oldWeight, FadeWeight newWeight) {
  // Both products on the finer of the two scales: at most 63 bits.
  uint8_t shift = oldWeight.shift > newWeight.shift ? oldWeight.shift : newWeight.shift;
  uint64_t sum = (start * oldWeight.significand << (shift - oldWeight.shift)) +
                 (target * newWeight.significand << (shift - newWeight.shift));
  uint64_t whole = sum >> shift;
  uint64_t fraction = sum & ((uint64_t{1} << shift) - 1);
  uint64_t half = uint64_t{1} << (shift - 1);
  if (fraction > half || (fraction == half && (whole & 1) != 0)) ++whole;
  return static_cast<uint8_t>(whole);
}

void FadeOut(int16_t steps, uint8_t target, GlyphTable& glyphs, Frame logoFrame, Frame composeFrame) {
  DacColor goal;
  ReadDacEntry(target, goal.red, goal.green, goal.blue);
  DacColor start[256];
  for (uint16_t index = 0; index <= 255; ++index) {
    ReadDacEntry(static_cast<uint8_t>(index), start[index].red, start[index].green, start[index].blue);
  }
  if (steps <= 0) return;
  uint16_t count = static_cast<uint16_t>(steps);
  DacColor out[256];
  for (uint16_t j = 1; j <= count; ++j) {
    // Every step from the snapshot, so that rounding never accumulates.
    FadeWeight newWeight = FadeQuotient(j, count);
    FadeWeight oldWeight = FadeQuotient(static_cast<uint16_t>(count - j), count);
    for (uint16_t index = 0; index <= 255; ++index) {
      out[index].red = FadeMix(start[index].red, goal.red, oldWeight, newWeight);
      out[index].green = FadeMix(start[index].green, goal.green, oldWeight, newWeight);
      out[index].blue = FadeMix(start[index].blue, goal.blue, oldWeight, newWeight);
    }
    WaitRetrace();
    for (uint16_t index = 0; index <= 255; ++index) {
      WriteDacEntry(static_cast<uint8_t>(index), out[index].red, out[index].green, out[index].blue);
    }
    BounceStep(glyphs, logoFrame, composeFrame);
  }
}
