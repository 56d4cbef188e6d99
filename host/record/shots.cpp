/*
 * Writes one chosen image as a PNG when the run reaches it, and fails at the end if it never came.
 */
#include "host/record/shots.h"

#include "host/files/atomic_file.h"
#include "host/files/printable.h"
#include "host/picture/png_file.h"

namespace host {

bool ShotWriter::Open(std::string& error) { return CanCreate(path_, error) && CanWritePng(path_, error); }

void ShotWriter::OnImage(vpc::Machine& machine, uint32_t image) {
  if (image != image_) return;
  std::string error;
  if (!WriteScreenPng(path_, machine.Screen(), machine.DacEntries(), error, aspect_))
    throw OutputError(error);
  // Set only after a successful write, so Finish can take it as proof that the shot was made.
  written_ = true;
}

bool ShotWriter::Finish(const vpc::Machine& machine, int /*exitCode*/, std::string& error) {
  if (written_) return true;
  error = "no shot " + Printable(path_) + ": the run ended after " + std::to_string(machine.Images()) +
          " images, before image " + std::to_string(image_);
  return false;
}

}  // namespace host
