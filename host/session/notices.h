// The one channel of what a player says to its user, the same in every
// front end: each draws the lines on the picture (in full screen too) and
// puts the first in its title or status row. Most urgent first: a pending
// break before anything else, then the newest passing notice (a
// screenshot saved, a view changed), then the running recording, then what
// the end of the run asks of the user. A passing notice lasts a few
// seconds; a standing one until it is taken back.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace host {

class Notices {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration PassingTime = std::chrono::seconds(4);

  // The standing notices' places, most urgent first.
  enum class Standing { Break, Recording, Ending, Count };

  // A passing notice; a newer one takes the place of the one before.
  void Pass(const std::string& text, Clock::time_point now);
  // A standing notice, or none with an empty text.
  void Stand(Standing place, const std::string& text);

  std::vector<std::string> Lines(Clock::time_point now) const;
  std::string First(Clock::time_point now) const;
  // The passing notice while it lasts.
  std::optional<std::string> Passing(Clock::time_point now) const;
  // When the lines will change by themselves: a passing notice's end.
  std::optional<Clock::time_point> NextChange(Clock::time_point now) const;

 private:
  std::array<std::string, static_cast<size_t>(Standing::Count)> standing_{};
  std::string passing_;
  Clock::time_point passingUntil_{};
};

}  // namespace host
