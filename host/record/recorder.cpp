/*
 * Picks the recorder for a path's format and works out the closing still that recorders add.
 */
#include "host/record/recorder.h"

#include "host/record/record_formats.h"
#include "host/record/record_name.h"

namespace host {

std::unique_ptr<Recorder> MakeRecorder(const RecordOptions& options, std::string& error) {
  std::optional<RecordFormat> format = RecordFormatOf(options.path, error);
  if (!format) return nullptr;
  switch (*format) {
    // RecordFormatOf has already parsed this pattern, so the recorder is not null here.
    case RecordFormat::PngSequence: return MakePngSequenceRecorder(options);
    case RecordFormat::Mp4: return MakeMp4Recorder(options, error);
    case RecordFormat::Gif: return MakeGifRecorder(options, error);
  }
  return nullptr;
}

void ClosingPicture(const vpc::Machine& machine, Picture& out) { DisplayPicture(machine, BlinkPhase{}, out); }

int ClosingStillImages(const vpc::Machine& machine) {
  // 3.0 s / 14.268 ms is about 210.26; adding 0.5 before the cast rounds to the nearest, 210.
  return machine.SwitchedOff() ? 0 : static_cast<int>(ClosingStillSeconds / SecondsPerImage + 0.5);
}

}  // namespace host
