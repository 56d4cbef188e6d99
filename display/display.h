// The display layer: the only code that uses the BIOS video service and the
// VGA ports, and the block operations on frames and the screen.
#pragma once

#include <stdint.h>

#include "display/frame.h"

void SetGraphicsMode();
void SetTextMode();

// Returns at the start of a vertical retrace; one already under way is let pass.
void WaitRetrace();

void ReadDacEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue);
void WriteDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);

// Word-wise: an odd byte count leaves its last byte alone.
void FillFrame(Frame frame, uint16_t byteCount, uint8_t colour);
// Bytes offset to offset + byteCount - 1 of a frame, odd counts included:
// words, then the last byte on its own.
void FillSpan(Frame frame, uint16_t offset, uint16_t byteCount, uint8_t colour);
void CopyFrame(Frame source, Frame destination, uint16_t byteCount);

// Rows y1 to y2 inclusive, columns x1 up to but not including x2.
void CopyBlock(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t destX, uint16_t destY,
               Frame source, Frame destination);

// Rows y1 to y2 and columns x1 to x2, both inclusive; colour 0 is not copied.
void CopyBlockTransparent(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t destX, uint16_t destY,
                          Frame source, Frame destination);
