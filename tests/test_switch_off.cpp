// Switching the virtual PC off: the program's run ends at its next port
// access or service call, and a session completes only the outputs that
// keep such a run.
#include <gtest/gtest.h>

#include <thread>

#include "host/session/session.h"
#include "tests/virtual_pc_fixture.h"

namespace {

using testing_support::TestConfig;

// Switches the machine off as image n is taken.
struct SwitchOffAt : vpc::MachineObserver {
  explicit SwitchOffAt(uint32_t n) : at(n) {}
  void OnImage(vpc::Machine& machine, uint32_t image) override {
    last = image;
    if (image == at) machine.SwitchOff();
  }
  uint32_t at;
  uint32_t last = 0;
};

TEST(SwitchOff, EndsTheRunBeforeTheNextImage) {
  vpc::Machine machine(TestConfig());
  SwitchOffAt observer(10);
  machine.AddObserver(&observer);
  EXPECT_EQ(vpc::RunProgram(machine), vpc::Machine::SwitchedOffExitCode);
  EXPECT_TRUE(machine.SwitchedOff());
  EXPECT_EQ(machine.Images(), 10u);
  EXPECT_EQ(observer.last, 10u);
  EXPECT_FALSE(machine.ExitCode()) << "the program never ended by itself";
  EXPECT_TRUE(machine.InGraphicsMode()) << "nothing of the shut-down ran";
}

TEST(SwitchOff, EveryPortAndServiceOfASwitchedOffMachineEndsTheRun) {
  vpc::Machine machine(TestConfig());
  vpc::ProcessWideBinding binding(machine);
  machine.SwitchOff();
  pc::Registers r{};
  EXPECT_THROW(pc::PortIn(0x3DA), vpc::PowerOff);
  EXPECT_THROW(pc::PortOut(0x3C8, 0), vpc::PowerOff);
  EXPECT_THROW(pc::Interrupt(0x16, r), vpc::PowerOff);
  EXPECT_THROW(pc::WriteStandardOutput("x", 1), vpc::PowerOff);
  EXPECT_THROW(pc::TakeBreak(), vpc::PowerOff);
}

// A front end that waits for the user's key on the program's behalf, until
// another thread switches the machine off.
struct WaitsForKey : vpc::MachineObserver {
  void OnKeyWait(vpc::Machine& machine) override {
    while (!machine.SwitchedOff()) std::this_thread::yield();
  }
};

TEST(SwitchOff, ItEndsAWaitForAKeyThatNoKeyEnds) {
  vpc::Machine machine(TestConfig());
  WaitsForKey front;
  machine.AddObserver(&front);
  vpc::ProcessWideBinding binding(machine);
  std::thread other([&] { machine.SwitchOff(); });
  pc::Registers r{};
  r.ax = 0x0000;
  EXPECT_THROW(pc::Interrupt(0x16, r), vpc::PowerOff) << "not the error of a wait that nothing can end";
  other.join();
}

// What a session did with its output; one that keeps a run cut short, as
// a recording does, has a name to be kept under.
struct OutputNotes {
  std::string keptAs;
  bool opened = false;
  uint32_t images = 0;
  int finishedWith = -1;
  bool finishedSwitchedOff = false;
};

// An output that notes how the run used it.
struct NotingOutput : host::RunOutput {
  explicit NotingOutput(OutputNotes& noted) : notes(noted) {}
  bool Open(std::string&) override {
    notes.opened = true;
    return true;
  }
  void OnImage(vpc::Machine&, uint32_t image) override { notes.images = image; }
  bool Finish(const vpc::Machine& machine, int exitCode, std::string&) override {
    notes.finishedWith = exitCode;
    notes.finishedSwitchedOff = machine.SwitchedOff();
    return true;
  }
  bool KeepsARunCutShort() const override { return !notes.keptAs.empty(); }
  std::string KeptName() const override { return notes.keptAs; }
  OutputNotes& notes;
};

void NoteOutputs(host::Session& session, std::vector<OutputNotes*> notes) {
  session.MakeOutputsWith([notes](std::string&) {
    host::Session::Outputs outputs;
    for (OutputNotes* noted : notes) outputs.push_back(std::make_unique<NotingOutput>(*noted));
    return std::optional(std::move(outputs));
  });
}

void NoteOutput(host::Session& session, OutputNotes& notes) { NoteOutputs(session, {&notes}); }

TEST(SwitchOff, ASessionSwitchedOffCompletesNoOutput) {
  host::Session session(TestConfig(), {});
  OutputNotes output;
  SwitchOffAt observer(50);
  NoteOutput(session, output);
  session.AddObserver(observer);
  std::string error;
  ASSERT_TRUE(session.Prepare(error)) << error;
  EXPECT_TRUE(output.opened);
  EXPECT_EQ(session.Run(error), vpc::Machine::SwitchedOffExitCode) << error;
  EXPECT_EQ(output.images, 50u) << "the output saw the images up to the switch";
  EXPECT_EQ(output.finishedWith, -1) << "and was never completed";
  EXPECT_EQ(session.ClosingText(), "");
}

// A recording of what was shown is still a recording: an output that
// keeps a run cut short is completed, seeing the machine switched off, and
// named; one before the first image has nothing to keep.
TEST(SwitchOff, ASessionSwitchedOffCompletesTheOutputsThatKeepSuchARun) {
  for (uint32_t at : {50u, 0u}) {
    host::Session session(TestConfig(), {});
    OutputNotes trace, recording{"show.gif"};
    SwitchOffAt observer(at);
    NoteOutputs(session, {&trace, &recording});
    session.AddObserver(observer);
    if (at == 0) session.SwitchOff();
    std::string error;
    ASSERT_TRUE(session.Prepare(error)) << error;
    EXPECT_EQ(session.Run(error), vpc::Machine::SwitchedOffExitCode) << error;
    EXPECT_EQ(trace.finishedWith, -1) << at;
    if (at == 0) {
      EXPECT_EQ(recording.finishedWith, -1) << "nothing was shown";
      EXPECT_EQ(session.KeptFromARunCutShort(), std::vector<std::string>{});
    } else {
      EXPECT_EQ(recording.images, at);
      EXPECT_EQ(recording.finishedWith, vpc::Machine::SwitchedOffExitCode);
      EXPECT_TRUE(recording.finishedSwitchedOff) << "so that it adds no closing still";
      EXPECT_EQ(session.KeptFromARunCutShort(), std::vector<std::string>{"show.gif"});
      EXPECT_EQ(session.ImagesKept(), at);
    }
  }
}

// Seeks back to image 100 at image 300, then switches off at 150 on the
// way there again; with a key given at 120, the run after it is another.
struct SeekBackThenSwitchOff : vpc::MachineObserver {
  SeekBackThenSwitchOff(host::Session& s, bool giveKey) : session(s), key(giveKey) {}
  void OnImage(vpc::Machine&, uint32_t image) override {
    if (!rewound && image == 300) {
      rewound = true;
      session.Seek(100);
    } else if (rewound && key && image == 120) {
      session.GiveKey(0x3920);
    } else if (rewound && image == 150) {
      session.SwitchOff();
    }
  }
  host::Session& session;
  bool key;
  bool rewound = false;
};

// Cut short after a seek back, a recording keeps the run up to the furthest
// it had come, unless a key given since made the run another one.
TEST(SwitchOff, ARecordingOfARunCutShortAfterASeekBackKeepsTheRunItSaw) {
  for (bool key : {false, true}) {
    host::Session session(TestConfig(), {});
    OutputNotes recording{"show.gif"};
    NoteOutput(session, recording);
    SeekBackThenSwitchOff front(session, key);
    session.AddObserver(front);
    std::string error;
    ASSERT_TRUE(session.Prepare(error)) << error;
    EXPECT_EQ(session.Run(error), vpc::Machine::SwitchedOffExitCode) << error;
    if (key) {
      EXPECT_EQ(recording.finishedWith, -1) << "what it saw is no longer the run";
      EXPECT_EQ(session.KeptFromARunCutShort(), std::vector<std::string>{});
      EXPECT_EQ(session.NotKeptFromARunCutShort(), std::vector<std::string>{"show.gif"}) << "and it says so";
    } else {
      EXPECT_EQ(recording.finishedWith, vpc::Machine::SwitchedOffExitCode);
      EXPECT_EQ(session.NotKeptFromARunCutShort(), std::vector<std::string>{});
      EXPECT_EQ(session.ImagesKept(), 300u) << "the furthest the run had come";
      EXPECT_EQ(session.KeptFromARunCutShort(), std::vector<std::string>{"show.gif"});
    }
  }
}

TEST(SwitchOff, ASessionThatRunsToTheEndCompletesItsOutputs) {
  host::Session session(TestConfig(), {});
  OutputNotes output;
  NoteOutput(session, output);
  std::string error;
  ASSERT_TRUE(session.Prepare(error));
  EXPECT_EQ(session.Run(error), 0) << error;
  EXPECT_EQ(output.finishedWith, 0);
  EXPECT_GT(output.images, 1000u);
  EXPECT_NE(session.ClosingText().find("Enjoy your stay in DOS\n"), std::string::npos);
}

}  // namespace
