#include "host/cli/replay_file.h"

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
// A message quotes this much of a bad line at most, and says how long the
// whole line was.
constexpr size_t QuotedBytes = 64;

// The value quoted for a message: whole when short; else its first bytes,
// never a character cut in two, and its length.
std::string QuotedPart(const std::string& value) {
  if (value.size() <= QuotedBytes) return "'" + Printable(value) + "'";
  size_t cut = QuotedBytes;
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
  return "'" + Printable(value.substr(0, cut)) + "'... (" + std::to_string(value.size()) + " bytes)";
}

// A record's value, read by the parser of the option that takes it; the
// option's reason without its dashes when refused.
std::optional<Options> ParseAsOption(const std::string& option, const std::string& value,
                                     std::string& reason) {
  ParseResult parsed = ParseOptions({option + "=" + value});
  if (parsed.error.empty()) return parsed.options;
  reason = parsed.error;
  // A long value is quoted in part, as the other records' are.
  if (value.size() > QuotedBytes) {
    std::string whole = "'" + Printable(value) + "'";
    if (size_t at = reason.find(whole); at != std::string::npos)
      reason.replace(at, whole.size(), QuotedPart(value));
  }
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
        return Bad(number, "version " + QuotedPart(line.substr(sizeof VersionPrefix - 1)) +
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
      // Read by the list parser of --keys itself, one item, without the
      // rest of the options' parse, which was most of a long replay's time.
      std::optional<std::vector<ScriptedKey>> parsed;
      if (gap != std::string::npos && value.find(',') == std::string::npos) {
        std::string item = value;
        item[gap] = ':';
        parsed = ParseKeyList(item);
      }
      if (!parsed || parsed->size() != 1) {
        return Bad(number,
                   "bad key " + QuotedPart(value) + ": expected an image number and a key 0xSSCC or break");
      }
      keys_.push_back(parsed->front());
      return true;
    }
    return Bad(number, "unknown record " + QuotedPart(line) + ": expected clock, memory or key");
  }

  std::nullopt_t Refuse(const std::string& reason) {
    error_ = "replay '" + Printable(name_) + "'" + ": " + reason;
    return std::nullopt;
  }
  bool Bad(size_t number, const std::string& reason) {
    error_ = "replay '" + Printable(name_) + "'" + " line " + std::to_string(number) + ": " + reason;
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
  // No FIFO: it would wait for a writer without a word.
  std::string text, why;
  switch (ReadWholeFile(path, LargestReplay, text, why)) {
    case ReadOutcome::Read: return ParseReplay(text, path, error);
    case ReadOutcome::TooLarge:
      error = "replay '" + Printable(path) + "': larger than 16 MB, not a loader replay";
      return std::nullopt;
    case ReadOutcome::Missing:
    case ReadOutcome::Failed: break;
  }
  error = "cannot read the replay '" + Printable(path) + "': " + why;
  return std::nullopt;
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
