// The window's gamepads, through SDL's game controller: each pad plugged in
// is opened (those there at the start too) and closed when it is pulled
// out, and its buttons and triggers become the player's actions
// (host/session/player_controls.h: PadAction), the same as the page's.
#pragma once

#include <SDL.h>

#include <map>
#include <vector>

#include "host/session/player_controls.h"

namespace host {

class WindowGamepads {
 public:
  // Starts SDL's game controller; without it, no pad is ever seen.
  WindowGamepads();
  ~WindowGamepads();
  WindowGamepads(const WindowGamepads&) = delete;
  WindowGamepads& operator=(const WindowGamepads&) = delete;

  // A pad's event: a pad plugged in or pulled out is opened or closed, and
  // a button or a trigger is the action it makes, if any; a pad pulled out
  // lets go of each trigger it held.
  std::vector<Action> Translate(const SDL_Event& event);
  size_t Open() const { return pads_.size(); }

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    bool leftTrigger = false, rightTrigger = false;
  };
  bool started_ = false;
  std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace host
