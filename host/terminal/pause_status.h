// The status line of a paused show in the terminal: where it is, in the
// words of the window's overlay (with a speed other than 1x), and the keys
// that move it, on one line so that it fits the terminal's last row.
#pragma once

#include <cstdint>
#include <string>

namespace host {

std::string PauseStatus(uint32_t image, int speed = 0);

}  // namespace host
