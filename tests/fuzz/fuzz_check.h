// What every fuzz target checks of a message: one line of text, with no
// control character that could reach the terminal.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

inline void Require(bool condition, const char* what, const std::string& detail = "") {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s [%s]\n", what, detail.c_str());
  std::abort();
}

inline void RequireOneLine(const std::string& message) {
  for (unsigned char c : message) Require(c >= 0x20 && c != 0x7F, "a message is one line of text", message);
}

}  // namespace fuzz
