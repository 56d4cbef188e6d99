// The run-time library the show leans on: keyboard, random numbers, memory
// blocks, console text and program end.
#pragma once

#include <stdint.h>

#include "pc/memory_block.h"

// Called once by the program's entry before the show starts: notes the text
// attribute under the cursor and forgets any held key code.
void StartRunTime();

bool KeyWaiting();
uint8_t TakeKey();

void SeedFromClock();
uint16_t RandomBelow(uint16_t n);
uint32_t GeneratorSeed();  // the generator's current state, for inspection

// Never returns on failure: reports run-time error 203 and ends the run.
pc::MemoryBlock AllocateBlock(uint16_t size);
void ReleaseBlock(pc::MemoryBlock block, uint16_t size);

void WriteConsoleLine(const char* text);

[[noreturn]] void EndProgram(uint8_t code);
