// The PC interface's memory moves checked against a byte-by-byte model of
// the string instructions they are named after, on whatever platform runs
// them: every move, counts around the four- and eight-byte widths, moves
// apart, overlapping one to nine bytes either way, wrapping their segment,
// and overlapping across segments; and a bound segment's byte access.
// Freestanding, so that the same cases
// run on the virtual PC (test_pc_moves.cpp) and under DOS (dos/moves_test.cpp).
#pragma once

#include <stdint.h>

// Runs every case; `report` gets a line for each one that leaves memory
// unlike the model. Returns the number of cases, or 0 when the two blocks
// the cases need cannot be had.
uint16_t RunMoveCases(void (*report)(const char* line), uint16_t& failures);
