// The file writers as the command reaches them: from the module
// loader-files.so, opened the first time one of them is called.
#include "host/record/file_writers.h"

#include "host/files/printable.h"
#include "host/modules/module.h"
#include "host/record/record_formats.h"

namespace host {

namespace {

// The module's table, opened once for the process (a PNG sequence writes
// from more than one thread); or nothing, with the reason it could not be.
const FileWriters* Writers(std::string& error) {
  struct Opened {
    const FileWriters* writers = nullptr;
    std::string reason;
  };
  static const Opened opened = [] {
    Opened result;
    auto* get = ModuleFunction<FileWritersFunction>("files", FileWritersEntry, result.reason);
    if (get != nullptr) result.writers = get();
    return result;
  }();
  if (opened.writers == nullptr) error = opened.reason;
  return opened.writers;
}

// The writers, or false with the reason why path cannot be written.
const FileWriters* WritersFor(const std::string& path, std::string& error) {
  std::string reason;
  const FileWriters* writers = Writers(reason);
  if (writers == nullptr) error = "cannot write " + Printable(path) + ": " + reason;
  return writers;
}

}  // namespace

bool CanWritePng(const std::string& path, std::string& error) { return WritersFor(path, error) != nullptr; }

bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
                     const std::vector<uint8_t>& palette, std::string& error, const PngOptions& options) {
  const FileWriters* writers = WritersFor(path, error);
  return writers != nullptr && writers->writeIndexedPng(path, width, height, pixels, palette, error, options);
}

bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint32_t>& rgb,
                 std::string& error) {
  const FileWriters* writers = WritersFor(path, error);
  return writers != nullptr && writers->writeRgbPng(path, width, height, rgb, error);
}

bool WriteScreenPng(const std::string& path, const uint8_t* pixels, const vpc::DacTable& dac,
                    std::string& error, const PngOptions& options) {
  const FileWriters* writers = WritersFor(path, error);
  return writers != nullptr && writers->writeScreenPng(path, pixels, dac, error, options);
}

bool ReadIndexedPng(const std::string& path, IndexedImage& image, std::string& error) {
  std::string reason;
  const FileWriters* writers = Writers(reason);
  if (writers == nullptr) {
    error = "cannot read " + Printable(path) + ": " + reason;
    return false;
  }
  return writers->readIndexedPng(path, image, error);
}

std::unique_ptr<Recorder> MakeGifRecorder(const RecordOptions& options, std::string& error) {
  std::string reason;
  const FileWriters* writers = Writers(reason);
  if (writers == nullptr) {
    error = "cannot record " + Printable(options.path) + ": " + reason;
    return nullptr;
  }
  return std::unique_ptr<Recorder>(writers->newGifRecorder(options));
}

}  // namespace host
