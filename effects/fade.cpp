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

void MixTable(uint8_t target, FadeWeight oldWeight, FadeWeight newWeight, uint8_t (&table)[DacLevels]) {
  // FadeMix's sum for start v is v * a + c on the finer scale; it is kept
  // as a whole part and a fraction below 2^shift, and grows by a each time.
  uint8_t shift = oldWeight.shift > newWeight.shift ? oldWeight.shift : newWeight.shift;
  uint64_t unit = uint64_t{1} << shift;
  uint64_t half = unit >> 1;
  uint64_t a = oldWeight.significand << (shift - oldWeight.shift);
  uint64_t c = target * newWeight.significand << (shift - newWeight.shift);
  uint64_t whole = c >> shift;
  uint64_t fraction = c & (unit - 1);
  uint64_t wholeStep = a >> shift;
  uint64_t fractionStep = a & (unit - 1);
  for (uint8_t v = 0; v < DacLevels; ++v) {
    bool up = fraction > half || (fraction == half && (whole & 1) != 0);
    table[v] = static_cast<uint8_t>(whole + (up ? 1 : 0));
    whole += wholeStep;
    fraction += fractionStep;
    if (fraction >= unit) {
      fraction -= unit;
      ++whole;
    }
  }
}

namespace {

uint8_t Mixed(const uint8_t* table, uint8_t start, uint8_t target, FadeWeight oldWeight,
              FadeWeight newWeight) {
  return start < DacLevels ? table[start] : FadeMix(start, target, oldWeight, newWeight);
}

}  // namespace

void MixPalette(const DacColor (&start)[256], DacColor goal, FadeWeight oldWeight, FadeWeight newWeight,
                DacColor (&out)[256]) {
  // A table for each goal value: channels with the same one share it.
  uint8_t tables[3][DacLevels];
  const uint8_t* red = tables[0];
  MixTable(goal.red, oldWeight, newWeight, tables[0]);
  const uint8_t* green = red;
  if (goal.green != goal.red) {
    green = tables[1];
    MixTable(goal.green, oldWeight, newWeight, tables[1]);
  }
  const uint8_t* blue = goal.blue == goal.red ? red : goal.blue == goal.green ? green : tables[2];
  if (blue == tables[2]) MixTable(goal.blue, oldWeight, newWeight, tables[2]);
  for (uint16_t index = 0; index <= 255; ++index) {
    out[index].red = Mixed(red, start[index].red, goal.red, oldWeight, newWeight);
    out[index].green = Mixed(green, start[index].green, goal.green, oldWeight, newWeight);
    out[index].blue = Mixed(blue, start[index].blue, goal.blue, oldWeight, newWeight);
  }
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
    MixPalette(start, goal, oldWeight, newWeight, out);
    WaitRetrace();
    for (uint16_t index = 0; index <= 255; ++index) {
      WriteDacEntry(static_cast<uint8_t>(index), out[index].red, out[index].green, out[index].blue);
    }
    BounceStep(glyphs, logoFrame, composeFrame);
  }
}
