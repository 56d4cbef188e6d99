// The web page's address on any query string, decoded as URLSearchParams
// does, through what the page calls: page.js checks each parameter's first
// value with host::CheckPageParameter and then gives the program every
// parameter, which host::ParsePageAddress makes its options of. Whatever the
// address, a check and the parser refuse with one line; an address whose
// every parameter passed its check is taken, and sets up only what the page
// offers: never a file, never another front end.
#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>

#include "host/cli/page_address.h"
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

// A JavaScript string reaches the program as a C string, which ends at its
// first NUL.
std::string AsCString(const std::string& text) { return text.substr(0, text.find('\0')); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string query(reinterpret_cast<const char*>(data), size);
  const std::vector<std::pair<std::string, std::string>> pairs = SearchParams(query);
  // As page.js's addressError: each name once, with its first value.
  bool refused = false;
  std::set<std::string> checked;
  for (const auto& [name, value] : pairs) {
    if (!checked.insert(name).second) continue;
    std::string line = host::CheckPageParameter(AsCString(name), AsCString(value));
    if (line.empty()) continue;
    fuzz::RequireOneLine(line);
    refused = true;
    break;
  }
  host::AddressParameters given;
  for (const auto& [name, value] : pairs) given.emplace_back(AsCString(name), AsCString(value));
  host::ParseResult parsed = host::ParsePageAddress(given);
  if (!parsed.error.empty()) {
    fuzz::RequireOneLine(parsed.error);
    fuzz::Require(refused, "the page's checks refuse what the program refuses", query);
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
