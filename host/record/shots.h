// A still of one chosen image, written as the run reaches it, with its
// pixels' shape in the PNG's pHYs.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "host/picture/png_file.h"
#include "host/session/run_output.h"

namespace host {

// An output that failed while the show was running.
struct OutputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ShotWriter : public RunOutput {
 public:
  ShotWriter(uint32_t image, std::string path, PngOptions aspect)
      : image_(image), path_(std::move(path)), aspect_(aspect) {}
  // The path can be created, checked before the show starts.
  bool Open(std::string& error) override;
  // Throws OutputError when the shot cannot be written.
  void OnImage(vpc::Machine& machine, uint32_t image) override;
  // False with a reason when the run ended before the image came.
  bool Finish(const vpc::Machine& machine, int exitCode, std::string& error) override;

 private:
  uint32_t image_;
  std::string path_;
  PngOptions aspect_;
  bool written_ = false;
};

}  // namespace host
