// Moving a session while it plays: seeks back and forth show the images of
// a straight run from the image sought, the outputs hold the run once, and
// a key given after a seek backwards replaces the keys that came later. A
// break is the run's as a key is.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/record/trace.h"
#include "host/session/seek.h"
#include "host/session/session.h"
#include "tests/virtual_pc_fixture.h"

namespace host {
// A key as the key script writes it, in what a failing check says.
inline void PrintTo(const ScriptedKey& key, std::ostream* out) { *out << key.image << ":" << KeyText(key); }
}  // namespace host

namespace {

using testing_support::TestConfig;

// An image as its number and the CRCs of its screen and DAC.
std::string ImageLine(const vpc::Machine& machine, uint32_t image) {
  return std::to_string(image) + " " + std::to_string(host::ScreenCrc(machine)) + " " +
         std::to_string(host::DacCrc(machine));
}

// An output that keeps what a trace would hold: the seedings, the images
// and the end.
struct LogOutput : host::RunOutput {
  explicit LogOutput(std::vector<std::string>& kept) : log(kept) {}
  bool Open(std::string&) override {
    log.clear();
    return true;
  }
  void OnTimeOfDay(const vpc::ClockTime& t) override {
    log.push_back("seed " + std::to_string(t.seconds) + "." + std::to_string(t.hundredths));
  }
  void OnImage(vpc::Machine& machine, uint32_t image) override { log.push_back(ImageLine(machine, image)); }
  bool Finish(const vpc::Machine& machine, int exitCode, std::string&) override {
    log.push_back(host::EndRecords(machine, exitCode));
    return true;
  }
  std::vector<std::string>& log;
};

// What the front end of a test does, in turn: at an image, a seek, a key
// or a break.
struct Step {
  uint32_t at;
  uint32_t seek = 0;       // the image sought, or
  uint16_t key = 0;        // the key given, or
  bool ctrlBreak = false;  // Ctrl-Break, given to the machine as the front ends do
};

// The front end of a test: it notes every image it is shown and takes its
// steps one after another, each when its image comes.
struct ScriptedFront : vpc::MachineObserver {
  ScriptedFront(host::Session& s, std::vector<Step> todo) : session(s), steps(std::move(todo)) {}
  void OnImage(vpc::Machine& machine, uint32_t image) override {
    seen.push_back(ImageLine(machine, image));
    if (next == steps.size() || steps[next].at != image) return;
    const Step& step = steps[next++];
    if (step.key != 0) {
      EXPECT_TRUE(session.GiveKey(step.key));
    }
    if (step.ctrlBreak) machine.RequestBreak();
    if (step.seek != 0) session.Seek(step.seek);
  }
  host::Session& session;
  std::vector<Step> steps;
  size_t next = 0;
  std::vector<std::string> seen;
};

struct Played {
  int exitCode = -1;
  std::vector<std::string> seen;    // by the front end
  std::vector<std::string> output;  // by the output
  host::Replay replay;
};

Played Play(std::vector<host::ScriptedKey> keys, std::vector<Step> steps = {}) {
  Played played;
  host::Session session(TestConfig(), std::move(keys));
  session.MakeOutputsWith([&](std::string&) {
    host::Session::Outputs outputs;
    outputs.push_back(std::make_unique<LogOutput>(played.output));
    return std::optional(std::move(outputs));
  });
  ScriptedFront front(session, std::move(steps));
  session.AddObserver(front);
  std::string error;
  EXPECT_TRUE(session.Prepare(error)) << error;
  played.exitCode = session.Run(error).value_or(-1);
  EXPECT_EQ(error, "");
  EXPECT_EQ(front.next, front.steps.size()) << "every step was taken";
  played.seen = front.seen;
  played.replay = session.CurrentReplay();
  return played;
}

// Images first to last (1-based, inclusive) of a straight run.
std::vector<std::string> Images(const std::vector<std::string>& seen, uint32_t first, uint32_t last) {
  return {seen.begin() + first - 1, seen.begin() + last};
}

constexpr uint16_t Enter = 0x1C0D, Escape = 0x011B;

TEST(SessionSeek, ASeekShowsTheImagesOfAStraightRunFromTheImageSought) {
  struct Case {
    const char* name;
    std::vector<host::ScriptedKey> keys;
    uint32_t at, target;
    uint32_t lands;  // where the front end is shown next; 0: the target
  };
  const std::vector<Case> cases = {
      {"back to the first image", {}, 500, 1, 0},
      {"back one image", {}, 800, 799, 0},
      {"back one second after a key", {{350, Enter}}, 600, 530, 0},
      {"back to before a key, which comes again", {{350, Enter}}, 600, 300, 0},
      {"forward one second", {}, 100, 170, 0},
      {"to the last image", {}, 100, host::LastImage, 1268},
      {"past the end: the last image", {}, 1200, 1300, 1268},
      {"a step on from the last image: it again", {}, 1268, 1269, 1268},
      {"to the last image of a run that a key shortened", {{350, Enter}}, 100, host::LastImage, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Played straight = Play(c.keys);
    ASSERT_EQ(straight.exitCode, 0);
    auto last = static_cast<uint32_t>(straight.seen.size());
    uint32_t lands = c.lands != 0 ? c.lands : c.target == host::LastImage ? last : c.target;
    Played moved = Play(c.keys, {{c.at, c.target}});
    EXPECT_EQ(moved.exitCode, 0);
    std::vector<std::string> expected = Images(straight.seen, 1, c.at);
    std::vector<std::string> after = Images(straight.seen, lands, last);
    expected.insert(expected.end(), after.begin(), after.end());
    EXPECT_EQ(moved.seen, expected);
    EXPECT_EQ(moved.output, straight.output) << "the outputs hold the straight run, each moment once";
    EXPECT_EQ(moved.replay.keys.size(), c.keys.size()) << "a seek alone changes no key";
  }
}

// A seek to the end finds the last image in the one run that reaches the
// end, and shows it as a straight run showed it (its screen and DAC from
// before the program's last steps after it); what the front end does there
// is the run's as at any image.
TEST(SessionSeek, TheLastImageFoundByASeekIsTheStraightRunsAndMovesOnFromThere) {
  struct Case {
    const char* name;
    Step there;                            // taken at the last image
    std::vector<uint32_t> shownAfterward;  // the images the front end is shown next
    std::vector<host::ScriptedKey> run;    // the run as it stands in the end
  };
  const uint32_t last = 1268;
  const std::vector<Case> cases = {
      {"paused there, then played on", {0}, {}, {}},
      {"back one second from there", {last, 1200}, {1200, last}, {}},
      {"a step on from there comes back to it", {last, last + 1}, {last}, {}},
      {"a break there ends the closing text", {last, 0, 0, true}, {}, {host::ScriptedBreak(last)}},
      {"a key there is the run's", {last, 0, Enter}, {}, {{last, Enter}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Played straight = Play(c.run);
    ASSERT_EQ(straight.seen.size(), last);
    std::vector<Step> steps = {{100, host::LastImage}};
    if (c.there.at != 0) steps.push_back(c.there);
    Played moved = Play({}, steps);
    std::vector<std::string> expected = Images(straight.seen, 1, 100);
    expected.push_back(straight.seen.back());
    if (!c.shownAfterward.empty()) {
      std::vector<std::string> after =
          Images(straight.seen, c.shownAfterward.front(), c.shownAfterward.back());
      expected.insert(expected.end(), after.begin(), after.end());
    }
    EXPECT_EQ(moved.seen, expected);
    EXPECT_EQ(moved.exitCode, straight.exitCode);
    EXPECT_EQ(moved.replay.keys, c.run);
    EXPECT_EQ(moved.output, straight.output) << "the outputs hold the run as it stands, each moment once";
  }
  EXPECT_NE(Play({host::ScriptedBreak(last)}).exitCode, Play({}).exitCode) << "a break there matters";
}

TEST(SessionSeek, AKeyGivenAfterASeekBackwardsReplacesTheKeysThatCameLater) {
  // Two keys end two wipes; back at image 100, Escape at 150 takes their place.
  const std::vector<host::ScriptedKey> keys = {{200, Enter}, {400, Enter}};
  Played moved = Play(keys, {{450, 100}, {150, 0, Escape}});
  ASSERT_EQ(moved.exitCode, 0);
  ASSERT_EQ(moved.replay.keys.size(), 1u);
  EXPECT_EQ(moved.replay.keys[0].image, 150u);
  EXPECT_EQ(moved.replay.keys[0].word, Escape);
  Played straight = Play(moved.replay.keys);
  EXPECT_NE(straight.output, Play(keys).output) << "the key changed the run";
  EXPECT_EQ(moved.output, straight.output) << "the outputs were made again for the run as it stands";
  std::vector<std::string> afterSeek(moved.seen.begin() + 450, moved.seen.end());
  EXPECT_EQ(afterSeek, Images(straight.seen, 100, static_cast<uint32_t>(straight.seen.size())));
}

TEST(SessionSeek, AKeyGivenWhereNoRunHadBeenKeepsTheScriptedKeysAfterIt) {
  Played given = Play({{400, Enter}}, {{100, 0, Escape}});
  ASSERT_EQ(given.exitCode, 0);
  ASSERT_EQ(given.replay.keys.size(), 2u);
  EXPECT_EQ(given.replay.keys[0].image, 100u);
  EXPECT_EQ(given.replay.keys[1].image, 400u);
  Played straight = Play(given.replay.keys);
  EXPECT_EQ(given.output, straight.output);
  EXPECT_EQ(given.seen, straight.seen);
}

// A break given is kept in the run at its image, as the BIOS took it, and
// a fresh machine after a seek backwards takes it there again: pending at
// the image sought when it came before it, coming again when after.
TEST(SessionSeek, ABreakGivenIsTheRunsAndASeekBackwardsKeepsIt) {
  struct Case {
    const char* name;
    uint32_t at;              // where the break is given
    uint32_t seekAt, target;  // and then a seek; 0: none
  };
  const Case cases[] = {
      {"in a wipe, which ends the run at once", 50, 0, 0},
      {"in the fade, then back to after it: pending there again", 1100, 1200, 1150},
      {"in the fade, then back to before it: it comes again", 1100, 1200, 1050},
  };
  const Played keyless = Play({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Step> steps = {{c.at, 0, 0, true}};
    if (c.seekAt != 0) steps.push_back({c.seekAt, c.target});
    Played moved = Play({}, steps);
    EXPECT_EQ(moved.replay.keys, std::vector<host::ScriptedKey>{host::ScriptedBreak(c.at)});
    Played straight = Play(moved.replay.keys);
    EXPECT_EQ(straight.exitCode, 255);
    EXPECT_EQ(moved.exitCode, 255);
    EXPECT_NE(straight.output, keyless.output);
    EXPECT_EQ(moved.output, straight.output) << "the outputs hold the run with the break, once";
    auto last = static_cast<uint32_t>(straight.seen.size());
    std::vector<std::string> expected = straight.seen;
    if (c.seekAt != 0) {
      expected = Images(straight.seen, 1, c.seekAt);
      std::vector<std::string> after = Images(straight.seen, c.target, last);
      expected.insert(expected.end(), after.begin(), after.end());
    }
    EXPECT_EQ(moved.seen, expected);
  }
}

TEST(SessionSeek, ABreakGivenAfterASeekBackwardsReplacesTheKeysThatCameLater) {
  Played moved = Play({{400, Enter}}, {{600, 300}, {350, 0, 0, true}});
  EXPECT_EQ(moved.exitCode, 255);
  EXPECT_EQ(moved.replay.keys, std::vector<host::ScriptedKey>{host::ScriptedBreak(350)});
  EXPECT_EQ(moved.output, Play(moved.replay.keys).output)
      << "the outputs were made again for the run as it stands";
}

}  // namespace
