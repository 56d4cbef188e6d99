/*
 * Turns a BIOS key word into a move and a move into an image number, with no state kept between
 * the two calls.
 */
#include "host/session/seek.h"

#include <algorithm>

namespace host {

namespace {

// The scan codes of the extended keys, as the BIOS buffers them with
// character code 0.
constexpr uint16_t Right = 0x4D00, Left = 0x4B00, PageDown = 0x5100, PageUp = 0x4900, Home = 0x4700,
                   End = 0x4F00;

}  // namespace

std::optional<SeekMove> PausedKeyMove(uint16_t word) {
  switch (word) {
    case Right: return SeekMove{SeekMove::Kind::By, 1};
    case Left: return SeekMove{SeekMove::Kind::By, -1};
    case PageDown: return SeekMove{SeekMove::Kind::By, ImagesPerSecond};
    case PageUp: return SeekMove{SeekMove::Kind::By, -ImagesPerSecond};
    case Home: return SeekMove{SeekMove::Kind::First, 0};
    case End: return SeekMove{SeekMove::Kind::Last, 0};
    default: return std::nullopt;
  }
}

uint32_t SeekTarget(const SeekMove& move, uint32_t at) {
  switch (move.kind) {
    case SeekMove::Kind::First: return 1;
    case SeekMove::Kind::Last: return LastImage;
    case SeekMove::Kind::By: break;
  }
  // Widened to 64 bits so that a step back past the start goes negative instead of wrapping: Page
  // Up at image 30 gives -40, clamped to 1. The upper bound stays below LastImage, which would ask
  // for the program's end.
  int64_t target = static_cast<int64_t>(at) + move.images;
  return static_cast<uint32_t>(std::clamp<int64_t>(target, 1, LastImage - 1));
}

}  // namespace host
