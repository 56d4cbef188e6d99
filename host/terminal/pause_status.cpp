#include "host/terminal/pause_status.h"

#include <cstdio>

#include "vpc/machine.h"

namespace host {

std::string PauseStatus(uint32_t image) {
  char where[64];
  double seconds = image * (vpc::Machine::NanosecondsPerImage / 1e9);
  std::snprintf(where, sizeof where, "paused at image %u, %.3f s", image, seconds);
  // Where it is comes first: a narrow terminal cuts the keys.
  return std::string(where) + " · ← → image, PgUp PgDn second, Home End, p plays";
}

}  // namespace host
