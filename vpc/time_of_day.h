// The time of day as DOS reports it. It is tied to the displayed images, not
// to the host's clock, so that one start time gives one show: after n images
// it is the start time plus n refreshes of 14268 microseconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vpc {

struct ClockTime {
  uint8_t hours = 0;
  uint8_t minutes = 0;
  uint8_t seconds = 0;
  uint8_t hundredths = 0;
};

constexpr uint64_t MicrosecondsPerImage = 14268;

// "HH:MM:SS.hh", 24 hours; nothing when malformed or out of range.
std::optional<ClockTime> ParseClockTime(const std::string& text);
// The same form, as ParseClockTime reads it.
std::string ClockText(const ClockTime& time);
ClockTime HostLocalTime();
ClockTime TimeAfterImages(const ClockTime& start, uint64_t images);

}  // namespace vpc
