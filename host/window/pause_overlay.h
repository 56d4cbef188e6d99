// What the window shows over the picture while the show is paused: the
// image, its time in the show, the pacing and a speed other than the VGA's
// own, with the keys that move it,
// in the VGA font, light on a dark box in the top left corner. Only the
// window draws it: screenshots and recordings never have it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// The lines over the picture; none while the show plays.
using OverlayText = std::vector<std::string>;

// speed: as host/session/player_controls.h counts it (0: 1x).
OverlayText PauseText(uint32_t image, const std::string& pacing, int speed = 0);

// The text drawn for a window of the given size, at the font's largest
// whole scale that suits it, and where it goes; cut to fit a small window.
struct OverlayPixels {
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, rows top to bottom
};
OverlayPixels DrawOverlay(const OverlayText& text, int windowWidth, int windowHeight);

}  // namespace host
