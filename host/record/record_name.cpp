/*
 * Decides from a recording's name which format it asks for, and turns a PNG sequence's pattern
 * into file names and back. RecordFormatOf tries the endings first and hands only other names with
 * a % to SequenceName::Parse, which splits the pattern into folder, padding and the text on either
 * side. FileName and FrameOf work from those parts.
 */
#include "host/record/record_name.h"

#include "host/files/printable.h"

namespace host {

namespace {

bool EndsWith(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// A format's ending in any case: SHOW.MP4 and show.Gif are what some
// systems and users write.
bool EndsInAnyCase(const std::string& text, const std::string& ending) {
  // Keeps the index below from wrapping round when text is the shorter. The ending must be given
  // in lower case, as only text is folded.
  if (text.size() < ending.size()) return false;
  for (size_t i = 0; i < ending.size(); ++i) {
    char c = text[text.size() - ending.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ending[i]) return false;
  }
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<RecordFormat> RecordFormatOf(const std::string& path, std::string& error) {
  std::string refused = "cannot record to '" + Printable(path) + "': ";
  // The ending names the format first, so that a % in a GIF's or an MP4's
  // name (100%.gif, 50%/show.mp4) is only a character of it.
  if (EndsInAnyCase(path, ".mp4")) return RecordFormat::Mp4;
  if (EndsInAnyCase(path, ".gif")) return RecordFormat::Gif;
  if (path.find('%') != std::string::npos) {
    if (SequenceName::Parse(path)) return RecordFormat::PngSequence;
    size_t slash = path.rfind('/');
    // A name such as 'f%d/a.png' comes here: its first % stands before the last slash.
    if (slash != std::string::npos && path.find('%') < slash) {
      error = refused + "a PNG sequence's %d goes in the file's name, not in a folder's";
    } else {
      error = refused + "a PNG sequence's name holds one %d (or %05d) and no other %";
    }
    return std::nullopt;
  }
  error = refused + "the name must end in .mp4 or .gif, or hold %d for a PNG sequence (frames/%05d.png)";
  return std::nullopt;
}

std::optional<SequenceName> SequenceName::Parse(const std::string& pattern) {
  size_t percent = pattern.find('%');
  size_t slash = pattern.rfind('/');
  if (percent == std::string::npos || (slash != std::string::npos && percent < slash)) return std::nullopt;
  SequenceName name;
  size_t at = percent + 1;
  if (at < pattern.size() && pattern[at] == '0') name.zeros_ = true, ++at;
  // '%05d' gives the 0 flag and width 5. In '%123d' the loop stops after 12, and the 3 is refused
  // below because it is no d.
  for (int digits = 0; digits < 2 && at < pattern.size() && IsDigit(pattern[at]); ++digits, ++at) {
    name.width_ = name.width_ * 10 + (pattern[at] - '0');
  }
  if (at >= pattern.size() || pattern[at] != 'd') return std::nullopt;
  name.after_ = pattern.substr(at + 1);
  if (name.after_.find('%') != std::string::npos) return std::nullopt;
  // The slash stays with the folder, so that Path can simply join the parts: 'frames/%05d.png'
  // gives 'frames/', an empty before_ and '.png'.
  size_t cut = slash == std::string::npos ? 0 : slash + 1;
  name.folder_ = pattern.substr(0, cut);
  name.before_ = pattern.substr(cut, percent - cut);
  return name;
}

std::string SequenceName::FileName(uint32_t frame) const {
  std::string number = std::to_string(frame);
  // The width is a minimum: under %05d, 7 becomes 00007 and 123456 stays whole.
  if (static_cast<int>(number.size()) < width_) number.insert(0, width_ - number.size(), zeros_ ? '0' : ' ');
  return before_ + number + after_;
}

std::optional<uint32_t> SequenceName::FrameOf(const std::string& fileName) const {
  // At least one character must be left for the number, so before_ and after_ cannot overlap in
  // the name.
  if (fileName.size() <= before_.size() + after_.size() ||
      fileName.compare(0, before_.size(), before_) != 0 || !EndsWith(fileName, after_)) {
    return std::nullopt;
  }
  std::string number = fileName.substr(before_.size(), fileName.size() - before_.size() - after_.size());
  uint64_t frame = 0;
  // Past the padding, at most the ten digits of a 32-bit number.
  size_t at = number.find_first_not_of(zeros_ ? '0' : ' ');
  if (at == std::string::npos || number.size() - at > 10) return std::nullopt;
  for (; at < number.size(); ++at) {
    if (!IsDigit(number[at])) return std::nullopt;
    frame = frame * 10 + static_cast<uint64_t>(number[at] - '0');
  }
  // Ten digits can exceed 32 bits, so the range is checked before the cast. Building the name
  // again refuses wrong padding: under %05d, 000012 reads as 12, which is written 00012.
  if (frame == 0 || frame > UINT32_MAX || FileName(static_cast<uint32_t>(frame)) != fileName)
    return std::nullopt;
  return static_cast<uint32_t>(frame);
}

}  // namespace host
