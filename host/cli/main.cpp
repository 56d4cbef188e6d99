// loader: plays the show on a virtual PC, in a window, in the terminal or
// headless, with what the options ask to record.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/cli/config_file.h"
#include "host/cli/front_ends.h"
#include "host/cli/help_text.h"
#include "host/cli/machine_setup.h"
#include "host/cli/option_values.h"
#include "host/cli/options.h"
#include "host/cli/replay_file.h"
#include "host/cli/run_outputs.h"
#include "host/files/printable.h"
#include "host/files/standard_descriptors.h"
#include "host/files/termination.h"
#include "host/picture/screenshot.h"
#include "host/record/record_name.h"
#include "host/record/recording_progress.h"
#include "host/session/session.h"
#include "host/session/standard_output.h"

namespace {

constexpr int BadUsage = 2;
constexpr int RunFailed = 1;

// --version: the project's version, given by the build, and the notices.
std::string VersionText() {
  return std::string("loader ") + LOADER_VERSION +
         "\n"
         "Copyright (c) The loader developers. MIT License: see the LICENSE file.\n"
         "The VGA font is from Debian's console-setup: u_vga16, Copyright (c) 2000,\n"
         "2001 Dmitry Bolkhovityanov; see its notice in the LICENSE.font file.\n";
}

int Fail(const std::string& message, int code) {
  std::fprintf(stderr, "loader: %s\n", host::Printable(message).c_str());
  return code;
}

// A run that the user ended (the window closed, a second break, a held
// image left) keeps its recording of what was shown: said once the front
// end is done with the terminal.
int SayWhatWasKept(const host::Session& session, int exitCode) {
  for (const std::string& name : session.KeptFromARunCutShort()) {
    std::fprintf(stderr, "loader: the run was ended after %u images; their recording is kept as %s\n",
                 session.ImagesKept(), host::Printable(name).c_str());
  }
  for (const std::string& name : session.NotKeptFromARunCutShort()) {
    std::fprintf(stderr,
                 "loader: the run was ended before its recording could follow a key given after a seek back; "
                 "%s is not kept\n",
                 host::Printable(name).c_str());
  }
  return exitCode;
}

int PlayHeadless(host::Session& session, const host::Options& options) {
  host::StandardOutputEcho echo;
  session.AddObserver(echo);
  std::unique_ptr<host::RecordingProgress> progress =
      host::ProgressOnTerminal(session, options.recordPath, STDERR_FILENO);
  if (progress) session.AddObserver(*progress);
  std::string error;
  std::optional<int> exitCode = session.Run(error);
  if (progress) progress->Clear();
  if (!exitCode) return Fail(error, RunFailed);
  std::fputs(session.ClosingText().c_str(), stdout);
  return *exitCode;
}

// The show in the window, the terminal or headless, as the options, the
// machine and what this loader was built with allow.
int PlayIn(host::Session& session, const host::Options& options) {
  if (options.terminal) return host::PlayInTerminalModule(session, options);
  if (!options.headless) {
    std::string noWindow = "this loader was built without the window";
    if (host::WindowBuilt()) {
      std::string reason;
      if (std::optional<int> exitCode = host::PlayInWindowModule(session, options, reason)) return *exitCode;
      noWindow = "no display (" + reason + ")";
    }
    if (!options.windowOnlyOption.empty()) {
      return Fail(options.windowOnlyOption + " needs the window; " + noWindow, BadUsage);
    }
    if (host::TerminalBuilt() && host::TerminalAvailable()) {
      std::fprintf(stderr, "loader: %s; playing in the terminal\n", noWindow.c_str());
      return host::PlayInTerminalModule(session, options);
    }
    if (options.holdImage != 0) return Fail("--hold needs the window or the terminal; " + noWindow, BadUsage);
    std::fprintf(stderr, "loader: %s; running headless\n", noWindow.c_str());
  }
  return PlayHeadless(session, options);
}

// What the run asks of a part that this loader was built without, said
// before anything opens: "" when it asks nothing missing.
std::string WhatWasNotBuilt(const host::Options& options) {
  const char* without = "this loader was built without it";
  if (options.terminal && !host::TerminalBuilt())
    return std::string("--terminal needs the terminal player; ") + without;
  if (!host::WindowBuilt() && !options.windowOnlyOption.empty() && !options.headless && !options.terminal) {
    return options.windowOnlyOption + " needs the window; " + without;
  }
  if (!host::Mp4RecorderBuilt() && !options.recordPath.empty()) {
    std::string ignored;
    if (host::RecordFormatOf(options.recordPath, ignored) == host::RecordFormat::Mp4) {
      return "--record " + host::Quoted(options.recordPath) +
             " needs the MP4 recorder, and this loader was built without it; it records a GIF (NAME.gif) "
             "or a PNG sequence (NAME%d.png)";
    }
  }
  return "";
}

int Play(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  host::ParseResult parsed = host::ParseOptions(arguments);
  if (!parsed.error.empty()) return Fail(parsed.error, BadUsage);
  if (parsed.options.help) {
    std::fputs(host::UsageText().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::fputs(VersionText().c_str(), stdout);
    return 0;
  }
  // The user's defaults under the command line, which wins. Without the
  // MP4 recorder, Ctrl+F12 records a GIF unless told otherwise: a default
  // under the user's, so that the options' rules see it (--crf then needs
  // an MP4 named), and an MP4 asked for is refused as --record's is.
  std::string configError;
  std::optional<std::vector<std::string>> config = host::ReadConfigFile(host::ConfigFilePath(), configError);
  if (!config) return Fail(configError, BadUsage);
  std::vector<std::string> defaults;
  if (!host::Mp4RecorderBuilt()) defaults.push_back("--record-format=gif");
  defaults.insert(defaults.end(), config->begin(), config->end());
  if (!defaults.empty()) {
    parsed = host::ParseOptions(arguments, defaults);
    if (!parsed.error.empty()) return Fail(parsed.error, BadUsage);
  }
  host::Options& options = parsed.options;
  if (std::string missing = WhatWasNotBuilt(options); !missing.empty()) return Fail(missing, BadUsage);
  if (!host::Mp4RecorderBuilt() && options.windowRecordFormat == host::RecordFormat::Mp4) {
    return Fail("--record-format mp4 needs the MP4 recorder, and this loader was built without it", BadUsage);
  }
  if (std::string lacks = host::WhatTheTerminalLacks(); options.terminal && !lacks.empty()) {
    return Fail("--terminal needs " + lacks, BadUsage);
  }
  std::string error;
  if (!options.replayPath.empty()) {
    std::optional<host::Replay> replay = host::ReadReplay(options.replayPath, error);
    if (!replay) return Fail(error, BadUsage);
    options.clock = replay->machine.start;
    options.memoryKb = replay->machine.freeMemoryKb;
    options.keys = replay->keys;
  }
  // A run cut short by a signal leaves nothing half-written; the terminal
  // player also has the terminal restored.
  host::EndCleanlyOnSignals();

  // Every output is checked before any front end opens, so that a refusal
  // is the only line; they are made again if a seek changes the run.
  if (!options.screenshotDir.empty() && !host::CanSaveScreenshotsIn(options.screenshotDir, error)) {
    return Fail(error, BadUsage);
  }
  host::Session session(host::MachineSetup(options), options.keys);
  session.MakeOutputsWith([&options](std::string& reason) { return host::OutputsFor(options, reason); });
  if (!session.Prepare(error)) return Fail(error, BadUsage);
  std::optional<host::ReplaySaver> saver;
  if (!options.saveReplayPath.empty()) {
    saver.emplace(options.saveReplayPath);
    if (!saver->Open(error)) return Fail(error, BadUsage);
  }
  int exitCode = SayWhatWasKept(session, PlayIn(session, options));
  // A held image the run never came to is refused as a shot's is.
  if (options.holdImage != 0 && session.Played() && !session.SwitchedOff() &&
      session.Machine().Images() < options.holdImage) {
    exitCode = Fail("no image " + std::to_string(options.holdImage) + " to hold: the run ended after " +
                        std::to_string(session.Machine().Images()) + " images",
                    RunFailed);
  }
  // However the run ended: its clock and keys are the run watched.
  if (saver && session.Played() && !saver->Save(session.CurrentReplay(), error))
    return Fail(error, RunFailed);
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything opens a file, so that none takes the number of a
  // standard stream that the caller closed.
  host::TakeClosedStandardDescriptors();
  int exitCode = Play(argc, argv);
  std::string error;
  if (!host::FlushStandardOutput(error)) return Fail(error, RunFailed);
  return exitCode;
}
