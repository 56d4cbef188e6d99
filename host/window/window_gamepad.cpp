/*
 * Turns SDL's controller events into player actions, keeping each open pad under its instance id
 * with the held state of its two triggers. Added and removed events maintain that table, and
 * buttons and axes of pads not in it are ignored. An empty result means there is nothing to carry
 * out.
 */
#include "host/window/window_gamepad.h"

namespace host {

namespace {

// Buttons not listed give nothing and are dropped by Translate.
std::optional<PadControl> Control(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadControl::South;
    case SDL_CONTROLLER_BUTTON_START: return PadControl::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadControl::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadControl::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadControl::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadControl::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadControl::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadControl::Right;
    default: return {};
  }
}

}  // namespace

// A failure here is no error: there are just no pads, and the destructor then leaves the subsystem
// alone.
WindowGamepads::WindowGamepads() { started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

WindowGamepads::~WindowGamepads() {
  // The controllers are closed before their subsystem is shut down.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::vector<Action> WindowGamepads::Translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is the device's index here, its instance's id after.
      SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
      if (controller == nullptr) return {};
      SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      // SDL counts the opens of a controller, so closing the second one leaves the first in use.
      if (pads_.count(id) != 0) {
        SDL_GameControllerClose(controller);  // opened at the start already
      } else {
        pads_[id].controller = controller;
      }
      return {};
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto pad = pads_.find(e.cdevice.which);
      if (pad == pads_.end()) return {};
      SDL_GameControllerClose(pad->second.controller);
      // Each trigger held as the pad went lets go.
      std::vector<Action> letGo;
      // Without these, a press already reported would never get its release. The dereference
      // relies on PadAction having an action for both triggers, held or let go.
      if (pad->second.leftTrigger) letGo.push_back(*PadAction(PadControl::LeftTrigger, false));
      if (pad->second.rightTrigger) letGo.push_back(*PadAction(PadControl::RightTrigger, false));
      // Erased only after the triggers were read, as this ends the iterator.
      pads_.erase(pad);
      return letGo;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (pads_.count(e.cbutton.which) == 0) return {};
      std::optional<PadControl> control = Control(e.cbutton.button);
      // PadAction may also have no action for a press or a release, which is then dropped like an
      // unknown button.
      std::optional<Action> action =
          control ? PadAction(*control, e.type == SDL_CONTROLLERBUTTONDOWN) : std::nullopt;
      if (!action) return {};
      return {*action};
    }
    case SDL_CONTROLLERAXISMOTION: {
      auto pad = pads_.find(e.caxis.which);
      if (pad == pads_.end()) return {};
      bool left = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
      if (!left && e.caxis.axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT) return {};
      // A reference, so that storing the new state below updates the pad's own entry.
      bool& held = left ? pad->second.leftTrigger : pad->second.rightTrigger;
      // Brings a trigger's 0 to 32767 to 0 to 1, so 16384 is about 0.5; the previous state goes in
      // with it.
      bool now = TriggerHeld(held, e.caxis.value / 32767.0);
      // An axis reports many positions during one pull; only a change between held and let go
      // becomes an action.
      if (now == held) return {};
      held = now;
      return {*PadAction(left ? PadControl::LeftTrigger : PadControl::RightTrigger, now)};
    }
    default: return {};
  }
}

}  // namespace host
