// The CRC-32 of an image's screen bytes and of its DAC, with zlib's values,
// as the host's trace has them: the page's debug state keeps one line per
// image, so that a test can hold what the page showed to a trace.
#pragma once

#include <string>

#include "vpc/machine.h"

namespace web {

// "SSSSSSSS DDDDDDDD" in lower-case hex, as a trace's image line after its number.
std::string ImageCrcs(const vpc::Machine& machine);

}  // namespace web
