// The player's rules on their own: every front end carries out what this
// table says, so a rule broken here is broken in the window, the terminal
// and the page at once.
#include <gtest/gtest.h>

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

constexpr uint16_t Enter = 0x1c0d, RightArrow = 0x4d00, Home = 0x4700, LetterP = 0x1970;

struct Case {
  const char* what;
  Phase phase;
  bool paused;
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
    RunState state{c.phase, c.paused, c.breaks};
    EXPECT_EQ(React(state, c.action).kind, c.expected) << c.what;
  }
}

TEST(PlayerControls, APausedMoveKeyMakesItsMoveAndAKeyGoesAsItCame) {
  RunState paused{Phase::Show, true, 0};
  Reaction home = React(paused, {A::ShowKey, Home});
  ASSERT_EQ(home.kind, R::Move);
  EXPECT_EQ(home.move.kind, SeekMove::Kind::First);
  Reaction key = React(RunState{}, {A::ShowKey, Enter});
  EXPECT_EQ(key.word, Enter);
  Reaction seek = React(RunState{}, {A::Move, 0, {SeekMove::Kind::By, 70}});
  EXPECT_EQ(seek.move.images, 70);
}

TEST(PlayerControls, TheFirstBreakIsSaidUrgentlyInTheFrontEndsOwnWords) {
  PlayerControls terminal("Ctrl+C");
  Reaction first = terminal.Take({A::Break});
  EXPECT_EQ(first.kind, R::RequestBreak);
  EXPECT_TRUE(first.urgent);
  EXPECT_EQ(first.notice, "break: the program ends at its next key or line; Ctrl+C again ends it now");
  Reaction second = terminal.Take({A::Break});
  EXPECT_EQ(second.kind, R::SwitchOff);
  EXPECT_TRUE(second.notice.empty());
}

TEST(PlayerControls, TheStateFollowsWhatWasCarriedOut) {
  PlayerControls window("Ctrl+Break");
  EXPECT_EQ(window.Take({A::Pause}).kind, R::TogglePause);
  EXPECT_TRUE(window.Paused());
  EXPECT_EQ(window.Take({A::ShowKey, Enter}).kind, R::Ignore) << "paused";
  EXPECT_EQ(window.Take({A::Pause}).kind, R::TogglePause);
  EXPECT_FALSE(window.Paused());
  EXPECT_EQ(window.Take({A::ShowKey, Enter}).kind, R::GiveKey);
  window.SetPhase(Phase::Closing);
  EXPECT_EQ(window.Take({A::ShowKey, Enter}).kind, R::Leave);
}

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
  EXPECT_EQ(*notices.NextChange(now + std::chrono::seconds(2)), now + std::chrono::seconds(5));
  EXPECT_EQ(notices.Lines(now + std::chrono::seconds(5)), std::vector<std::string>{"recording to show.gif"});
  EXPECT_FALSE(notices.NextChange(now + std::chrono::seconds(5)));
  notices.Stand(host::Notices::Standing::Recording, "");
  EXPECT_TRUE(notices.Lines(now + std::chrono::seconds(5)).empty());
}

}  // namespace
