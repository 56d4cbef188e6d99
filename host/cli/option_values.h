// The values of the options as the parser reads them: numbers as plain
// digits, with no sign, space or exponent.
#pragma once

#include <charconv>
#include <optional>
#include <string>

namespace host {

template <typename T>
std::optional<T> ParseNumber(const std::string& text, int base = 10) {
  T value{};
  if (text.empty() || text[0] == '-' || text[0] == '+') return std::nullopt;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Seconds as digits with an optional fraction: no sign, space, exponent or
// hexadecimal, as every other number.
std::optional<double> ParseSeconds(const std::string& text);

// A value as an error line quotes it, escaped to stay on the line.
std::string Quoted(const std::string& value);

}  // namespace host
