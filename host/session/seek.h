// How the keys of a paused show move it, the same in every front end:
// Right and Left one image, Page Down and Page Up one second (70 images),
// Home to image 1, End to the last image before the program ends.
#pragma once

#include <cstdint>
#include <optional>

namespace host {

// The image a move asks for when it is the last one before the program
// ends, which the session finds by running the show on to its end.
inline constexpr uint32_t LastImage = UINT32_MAX;

// One second of the show, in images: the VGA's 70.086 a second.
inline constexpr int32_t ImagesPerSecond = 70;

struct SeekMove {
  enum class Kind { By, First, Last };
  Kind kind = Kind::By;
  int32_t images = 0;  // By: forward when positive, back when negative
};

// The move a BIOS key word makes in a paused show; nothing for the others.
std::optional<SeekMove> PausedKeyMove(uint16_t word);

// The image a move from image `at` asks for: never before image 1, and
// LastImage for the last.
uint32_t SeekTarget(const SeekMove& move, uint32_t at);

}  // namespace host
