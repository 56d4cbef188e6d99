/*
 * Keeps one text for each standing place and a single passing text with its end time. No timer
 * clears the passing text: the caller's now decides at each query whether it still counts. Lines
 * sets the order of urgency, and First takes the head of that list.
 */
#include "host/session/notices.h"

namespace host {

void Notices::Pass(const std::string& text, Clock::time_point now) {
  passing_ = text;
  passingUntil_ = now + PassingTime;
}

void Notices::Stand(Standing place, const std::string& text) { standing_[static_cast<size_t>(place)] = text; }

std::vector<std::string> Notices::Lines(Clock::time_point now) const {
  std::vector<std::string> lines;
  const std::string& pending = standing_[static_cast<size_t>(Standing::Break)];
  if (!pending.empty()) lines.push_back(pending);
  if (!passing_.empty() && now < passingUntil_) lines.push_back(passing_);
  // Starts after Break, already added above, so that the passing notice falls between the two; an
  // empty text marks a free place.
  for (size_t place = static_cast<size_t>(Standing::Recording); place < standing_.size(); ++place) {
    if (!standing_[place].empty()) lines.push_back(standing_[place]);
  }
  return lines;
}

std::string Notices::First(Clock::time_point now) const {
  std::vector<std::string> lines = Lines(now);
  return lines.empty() ? std::string() : lines.front();
}

std::optional<std::string> Notices::Passing(Clock::time_point now) const {
  if (passing_.empty() || now >= passingUntil_) return std::nullopt;
  return passing_;
}

std::optional<Notices::Clock::time_point> Notices::NextChange(Clock::time_point now) const {
  if (passing_.empty() || now >= passingUntil_) return std::nullopt;
  return passingUntil_;
}

}  // namespace host
