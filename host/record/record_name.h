// What a recording's name asks for: the format by its ending, or a PNG
// sequence by the %d in it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {

enum class RecordFormat { Mp4, Gif, PngSequence };

// The format of a recording's name; nothing, with a one-line reason, for a
// name that no recorder takes.
std::optional<RecordFormat> RecordFormatOf(const std::string& path, std::string& error);

// A PNG sequence's name: one %d in the file's name, with an optional 0 flag
// and a width of up to two digits (%05d), and no other %.
class SequenceName {
 public:
  static std::optional<SequenceName> Parse(const std::string& pattern);

  // The frame's file, as printf would name it with the pattern.
  std::string Path(uint32_t frame) const { return folder_ + FileName(frame); }
  std::string FileName(uint32_t frame) const;
  // The folder with its last slash (or nothing) and the text before the %d.
  std::string Stem() const { return folder_ + before_; }
  // The frame whose file's name (the last component) this is, if any.
  std::optional<uint32_t> FrameOf(const std::string& fileName) const;

 private:
  std::string folder_, before_, after_;
  bool zeros_ = false;
  int width_ = 0;
};

}  // namespace host
