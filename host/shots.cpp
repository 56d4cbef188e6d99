/*
 * Checks the shot paths up front, then writes a PNG at each image that a shot names.
 */
#include "host/shots.h"

#include "host/atomic_file.h"
#include "host/png_file.h"

namespace host {

bool ShotWriter::Check(std::string& error) const {
  for (const Shot& shot : shots_) {
    if (!CanCreate(shot.path, error)) return false;
  }
  return true;
}

void ShotWriter::OnImage(vpc::Machine& machine, uint32_t image) {
  for (const Shot& shot : shots_) {
    // The loop runs on after a match, as several shots may name one image.
    if (shot.image != image) continue;
    std::string error;
    if (!WriteScreenPng(shot.path, machine.Screen(), machine.DacEntries(), error)) {
      throw OutputError(error);
    }
  }
}

}  // namespace host
