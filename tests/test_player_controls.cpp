// The player's rules on their own: every front end carries out what this
// table says, so a rule broken here is broken in the window, the terminal
// and the page at once.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "host/cli/key_help.h"
#include "host/session/notices.h"
#include "host/session/player_controls.h"

namespace {

using host::Action;
using host::PlayerControls;
using host::React;
using host::Reaction;
using host::RunState;
using host::SeekMove;
using Phase = RunState::Phase;
using A = Action::Kind;
using R = Reaction::Kind;

// Each word holds a scan code in its high byte and the character in its low byte, as the PC BIOS
// hands keys over: Enter is 0x1c with 0x0d. The arrow and Home have no character, so their low
// byte is 0.
constexpr uint16_t Enter = 0x1c0d, RightArrow = 0x4d00, Home = 0x4700, LetterP = 0x1970;

// One row of the rule table: a state of the run, an action taken in it and the kind of reaction
// expected. Only the kind is compared here; what a reaction carries, such as its word, move or
// notice, has tests of its own below.
struct Case {
  const char* what;
  Phase phase;
  bool paused;
  // Breaks already taken before this action. During the show 0 makes a break a request to the
  // program, and 1 makes the next break switch the run off.
  int breaks;
  Action action;
  R expected;
};

TEST(PlayerControls, EachActionInEachStateOfTheRun) {
  const Case cases[] = {
      {"a key while playing goes to the show", Phase::Show, false, 0, {A::ShowKey, Enter}, R::GiveKey},
      {"a key with a break pending still goes to the show",
       Phase::Show,
       false,
       1,
       {A::ShowKey, LetterP},
       R::GiveKey},
      {"a paused show takes no key", Phase::Show, true, 0, {A::ShowKey, Enter}, R::Ignore},
      {"a paused show moves on a move key", Phase::Show, true, 0, {A::ShowKey, RightArrow}, R::Move},
      {"a move key while playing is the show's", Phase::Show, false, 0, {A::ShowKey, RightArrow}, R::GiveKey},
      {"the first break is the program's", Phase::Show, false, 0, {A::Break}, R::RequestBreak},
      {"the first break while paused too", Phase::Show, true, 0, {A::Break}, R::RequestBreak},
      {"a second break ends the run", Phase::Show, false, 1, {A::Break}, R::SwitchOff},
      {"pause while playing", Phase::Show, false, 0, {A::Pause}, R::TogglePause},
      {"pause while paused plays on", Phase::Show, true, 0, {A::Pause}, R::TogglePause},
      {"a timeline's seek while playing",
       Phase::Show,
       false,
       0,
       {A::Move, 0, {SeekMove::Kind::First, 0}},
       R::Move},
      {"a view key never reaches the show", Phase::Show, false, 0, {A::View}, R::ChangeView},
      {"a capture key never reaches the show", Phase::Show, true, 0, {A::Capture}, R::Capture},
      {"closing ends the run at once", Phase::Show, false, 0, {A::Close}, R::SwitchOff},
      {"a key at the closing screen leaves it", Phase::Closing, false, 0, {A::ShowKey, Enter}, R::Leave},
      {"a break at the closing screen leaves it", Phase::Closing, false, 1, {A::Break}, R::Leave},
      {"the pause does nothing after the show", Phase::Closing, false, 0, {A::Pause}, R::Ignore},
      {"nor a move", Phase::Closing, false, 0, {A::Move, 0, {SeekMove::Kind::By, -1}}, R::Ignore},
      {"a view key still changes the closing view", Phase::Closing, false, 0, {A::View}, R::ChangeView},
      {"a held image is not left by a key", Phase::Held, false, 0, {A::ShowKey, Enter}, R::Ignore},
      {"a break leaves a held image", Phase::Held, false, 0, {A::Break}, R::Leave},
      {"closing leaves a held image", Phase::Held, false, 0, {A::Close}, R::Leave},
      {"a held image can still be saved", Phase::Held, false, 0, {A::Capture}, R::Capture},
  };
  for (const Case& c : cases) {
    // Built afresh for each row and handed to React directly, so no row depends on the one before
    // it and the rows may stand in any order.
    RunState state{c.phase, c.paused, c.breaks};
    EXPECT_EQ(React(state, c.action).kind, c.expected) << c.what;
  }
}

// Checks what the reactions carry besides their kind: a paused Home key must turn into a seek to
// the first image, while a key for the show and a timeline's seek must pass through with their
// word and their count of images unchanged.
TEST(PlayerControls, APausedMoveKeyMakesItsMoveAndAKeyGoesAsItCame) {
  RunState paused{Phase::Show, true, 0};
  Reaction home = React(paused, {A::ShowKey, Home});
  ASSERT_EQ(home.kind, R::Move);
  EXPECT_EQ(home.move.kind, SeekMove::Kind::First);
  Reaction key = React(RunState{}, {A::ShowKey, Enter});
  EXPECT_EQ(key.word, Enter);
  // The 0 fills the action's key word, which a move does not use; the braces after it are the move
  // itself, 70 images onward.
  Reaction seek = React(RunState{}, {A::Move, 0, {SeekMove::Kind::By, 70}});
  EXPECT_EQ(seek.move.images, 70);
}

// The name given to the constructor is the one the notice repeats, so a terminal says "Ctrl+C
// again" where another front end would say its own key.
TEST(PlayerControls, TheFirstBreakIsSaidUrgentlyInTheFrontEndsOwnWords) {
  PlayerControls terminal("Ctrl+C");
  Reaction first = terminal.Take({A::Break});
  EXPECT_EQ(first.kind, R::RequestBreak);
  EXPECT_TRUE(first.urgent);
  EXPECT_EQ(first.notice, "break: the program ends at its next key or line; Ctrl+C again ends it now");
  // The same action gives another result because Take has counted the first break. The run is
  // ending now, so nothing is left to announce.
  Reaction second = terminal.Take({A::Break});
  EXPECT_EQ(second.kind, R::SwitchOff);
  EXPECT_TRUE(second.notice.empty());
}

// Unlike React, which is given a state, Take works on the state the controls keep and updates it.
// The order of the calls below therefore matters: the same Enter is ignored, given to the show or
// leaves, depending on what came before it.
TEST(PlayerControls, TheStateFollowsWhatWasCarriedOut) {
  PlayerControls window("Ctrl+Break");
  EXPECT_EQ(window.Take({A::Pause}).kind, R::TogglePause);
  EXPECT_TRUE(window.Paused());
  EXPECT_EQ(window.Take({A::ShowKey, Enter}).kind, R::Ignore) << "paused";
  EXPECT_EQ(window.Take({A::Pause}).kind, R::TogglePause);
  EXPECT_FALSE(window.Paused());
  EXPECT_EQ(window.Take({A::ShowKey, Enter}).kind, R::GiveKey);
  // The phase is told to the controls from outside; no action in this test moves the run from the
  // show to its closing screen.
  window.SetPhase(Phase::Closing);
  EXPECT_EQ(window.Take({A::ShowKey, Enter}).kind, R::Leave);
}

// For the controls that have a release as well as a press: held is true when pressed or repeated,
// false when let go.
Action Held(A kind, bool held) {
  Action action{kind};
  action.held = held;
  return action;
}

// The step is relative, -1 slower and 1 faster, except that 0 means back to normal speed and not
// "no change".
Action SpeedBy(int step) {
  Action action{A::Speed};
  action.speed = step;
  return action;
}

Action StepBy(int32_t images) { return {A::Step, 0, {SeekMove::Kind::By, images}}; }

// The rewind, the speed and a gamepad's steps, playing, paused, rewinding
// and after the show.
TEST(PlayerControls, TheRewindTheSpeedAndTheStepsInEachStateOfTheRun) {
  struct Moment {
    const char* what;
    Phase phase;
    bool paused;
    // No row sets this together with paused: a show going backwards does not count as paused, and
    // becomes so only when the rewind stops.
    bool rewinding;
    Action action;
    R expected;
  };
  // A step shows best how the state decides. Playing, it only pauses the show; paused, it moves by
  // its images; rewinding, it stops the rewind; at a held image it is ignored.
  const Moment cases[] = {
      {"the rewind held while playing", Phase::Show, false, false, Held(A::Rewind, true), R::Rewind},
      {"the rewind held while paused", Phase::Show, true, false, Held(A::Rewind, true), R::Rewind},
      {"its repeat while rewinding", Phase::Show, false, true, Held(A::Rewind, true), R::Ignore},
      {"let go, it pauses", Phase::Show, false, true, Held(A::Rewind, false), R::StopRewind},
      {"let go when not rewinding", Phase::Show, false, false, Held(A::Rewind, false), R::Ignore},
      {"the pause ends a rewind paused", Phase::Show, false, true, {A::Pause}, R::StopRewind},
      {"a step ends a rewind paused", Phase::Show, false, true, StepBy(1), R::StopRewind},
      {"rewinding, the show takes no key", Phase::Show, false, true, {A::ShowKey, Enter}, R::Ignore},
      {"nor a paused move key", Phase::Show, false, true, {A::ShowKey, RightArrow}, R::Ignore},
      {"nor a timeline's seek",
       Phase::Show,
       false,
       true,
       {A::Move, 0, {SeekMove::Kind::First, 0}},
       R::Ignore},
      {"a break while rewinding is the program's", Phase::Show, false, true, {A::Break}, R::RequestBreak},
      {"closing while rewinding ends the run", Phase::Show, false, true, {A::Close}, R::SwitchOff},
      {"a view key while rewinding", Phase::Show, false, true, {A::View}, R::ChangeView},
      {"the speed while rewinding", Phase::Show, false, true, SpeedBy(1), R::SetSpeed},
      {"the speed while playing", Phase::Show, false, false, SpeedBy(-1), R::SetSpeed},
      {"the speed while paused", Phase::Show, true, false, SpeedBy(0), R::SetSpeed},
      {"fast forward held", Phase::Show, false, false, Held(A::FastForward, true), R::SetSpeed},
      {"fast forward let go unheld", Phase::Show, false, false, Held(A::FastForward, false), R::Ignore},
      {"a step while paused moves", Phase::Show, true, false, StepBy(-1), R::Move},
      {"a step while playing pauses first", Phase::Show, false, false, StepBy(1), R::TogglePause},
      {"no rewind after the show", Phase::Closing, false, false, Held(A::Rewind, true), R::Ignore},
      {"no speed after the show", Phase::Closing, false, false, SpeedBy(1), R::Ignore},
      {"no step at a held image", Phase::Held, false, false, StepBy(1), R::Ignore},
      {"the pad's key leaves the closing screen",
       Phase::Closing,
       false,
       false,
       {A::ShowKey, 0x3920},
       R::Leave},
  };
  for (const Moment& c : cases) {
    RunState state{c.phase, c.paused, 0};
    // Set by name because the braces above fill only the phase, the pause and the breaks.
    state.rewinding = c.rewinding;
    EXPECT_EQ(React(state, c.action).kind, c.expected) << c.what;
  }
}

// Runs one set of controls through two rewinds, the first ended by letting go and the second by
// the pause key. Both must end with the show paused, not playing on.
TEST(PlayerControls, TheRewindIsHeldAndLetGoPausesTheShowWhereItCame) {
  PlayerControls page("Ctrl+Break");
  EXPECT_EQ(page.Take(Held(A::Rewind, true)).kind, R::Rewind);
  EXPECT_TRUE(page.Rewinding());
  EXPECT_FALSE(page.Paused());
  EXPECT_EQ(page.Take({A::ShowKey, Enter}).kind, R::Ignore) << "no key reaches a show going backwards";
  EXPECT_EQ(page.Take(Held(A::Rewind, false)).kind, R::StopRewind);
  EXPECT_FALSE(page.Rewinding());
  EXPECT_TRUE(page.Paused()) << "let go, the show is paused";
  EXPECT_EQ(page.Take({A::ShowKey, RightArrow}).kind, R::Move) << "and its moves are the paused show's";
  EXPECT_EQ(page.Take(Held(A::Rewind, true)).kind, R::Rewind) << "rewound again from the pause";
  EXPECT_EQ(page.Take({A::Pause}).kind, R::StopRewind);
  // The pause before this one only stopped the rewind and left the show paused, so it takes a
  // second one to play on.
  EXPECT_EQ(page.Take({A::Pause}).kind, R::TogglePause);
  EXPECT_FALSE(page.Paused()) << "and played on";
}

// ] four times from 1x, = back, [ four times: each said, the limits too;
// fast forward held plays at 4x at least and goes back when let go.
TEST(PlayerControls, TheSpeedHalvesAndDoublesWithinItsLimitsAndEachIsSaid) {
  // Speeds are kept as powers of two: 0 is 1x, 1 is 2x, 3 is 8x and -3 is 1/8. The range is -3 to
  // 3, and a step past either end leaves the value where it is.
  PlayerControls window("Ctrl+Break");
  struct Step {
    Action action;
    int speed;
    const char* said;
  };
  // One running sequence, not separate cases: each row starts from the speed the row before left.
  // Fast forward takes the faster of the chosen speed and 2, so from -3 it plays at 2 and from 3
  // it stays at 3; letting go brings the chosen speed back.
  const Step steps[] = {
      {SpeedBy(1), 1, "speed 2x: fast forward"},
      {SpeedBy(1), 2, "speed 4x: fast forward"},
      {SpeedBy(1), 3, "speed 8x: fast forward"},
      {SpeedBy(1), 3, "speed 8x: fast forward, the fastest"},
      {SpeedBy(0), 0, "speed 1x: the VGA's own"},
      {SpeedBy(-1), -1, "speed 1/2: slow motion"},
      {SpeedBy(-1), -2, "speed 1/4: slow motion"},
      {SpeedBy(-1), -3, "speed 1/8: slow motion"},
      {SpeedBy(-1), -3, "speed 1/8: slow motion, the slowest"},
      {Held(A::FastForward, true), 2, "speed 4x: fast forward"},
      {Held(A::FastForward, false), -3, "speed 1/8: slow motion"},
      {SpeedBy(1), -2, "speed 1/4: slow motion"},
      {SpeedBy(1), -1, "speed 1/2: slow motion"},
      {SpeedBy(0), 0, "speed 1x: the VGA's own"},
      {SpeedBy(1), 1, "speed 2x: fast forward"},
      {SpeedBy(1), 2, "speed 4x: fast forward"},
      {SpeedBy(1), 3, "speed 8x: fast forward"},
      {Held(A::FastForward, true), 3, "speed 8x: fast forward"},
      {Held(A::FastForward, false), 3, "speed 8x: fast forward"},
  };
  for (const Step& step : steps) {
    Reaction r = window.Take(step.action);
    // Stops the test at the first wrong kind, since every later row builds on this one. A step at
    // a limit must still be SetSpeed, or its notice would not be said.
    ASSERT_EQ(r.kind, R::SetSpeed) << step.said;
    EXPECT_EQ(r.speed, step.speed) << step.said;
    EXPECT_EQ(window.Speed(), step.speed) << step.said;
    EXPECT_EQ(r.notice, step.said);
    EXPECT_FALSE(r.urgent) << "a speed's notice passes";
  }
  // The table ends at speed 3, so holding fast forward stays at 3 and the slower step makes it 2.
  // That choice ends the hold, so the release has nothing to bring back and 2 remains.
  window.Take(Held(A::FastForward, true));
  window.Take(SpeedBy(-1));
  EXPECT_EQ(window.Take(Held(A::FastForward, false)).kind, R::Ignore)
      << "a speed chosen while fast forward was held is the one kept";
  EXPECT_EQ(window.Speed(), 2);
}

TEST(PlayerControls, ThePlayersKeysAndAGamepadsControlsAreTheirActions) {
  struct KeyCase {
    uint16_t word;
    bool pressed;
    // Empty when the key is not one of the player's own, or when its release means nothing, as for
    // the speed keys. Only the rewind key acts on both press and release.
    std::optional<A> kind;
    int speed;
    bool held;
  };
  const KeyCase keys[] = {
      {0x0E08, true, A::Rewind, 0, true},    // Backspace
      {0x0E08, false, A::Rewind, 0, false},  // let go
      {0x1A5B, true, A::Speed, -1, true},    // [
      {0x1B5D, true, A::Speed, 1, true},     // ]
      {0x0D3D, true, A::Speed, 0, true},     // =
      {0x1B5D, false, std::nullopt, 0, true},
      {0x1A7B, true, std::nullopt, 0, true},  // {, Shift+[: the show's
      {Enter, true, std::nullopt, 0, true},
      {RightArrow, true, std::nullopt, 0, true},
  };
  for (const KeyCase& c : keys) {
    std::optional<Action> action = host::PlayerKeyAction(c.word, c.pressed);
    // Ends the test if just one of the two is empty, so that both can be read after the check
    // below. Rows without an action have their speed and held values left uncompared.
    ASSERT_EQ(action.has_value(), c.kind.has_value()) << std::hex << c.word;
    if (!action) continue;
    EXPECT_EQ(action->kind, *c.kind) << std::hex << c.word;
    EXPECT_EQ(action->speed, c.speed) << std::hex << c.word;
    EXPECT_EQ(action->held, c.held) << std::hex << c.word;
  }

  using P = host::PadControl;
  struct PadCase {
    P control;
    bool pressed;
    std::optional<A> kind;
  };
  // Buttons act on the press alone, while the triggers also give an action on release, because
  // rewind and fast forward last as long as they are held.
  const PadCase pads[] = {
      {P::South, true, A::ShowKey},
      {P::South, false, std::nullopt},
      {P::Start, true, A::Pause},
      {P::Start, false, std::nullopt},
      {P::LeftShoulder, true, A::Step},
      {P::RightShoulder, true, A::Step},
      {P::Left, true, A::Step},
      {P::Right, true, A::Step},
      {P::Up, true, A::Speed},
      {P::Down, true, A::Speed},
      {P::LeftTrigger, true, A::Rewind},
      {P::LeftTrigger, false, A::Rewind},
      {P::RightTrigger, true, A::FastForward},
      {P::RightTrigger, false, A::FastForward},
  };
  for (const PadCase& c : pads) {
    std::optional<Action> action = host::PadAction(c.control, c.pressed);
    ASSERT_EQ(action.has_value(), c.kind.has_value()) << static_cast<int>(c.control);
    if (!action) continue;
    EXPECT_EQ(action->kind, *c.kind) << static_cast<int>(c.control);
  }
  // These results are read without a check for empty: the table above has each of these controls
  // with the same pressed value, and a missing action there would have ended the test.
  EXPECT_EQ(host::PadAction(P::South, true)->word, host::PadShowKey);
  EXPECT_EQ(host::PadAction(P::LeftShoulder, true)->move.images, -1);
  EXPECT_EQ(host::PadAction(P::RightShoulder, true)->move.images, 1);
  EXPECT_EQ(host::PadAction(P::Up, true)->speed, 1);
  EXPECT_EQ(host::PadAction(P::Down, true)->speed, -1);
  EXPECT_FALSE(host::PadAction(P::LeftTrigger, false)->held);
}

// Each front end's keys in --help name the player's own keys, and the
// keys they name are those the controls take as the player's.
TEST(PlayerControls, EveryFrontEndsKeysNameThePlayersOwnKeys) {
  const std::map<std::string, uint16_t> words = {{"Backspace", host::RewindKey},
                                                 {"[", host::SlowerKey},
                                                 {"]", host::FasterKey},
                                                 {"=", host::NormalSpeedKey}};
  for (uint16_t word : {host::RewindKey, host::SlowerKey, host::FasterKey, host::NormalSpeedKey}) {
    EXPECT_TRUE(host::PlayerKeyAction(word)) << std::hex << word;
  }
  for (const host::KeySection& section : host::KeySections()) {
    // A set, so that a key named in several rows of a section counts once and the size below is
    // the number of different player's keys found.
    std::set<std::string> named;
    for (const host::KeyRow& row : section.rows) {
      std::stringstream keys(row.keys);
      // Splits a row's keys at the commas and skips the blanks before each name, so "[, ]" gives
      // "[" and "]". A name must then match in full; one with further words after it would not be
      // counted.
      for (std::string key; std::getline(keys >> std::ws, key, ',');) {
        if (words.count(key) != 0) named.insert(key);
      }
    }
    EXPECT_EQ(named.size(), words.size()) << section.title;
  }
}

// The first argument is whether the trigger was held before. Between the two limits that state is
// kept, so 0.3 gives true after true and false after false, and a trigger resting near one limit
// does not flicker.
TEST(PlayerControls, ATriggerIsPressedPastHalfWayAndLetGoUnderAQuarter) {
  EXPECT_FALSE(host::TriggerHeld(false, 0.5));
  EXPECT_TRUE(host::TriggerHeld(false, 0.51));
  EXPECT_TRUE(host::TriggerHeld(true, 0.3)) << "resting between the two, it stays held";
  EXPECT_FALSE(host::TriggerHeld(false, 0.3));
  EXPECT_FALSE(host::TriggerHeld(true, 0.2));
}

// A terminal's key held down: held as long as its repeats come, let go
// when they stop; before the first repeat the keyboard waits longer.
TEST(PlayerControls, AKeyHeldInATerminalIsHeldWhileItsRepeatsCome) {
  using host::RepeatedHold;
  using std::chrono::milliseconds;
  // Every time is handed in, so the test waits for nothing. All the moments below are milliseconds
  // counted from t0.
  const RepeatedHold::Clock::time_point t0 = RepeatedHold::Clock::time_point{} + std::chrono::hours(1);
  RepeatedHold hold;
  EXPECT_FALSE(hold.Held(t0)) << "never pressed";
  hold.Came(t0);
  EXPECT_TRUE(hold.Held(t0 + milliseconds(660))) << "waiting for the first repeat";
  EXPECT_FALSE(hold.Held(t0 + milliseconds(701))) << "a single press";
  hold.Came(t0 + milliseconds(2000));
  // Comes 500 ms after the press, within the long first wait, and so counts as a repeat. From here
  // on the shorter wait applies: after the last repeat at 2533 the key is still held 117 ms later
  // and let go 167 ms later.
  hold.Came(t0 + milliseconds(2500));  // the first repeat
  hold.Came(t0 + milliseconds(2533));
  EXPECT_TRUE(hold.Held(t0 + milliseconds(2650)));
  EXPECT_FALSE(hold.Held(t0 + milliseconds(2700))) << "the repeats stopped: let go";
  // More than two seconds after the last repeat, so this is a new press and gets the long wait
  // again: 600 ms later it is still held.
  hold.Came(t0 + milliseconds(5000));
  EXPECT_TRUE(hold.Held(t0 + milliseconds(5600))) << "a fresh press waits for its first repeat again";
  // Ends the hold at once, without waiting for the repeats to stop; 1 ms after the press the key
  // would otherwise still count as held.
  hold.LetGo();
  EXPECT_FALSE(hold.Held(t0 + milliseconds(5001)));
}

// The notices are added as recording, passing, break, yet listed as break, passing, recording: the
// order follows their kind and not their arrival.
TEST(Notices, APendingBreakComesBeforeAnyOtherAndWaitsBehindNone) {
  host::Notices notices;
  auto now = host::Notices::Clock::time_point{} + std::chrono::hours(1);
  notices.Stand(host::Notices::Standing::Recording, "recording to show.mp4");
  notices.Pass("Scaling: integer", now);
  notices.Stand(host::Notices::Standing::Break, "break: pending");
  EXPECT_EQ(notices.Lines(now),
            (std::vector<std::string>{"break: pending", "Scaling: integer", "recording to show.mp4"}));
  EXPECT_EQ(notices.First(now), "break: pending");
}

TEST(Notices, APassingNoticeGoesAfterItsTimeAndTheStandingOneStays) {
  host::Notices notices;
  auto now = host::Notices::Clock::time_point{} + std::chrono::hours(1);
  notices.Stand(host::Notices::Standing::Recording, "recording to show.gif");
  notices.Pass("screenshot saved as a.png", now);
  notices.Pass("screenshot saved as b.png", now + std::chrono::seconds(1));
  EXPECT_EQ(notices.First(now + std::chrono::seconds(2)), "screenshot saved as b.png") << "the newest first";
  ASSERT_TRUE(notices.NextChange(now + std::chrono::seconds(2)));
  // The second notice, passed at 1 s, ends at 5 s and so lasts four seconds. The first one's time
  // brings no earlier change.
  EXPECT_EQ(*notices.NextChange(now + std::chrono::seconds(2)), now + std::chrono::seconds(5));
  // At the very moment of its end a passing notice is already gone.
  EXPECT_EQ(notices.Lines(now + std::chrono::seconds(5)), std::vector<std::string>{"recording to show.gif"});
  // A standing notice has no end of its own, so with only that one left there is no next change to
  // wait for.
  EXPECT_FALSE(notices.NextChange(now + std::chrono::seconds(5)));
  notices.Stand(host::Notices::Standing::Recording, "");
  EXPECT_TRUE(notices.Lines(now + std::chrono::seconds(5)).empty());
}

}  // namespace
