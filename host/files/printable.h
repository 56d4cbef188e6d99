// Names and values as a one-line message quotes them.
#pragma once

#include <cstdio>
#include <string>

namespace host {

namespace printable_detail {

// Whether the three bytes at text[at] are a character that turns or breaks
// the line it is on rather than showing: the bidirectional controls (the
// marks U+200E and U+200F, the embeddings and overrides U+202A to U+202E,
// the isolates U+2066 to U+2069) and the line and paragraph separators
// U+2028 and U+2029. U+061C, the Arabic letter mark, is two bytes.
inline bool TurnsTheLine(const std::string& text, size_t at) {
  auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
  if (byte(at) == 0xD8 && byte(at + 1) == 0x9C) return true;
  if (byte(at) != 0xE2) return false;
  unsigned second = byte(at + 1), third = byte(at + 2);
  if (second == 0x80) return third == 0x8E || third == 0x8F || (third >= 0xA8 && third <= 0xAE);
  return second == 0x81 && third >= 0xA6 && third <= 0xA9;
}

// The length of the well-formed UTF-8 sequence of a printable character at
// text[at], or 0: a stray or overlong byte, a surrogate, one of the C1
// controls (U+0080 to U+009F) that some terminals obey, or a character that
// turns the line (TurnsTheLine).
inline size_t PrintableSequence(const std::string& text, size_t at) {
  auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
  auto follows = [&](size_t i, unsigned low, unsigned high) { return byte(i) >= low && byte(i) <= high; };
  unsigned lead = byte(at);
  if (TurnsTheLine(text, at)) return 0;
  if (lead == 0xC2) return follows(at + 1, 0xA0, 0xBF) ? 2 : 0;
  if (lead >= 0xC3 && lead <= 0xDF) return follows(at + 1, 0x80, 0xBF) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    unsigned low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    return follows(at + 1, low, high) && follows(at + 2, 0x80, 0xBF) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    unsigned low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    return follows(at + 1, low, high) && follows(at + 2, 0x80, 0xBF) && follows(at + 3, 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

}  // namespace printable_detail

// The text as it is where it is printable; a control character or a byte
// outside well-formed UTF-8 as an escape (\n, \t, \r, \x1b), and a
// character that turns the line (U+202E, the right-to-left override) as
// the escapes of its bytes (\xe2\x80\xae), so that a message quoting a
// user's value stays one line, reads in its own order and sends the
// terminal nothing but text.
inline std::string Printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    auto c = static_cast<unsigned char>(text[at]);
    if (c >= 0x20 && c < 0x7F) {
      out += text[at++];
    } else if (size_t length = printable_detail::PrintableSequence(text, at); length > 0) {
      out.append(text, at, length);
      at += length;
    } else {
      char escape[5];
      if (c == '\n' || c == '\t' || c == '\r') {
        escape[0] = '\\', escape[1] = c == '\n' ? 'n' : c == '\t' ? 't' : 'r', escape[2] = '\0';
      } else {
        std::snprintf(escape, sizeof escape, "\\x%02x", c);
      }
      out += escape;
      ++at;
    }
  }
  return out;
}

}  // namespace host
