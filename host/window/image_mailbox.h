// What the show's thread and the window's thread hand each other, under one
// lock: the newest image one way; the user's keys, breaks, pauses, moves of
// a paused show, the rewind, the speed and the end of the window the other.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "host/picture/display_picture.h"
#include "host/session/player_controls.h"
#include "host/session/seek.h"
#include "vpc/machine.h"

namespace host {

class ImageMailbox {
 public:
  // The window's side.
  void PostKey(uint16_t word);
  void PostBreak();
  // What the player's controls hold (host/session/player_controls.h), for
  // the show's thread: paused at its next image, where it waits for moves,
  // or playing on from where it stands; rewinding, backwards until the
  // rewind ends (a rewind begun drops the moves asked for before it); the
  // speed from its next image.
  void Follow(const RunState& state);
  bool Paused();
  void PostMove(const SeekMove& move);
  int Speed();
  // The window is going: the show's waits end, and it waits no more.
  void Close();
  // The newest image into picture, and its number, when it is newer than
  // shown; true then.
  bool TakeNewest(uint64_t& shown, Picture& picture, uint32_t& image);
  // The newest image, whatever was shown.
  void Newest(Picture& picture);
  // Host pacing: the image of this sequence number is on the screen.
  void Presented(uint64_t sequence);
  // The image the show stopped at, when it was told to hold one.
  std::optional<uint32_t> HeldImage();

 private:
  friend class PacedShow;

  std::mutex lock_;
  std::condition_variable changed_;
  // From the show.
  uint64_t sequence_ = 0;
  uint32_t image_ = 0;
  std::array<uint8_t, vpc::GraphicsBytes> screen_{};
  vpc::DacTable dac_{};
  bool holding_ = false;
  // From the window.
  uint64_t presented_ = 0;
  std::vector<uint16_t> keys_;
  bool breakRequested_ = false;
  bool paused_ = false;
  std::deque<SeekMove> moves_;
  bool rewinding_ = false;
  int speed_ = 0;
  bool closed_ = false;
};

}  // namespace host
