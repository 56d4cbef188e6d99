/*
 * Reads, writes and computes clock times to the hundredth of a second. The host's clock is read
 * only in HostLocalTime; TimeAfterImages works from its arguments alone, so equal arguments give
 * equal times.
 */
#include "vpc/time_of_day.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace vpc {

namespace {

constexpr uint64_t MicrosecondsPerDay = 86400ull * 1000000ull;

bool TwoDigits(const std::string& text, size_t at, int& value) {
  if (at + 2 > text.size() || !std::isdigit(static_cast<unsigned char>(text[at])) ||
      !std::isdigit(static_cast<unsigned char>(text[at + 1]))) {
    return false;
  }
  value = (text[at] - '0') * 10 + (text[at + 1] - '0');
  return true;
}

}  // namespace

std::optional<ClockTime> ParseClockTime(const std::string& text) {
  int h = 0, m = 0, s = 0, c = 0;
  // The exact length and the fixed separators leave just the four digit pairs to check.
  if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') return std::nullopt;
  if (!TwoDigits(text, 0, h) || !TwoDigits(text, 3, m) || !TwoDigits(text, 6, s) || !TwoDigits(text, 9, c)) {
    return std::nullopt;
  }
  // Hundredths need no test, since two digits cannot pass 99.
  if (h > 23 || m > 59 || s > 59) return std::nullopt;
  return ClockTime{static_cast<uint8_t>(h), static_cast<uint8_t>(m), static_cast<uint8_t>(s),
                   static_cast<uint8_t>(c)};
}

std::string ClockText(const ClockTime& time) {
  // Even four values of 255 take 15 characters and the terminator, which just fits.
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u.%02u", time.hours, time.minutes, time.seconds,
                time.hundredths);
  return text;
}

ClockTime HostLocalTime() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  auto sinceEpoch = now.time_since_epoch();
  // Cut down, not rounded: 987 ms gives 98, so the result stays below 100.
  auto hundredths = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000 / 10;
  return ClockTime{static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
                   static_cast<uint8_t>(local.tm_sec), static_cast<uint8_t>(hundredths)};
}

ClockTime TimeAfterImages(const ClockTime& start, uint64_t images) {
  uint64_t startMicroseconds = ((start.hours * 60ull + start.minutes) * 60ull + start.seconds) * 1000000ull +
                               start.hundredths * 10000ull;
  // The remainder carries the time past midnight: one image after 23:59:59.99 leaves 4268
  // microseconds, which reads 00:00:00.00.
  uint64_t now = (startMicroseconds + images * MicrosecondsPerImage) % MicrosecondsPerDay;
  uint64_t hundredths = now / 10000;
  // An hour has 360000 hundredths and a minute 6000.
  return ClockTime{static_cast<uint8_t>(hundredths / 360000), static_cast<uint8_t>(hundredths / 6000 % 60),
                   static_cast<uint8_t>(hundredths / 100 % 60), static_cast<uint8_t>(hundredths % 100)};
}

}  // namespace vpc
