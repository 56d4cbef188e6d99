// The web page's address on any query string: web/page/page.js reads its
// parameters as URLSearchParams does and turns the ones it knows into
// arguments (--name value, --square-pixels) for the same option parser.
// Whatever the address, the parser refuses with one line or sets up only
// what the page offers: never a file, never another front end.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "host/cli/options.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Well-formed UTF-8 kept, anything else as U+FFFD, as a JavaScript string
// of the decoded bytes would be.
std::string AsUtf8(const std::string& bytes) {
  std::string out;
  for (size_t at = 0; at < bytes.size();) {
    auto b = [&](size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u; };
    auto cont = [&](size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
      return b(i) >= low && b(i) <= high;
    };
    unsigned lead = b(at);
    size_t length = lead < 0x80                                                                    ? 1
                    : lead >= 0xC2 && lead <= 0xDF && cont(at + 1)                                 ? 2
                    : lead == 0xE0 && cont(at + 1, 0xA0) && cont(at + 2)                           ? 3
                    : lead >= 0xE1 && lead <= 0xEC && cont(at + 1) && cont(at + 2)                 ? 3
                    : lead == 0xED && cont(at + 1, 0x80, 0x9F) && cont(at + 2)                     ? 3
                    : lead >= 0xEE && lead <= 0xEF && cont(at + 1) && cont(at + 2)                 ? 3
                    : lead == 0xF0 && cont(at + 1, 0x90) && cont(at + 2) && cont(at + 3)           ? 4
                    : lead >= 0xF1 && lead <= 0xF3 && cont(at + 1) && cont(at + 2) && cont(at + 3) ? 4
                    : lead == 0xF4 && cont(at + 1, 0x80, 0x8F) && cont(at + 2) && cont(at + 3)     ? 4
                                                                                                   : 0;
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++at;
    } else {
      out.append(bytes, at, length);
      at += length;
    }
  }
  return out;
}

// application/x-www-form-urlencoded: '+' is a space, %XX a byte.
std::string Decoded(const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      bytes += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
               HexDigit(text[i + 2]) >= 0) {
      bytes += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return AsUtf8(bytes);
}

std::vector<std::pair<std::string, std::string>> SearchParams(std::string query) {
  if (!query.empty() && query[0] == '?') query.erase(0, 1);
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t start = 0;
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    std::string item = query.substr(start, end - start);
    if (!item.empty()) {
      size_t equals = item.find('=');
      pairs.emplace_back(Decoded(item.substr(0, equals)),
                         equals == std::string::npos ? "" : Decoded(item.substr(equals + 1)));
    }
    start = end + 1;
  }
  return pairs;
}

// As page.js's programArguments: the first value of each known parameter,
// then the flags; a C string ends at its first NUL.
std::vector<std::string> PageArguments(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::vector<std::string> arguments;
  for (const char* name : {"clock", "keys", "hold", "memory", "pacing"}) {
    for (const auto& [key, value] : pairs) {
      if (key != name) continue;
      arguments.push_back(std::string("--") + name);
      arguments.push_back(value.substr(0, value.find('\0')));
      break;
    }
  }
  for (const auto& [key, value] : pairs) {
    if (key == "square-pixels") {
      arguments.push_back("--square-pixels");
      break;
    }
  }
  return arguments;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string query(reinterpret_cast<const char*>(data), size);
  host::ParseResult parsed = host::ParseOptions(PageArguments(SearchParams(query)));
  if (!parsed.error.empty()) {
    fuzz::RequireOneLine(parsed.error);
    return 0;
  }
  const host::Options& o = parsed.options;
  fuzz::Require(o.tracePath.empty() && o.recordPath.empty() && o.shots.empty(), "the page writes no file",
                query);
  fuzz::Require(o.replayPath.empty() && o.saveReplayPath.empty(), "the page reads and saves no replay file",
                query);
  fuzz::Require(!o.headless && !o.terminal && !o.help && !o.version, "the page is the only front end", query);
  return 0;
}
