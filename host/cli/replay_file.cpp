#include "host/cli/replay_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/cli/options.h"
#include "host/files/printable.h"
#include "host/files/read_file.h"

namespace host {

namespace {

constexpr char VersionLine[] = "loader replay 1";
constexpr char VersionPrefix[] = "loader replay ";
// Far more than any run's keys: a file larger is no replay (or a device
// that never ends).
constexpr size_t LargestReplay = 16 << 20;

// A record's value, read by the parser of the option that takes it; the
// option's reason without its dashes when refused.
std::optional<Options> ParseAsOption(const std::string& option, const std::string& value,
                                     std::string& reason) {
  ParseResult parsed = ParseOptions({option + "=" + value});
  if (parsed.error.empty()) return parsed.options;
  reason = parsed.error;
  // Only the option's own name loses its dashes: a quoted value keeps them.
  for (size_t at = reason.find(option); at != std::string::npos; at = reason.find(option, at + 1))
    reason.erase(at, 2);
  return std::nullopt;
}

class Reader {
 public:
  Reader(const std::string& name, std::string& error) : name_(name), error_(error) {}

  std::optional<Replay> Parse(const std::string& text) {
    size_t lineNumber = 0;
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      start = end + 1;
      ++lineNumber;
      if (!Record(line, lineNumber)) return std::nullopt;
    }
    if (lineNumber == 0) return Refuse("it is empty, not a loader replay");
    if (!clock_) return Refuse("it has no clock line");
    if (!memory_) return Refuse("it has no memory line");
    return Replay{{*clock_, *memory_}, keys_};
  }

 private:
  bool Record(const std::string& line, size_t number) {
    if (number == 1) {
      if (line == VersionLine) return true;
      if (line.rfind(VersionPrefix, 0) == 0) {
        return Bad(number, "version " + Quoted(line.substr(sizeof VersionPrefix - 1)) +
                               " is not one this loader reads (1)");
      }
      return Bad(number, "not a loader replay: expected '" + std::string(VersionLine) + "'");
    }
    if (line.empty()) return true;
    size_t space = line.find(' ');
    std::string kind = line.substr(0, space);
    std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    std::string reason;
    if (kind == "clock") {
      if (clock_) return Bad(number, "a second clock line");
      std::optional<Options> parsed = ParseAsOption("--clock", value, reason);
      if (!parsed) return Bad(number, reason);
      clock_ = *parsed->clock;
      return true;
    }
    if (kind == "memory") {
      if (memory_) return Bad(number, "a second memory line");
      std::optional<Options> parsed = ParseAsOption("--memory", value, reason);
      if (!parsed) return Bad(number, reason);
      memory_ = parsed->memoryKb;
      return true;
    }
    if (kind == "key") {
      size_t gap = value.find(' ');
      // One key a line: a list's comma is no part of its values. The image
      // of a break is read as that of the word it leaves.
      std::optional<Options> parsed;
      bool isBreak = false;
      if (gap != std::string::npos && value.find(',') == std::string::npos) {
        std::string key = value.substr(gap + 1);
        isBreak = NamesBreak(key);
        parsed = ParseAsOption("--keys", value.substr(0, gap) + ":" + (isBreak ? "0x0000" : key), reason);
      }
      if (!parsed) {
        return Bad(number,
                   "bad key " + Quoted(value) + ": expected an image number and a key 0xSSCC or break");
      }
      const ScriptedKey& key = parsed->keys.front();
      keys_.push_back(isBreak ? ScriptedBreak(key.image) : key);
      return true;
    }
    return Bad(number, "unknown record " + Quoted(line) + ": expected clock, memory or key");
  }

  static std::string Quoted(const std::string& value) { return "'" + Printable(value) + "'"; }

  std::nullopt_t Refuse(const std::string& reason) {
    error_ = "replay " + Quoted(name_) + ": " + reason;
    return std::nullopt;
  }
  bool Bad(size_t number, const std::string& reason) {
    error_ = "replay " + Quoted(name_) + " line " + std::to_string(number) + ": " + reason;
    return false;
  }

  const std::string& name_;
  std::string& error_;
  std::optional<vpc::ClockTime> clock_;
  std::optional<uint32_t> memory_;
  std::vector<ScriptedKey> keys_;
};

}  // namespace

std::optional<Replay> ParseReplay(const std::string& text, const std::string& name, std::string& error) {
  return Reader(name, error).Parse(text);
}

std::optional<Replay> ReadReplay(const std::string& path, std::string& error) {
  auto cannot = [&](int reason) {
    error = "cannot read the replay '" + Printable(path) + "': " + std::strerror(reason);
    return std::nullopt;
  };
  // No FIFO: it would wait for a writer without a word.
  std::string why;
  std::FILE* file = OpenFileToRead(path, why);
  if (file == nullptr) {
    error = "cannot read the replay '" + Printable(path) + "': " + why;
    return std::nullopt;
  }
  std::string text;
  char chunk[65536];
  size_t size = 0;
  while (text.size() <= LargestReplay && (size = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    text.append(chunk, size);
  }
  bool failed = std::ferror(file) != 0;
  int reason = errno;
  std::fclose(file);
  if (failed) return cannot(reason);
  if (text.size() > LargestReplay) {
    error = "replay '" + Printable(path) + "': larger than 16 MB, not a loader replay";
    return std::nullopt;
  }
  return ParseReplay(text, path, error);
}

std::string ReplayText(const Replay& replay) {
  std::string text = std::string(VersionLine) + "\nclock " + vpc::ClockText(replay.machine.start) +
                     "\nmemory " + std::to_string(replay.machine.freeMemoryKb) + "\n";
  for (const ScriptedKey& key : replay.keys) {
    text += "key " + std::to_string(key.image) + " " + KeyText(key) + "\n";
  }
  return text;
}

}  // namespace host
