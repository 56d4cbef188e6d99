/*
 * Every method holds the one lock for its whole body, and those that change what the show's thread
 * may wait for wake it through changed_. PacedShow, a friend, reads and writes the same fields
 * under that lock.
 */
#include "host/window/image_mailbox.h"

namespace host {

void ImageMailbox::PostKey(uint16_t word) {
  std::lock_guard<std::mutex> hold(lock_);
  keys_.push_back(word);
  changed_.notify_all();
}

void ImageMailbox::PostBreak() {
  std::lock_guard<std::mutex> hold(lock_);
  breakRequested_ = true;
  changed_.notify_all();
}

void ImageMailbox::Follow(const RunState& state) {
  std::lock_guard<std::mutex> hold(lock_);
  // Only the change into rewinding clears the moves; a repeated Follow during the rewind keeps
  // them.
  if (state.rewinding && !rewinding_) moves_.clear();
  paused_ = state.paused;
  rewinding_ = state.rewinding;
  speed_ = state.speed;
  changed_.notify_all();
}

bool ImageMailbox::Paused() {
  std::lock_guard<std::mutex> hold(lock_);
  return paused_;
}

void ImageMailbox::PostMove(const SeekMove& move) {
  std::lock_guard<std::mutex> hold(lock_);
  // A move that arrives before Follow has set the pause is dropped, not queued.
  if (!paused_) return;
  moves_.push_back(move);
  changed_.notify_all();
}

int ImageMailbox::Speed() {
  std::lock_guard<std::mutex> hold(lock_);
  return speed_;
}

void ImageMailbox::Close() {
  std::lock_guard<std::mutex> hold(lock_);
  closed_ = true;
  changed_.notify_all();
}

bool ImageMailbox::TakeNewest(uint64_t& shown, Picture& picture, uint32_t& image) {
  std::lock_guard<std::mutex> hold(lock_);
  // Compares the count of posts, not the image number, so an earlier image reached by a seek still
  // counts as new.
  if (sequence_ == shown) return false;
  GraphicsPicture(screen_.data(), dac_, picture);
  shown = sequence_;
  image = image_;
  return true;
}

void ImageMailbox::Newest(Picture& picture) {
  std::lock_guard<std::mutex> hold(lock_);
  GraphicsPicture(screen_.data(), dac_, picture);
}

void ImageMailbox::Presented(uint64_t sequence) {
  std::lock_guard<std::mutex> hold(lock_);
  presented_ = sequence;
  changed_.notify_all();
}

std::optional<uint32_t> ImageMailbox::HeldImage() {
  std::lock_guard<std::mutex> hold(lock_);
  if (!holding_) return std::nullopt;
  return image_;
}

}  // namespace host
