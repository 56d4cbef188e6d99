// The window's gamepads on SDL's virtual joystick: plugged in and pulled
// out while the window runs, their buttons and triggers the player's
// actions (host/session/player_controls.h holds what each action does).
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

#include "host/window/image_mailbox.h"
#include "host/window/sdl_window.h"
#include "host/window/window_capture.h"
#include "host/window/window_events.h"
#include "host/window/window_gamepad.h"

namespace {

using host::Action;
using A = Action::Kind;

class VirtualPad : public ::testing::Test {
 protected:
  // Attaches a pad with a standard pad's axes and buttons; its index.
  int Attach() {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    return index;
  }

  // The actions of the events that came since.
  std::vector<Action> Pump() {
    std::vector<Action> actions;
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      for (const Action& action : pads.Translate(e)) actions.push_back(action);
    }
    return actions;
  }

  // The one action a change of the pad makes.
  Action One(const std::function<void()>& change) {
    change();
    std::vector<Action> actions = Pump();
    EXPECT_EQ(actions.size(), 1u);
    return actions.empty() ? Action{A::Close} : actions.front();
  }

  host::WindowGamepads pads;
};

TEST_F(VirtualPad, APadPluggedInMakesItsActionsAndPulledOutLetsGoOfItsTrigger) {
  int index = Attach();
  ASSERT_GE(index, 0);
  EXPECT_TRUE(Pump().empty());
  ASSERT_EQ(pads.Open(), 1u) << "opened as it was plugged in";
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  auto button = [&](SDL_GameControllerButton b, bool down) {
    return [=] { SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0); };
  };
  // A trigger's travel, 0 to 32767, on the virtual stick's axis, whose
  // whole range the pad's trigger spans.
  auto axis = [&](SDL_GameControllerAxis a, int travel) {
    return [=] { SDL_JoystickSetVirtualAxis(stick, a, static_cast<int16_t>(travel * 2 - 32767)); };
  };

  Action key = One(button(SDL_CONTROLLER_BUTTON_A, true));
  EXPECT_EQ(key.kind, A::ShowKey);
  EXPECT_EQ(key.word, host::PadShowKey);
  button(SDL_CONTROLLER_BUTTON_A, false)();
  EXPECT_TRUE(Pump().empty()) << "a button let go makes nothing";
  EXPECT_EQ(One(button(SDL_CONTROLLER_BUTTON_START, true)).kind, A::Pause);
  button(SDL_CONTROLLER_BUTTON_START, false)();
  Pump();
  Action back = One(button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true));
  EXPECT_EQ(back.kind, A::Step);
  EXPECT_EQ(back.move.images, -1);
  Action on = One(button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true));
  EXPECT_EQ(on.kind, A::Step);
  EXPECT_EQ(on.move.images, 1);
  EXPECT_EQ(One(button(SDL_CONTROLLER_BUTTON_DPAD_UP, true)).speed, 1);
  EXPECT_TRUE((button(SDL_CONTROLLER_BUTTON_B, true)(), Pump()).empty()) << "B is nothing of the player's";

  Action rewind = One(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767));
  EXPECT_EQ(rewind.kind, A::Rewind);
  EXPECT_TRUE(rewind.held);
  axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 12000)();  // some 37 %: still held
  EXPECT_TRUE(Pump().empty());
  Action letGo = One(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 3000));
  EXPECT_EQ(letGo.kind, A::Rewind);
  EXPECT_FALSE(letGo.held);
  Action fast = One(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000));
  EXPECT_EQ(fast.kind, A::FastForward);
  EXPECT_TRUE(fast.held);

  EXPECT_EQ(One(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767)).kind, A::Rewind);

  // Pulled out with both triggers held: the rewind and fast forward are
  // both let go.
  SDL_JoystickClose(stick);
  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
  std::vector<Action> gone = Pump();
  EXPECT_EQ(pads.Open(), 0u);
  bool letGoOfFast = false, letGoOfRewind = false;
  for (const Action& action : gone) {
    letGoOfFast |= action.kind == A::FastForward && !action.held;
    letGoOfRewind |= action.kind == A::Rewind && !action.held;
  }
  EXPECT_TRUE(letGoOfFast);
  EXPECT_TRUE(letGoOfRewind);

  // Plugged in again, it plays again.
  index = Attach();
  Pump();
  ASSERT_EQ(pads.Open(), 1u);
  stick = SDL_JoystickOpen(index);
  EXPECT_EQ(One(button(SDL_CONTROLLER_BUTTON_START, true)).kind, A::Pause);
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
  Pump();
}

// The window's events with a pad plugged in, on SDL's dummy video driver:
// what the pad does reaches the show's mailbox as the keys' actions do,
// through the player's controls (the pause, the rewind, the speed).
TEST(WindowEventsWithAPad, APadsControlsPauseRewindAndSetTheSpeedOfTheShow) {
  // For this test only: the loaders that other tests start inherit none of it.
  struct DummyVideo {
    DummyVideo() { ::setenv("SDL_VIDEODRIVER", "dummy", 1); }
    ~DummyVideo() { ::unsetenv("SDL_VIDEODRIVER"); }
  } dummy;
  host::Options options;
  host::SdlWindow window;
  std::string error;
  ASSERT_TRUE(window.Open(options, error)) << error;
  host::ImageMailbox mailbox;
  vpc::Machine machine(vpc::MachineConfig{vpc::ClockTime{12, 34, 56, 78}, 544});
  host::WindowCapture capture(window, options, machine);
  // The dummy driver's window never has the focus, without which SDL
  // keeps a pad's events from a window.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  host::WindowEvents events(window, mailbox, capture, [](host::Picture&) {});
  auto handle = [&] { events.WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(20)); };

  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  handle();
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  auto set = [&](SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(stick, button, down ? 1 : 0);
    handle();
  };
  auto trigger = [&](SDL_GameControllerAxis axis, int travel) {
    SDL_JoystickSetVirtualAxis(stick, axis, static_cast<int16_t>(travel * 2 - 32767));
    handle();
  };

  set(SDL_CONTROLLER_BUTTON_START, true);
  set(SDL_CONTROLLER_BUTTON_START, false);
  EXPECT_TRUE(mailbox.Paused()) << "Start pauses";
  trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  EXPECT_FALSE(mailbox.Paused()) << "rewinding, the show is not paused";
  trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
  EXPECT_TRUE(mailbox.Paused()) << "let go, it is paused where it came to";
  set(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  set(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  EXPECT_EQ(mailbox.Speed(), 1) << "2x";
  trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  EXPECT_EQ(mailbox.Speed(), 2) << "fast forward held: 4x";
  trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  EXPECT_EQ(mailbox.Speed(), 1) << "let go: 2x again";
  set(SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_FALSE(mailbox.Paused()) << "Start plays on";
  EXPECT_FALSE(events.Closed());
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
  handle();
}

}  // namespace
