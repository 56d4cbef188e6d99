// The finale: every DAC entry fades in a fixed number of steps from its
// current colour to the colour of one chosen entry, while the glyphs keep
// bouncing over an image that nothing clears.
#pragma once

#include <stdint.h>

#include "display/frame.h"
#include "effects/bounce.h"

// Each step sets the whole DAC after a retrace, then makes one BounceStep
// of the glyphs, cut from logoFrame, over composeFrame.
void FadeOut(int16_t steps, uint8_t target, GlyphTable& glyphs, Frame logoFrame, Frame composeFrame);

// A weight of the fade: significand * 2^-shift, the significand held to 40
// bits (one integer bit and 39 fraction bits once normalised).
struct FadeWeight {
  uint64_t significand;
  uint8_t shift;
};

// numerator / denominator (0 <= numerator <= denominator, denominator > 0)
// as a binary quotient rounded to a 64-bit significand (to nearest, ties to
// even), then to a 40-bit one (to nearest, a tie rounds up).
FadeWeight FadeQuotient(uint16_t numerator, uint16_t denominator);

// start * oldWeight + target * newWeight, formed exactly, rounded to the
// nearest integer with a half going to the even neighbour; the low 8 bits.
uint8_t FadeMix(uint8_t start, uint8_t target, FadeWeight oldWeight, FadeWeight newWeight);

// The DAC's channels are 6-bit: the fade mixes each start value below 64
// once a step, by table.
constexpr uint8_t DacLevels = 64;

// table[v] = FadeMix(v, target, oldWeight, newWeight) for v = 0 to 63,
// exactly, from running sums instead of a product for each.
void MixTable(uint8_t target, FadeWeight oldWeight, FadeWeight newWeight, uint8_t (&table)[DacLevels]);

// One step of the fade: every entry of `start` mixed with `goal`, channel
// by channel, as FadeMix does it.
void MixPalette(const DacColor (&start)[256], DacColor goal, FadeWeight oldWeight, FadeWeight newWeight,
                DacColor (&out)[256]);
