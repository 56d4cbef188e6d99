#include "host/terminal/pause_status.h"

#include <cstdio>

#include "host/session/player_controls.h"
#include "vpc/machine.h"

namespace host {

std::string PauseStatus(uint32_t image, int speed) {
  char where[64];
  double seconds = image * (vpc::Machine::NanosecondsPerImage / 1e9);
  std::snprintf(where, sizeof where, "paused at image %u, %.3f s", image, seconds);
  std::string status = where;
  if (speed != 0) status += ", speed " + SpeedName(speed);
  // Where it is comes first: a narrow terminal cuts the keys.
  return status + " · ← → image, PgUp PgDn second, Home End, p plays, Backspace rewinds, [ ] = speed";
}

}  // namespace host
