// Runs the loader binary as a user would and collects what it printed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline bool FileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// The names in a folder, hidden ones too, but not . and ..
inline std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* folder = ::opendir(dir.c_str())) {
    while (dirent* entry = ::readdir(folder)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(folder);
  }
  return names;
}

inline std::string TempDir() {
  char pattern[] = "/tmp/loader-test-XXXXXX";
  const char* dir = ::mkdtemp(pattern);
  return dir ? dir : "/tmp";
}

// A loader started in the background, its output going to files.
struct RunningLoader {
  // Longer than any run of a test takes, even on a loaded machine.
  static constexpr int HangMs = 240000;
  pid_t pid = -1;
  // Set before it starts: which copy of the command runs (else the build's),
  // where it runs (else the test's own folder), where its standard output
  // goes (else a file of its own), the standard descriptors it starts
  // without, the signals it starts with ignored, and a command it runs
  // under (the loader's command line is appended).
  std::string binary = LOADER_BINARY;
  std::string workingDir;
  std::string standardOutput;
  std::vector<int> closedDescriptors;
  std::vector<int> ignoredSignals;
  std::vector<std::string> wrapper;
  std::string dir, outPath, errPath;
  std::string Err() const { return ReadFile(errPath); }
  // Waits until standard error holds the text; false after the timeout.
  bool WaitForErr(const std::string& text, int timeoutMs) const {
    for (int waited = 0; waited < timeoutMs; waited += 20) {
      if (Err().find(text) != std::string::npos) return true;
      ::usleep(20000);
    }
    return false;
  }
  // Waits for the end; a loader still running after timeoutMs is killed
  // and its exit code is -1. The default only catches a hang, so that a
  // test says what it waited for rather than running into ctest's limit.
  ProcessResult Wait(int timeoutMs = HangMs) {
    ProcessResult result;
    int status = 0;
    for (int waited = 0; pid > 0 && timeoutMs >= 0; waited += 20) {
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid = -1;
      } else if (waited >= timeoutMs) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        pid = -1;
      } else {
        ::usleep(20000);
      }
    }
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) {
      result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    pid = -1;
    // Standard output sent elsewhere (such as /dev/full) is neither read nor removed.
    if (standardOutput.empty()) {
      result.out = ReadFile(outPath);
      std::remove(outPath.c_str());
    }
    result.err = ReadFile(errPath);
    std::remove(errPath.c_str());
    ::rmdir(dir.c_str());
    return result;
  }
  ~RunningLoader() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      Wait();
    }
  }
};

inline void StartLoader(RunningLoader& running, const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment = {}) {
  running.dir = TempDir();
  running.outPath = running.standardOutput.empty() ? running.dir + "/stdout" : running.standardOutput;
  running.errPath = running.dir + "/stderr";
  const std::string& outPath = running.outPath;
  const std::string& errPath = running.errPath;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  for (int descriptor : running.closedDescriptors) posix_spawn_file_actions_addclose(&actions, descriptor);
  if (!running.workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, running.workingDir.c_str());
  std::vector<std::string> argStore = running.wrapper;
  argStore.push_back(running.binary);
  argStore.insert(argStore.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    std::string key = entry.substr(0, entry.find('=') + 1);
    bool overridden = false;
    for (const auto& mine : environment) overridden |= mine.rfind(key, 0) == 0;
    if (!overridden) envStore.push_back(entry);
  }
  envStore.insert(envStore.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);
  // A signal ignored at the spawn stays ignored in the child.
  std::vector<struct sigaction> before(running.ignoredSignals.size());
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  for (size_t i = 0; i < before.size(); ++i) ::sigaction(running.ignoredSignals[i], &ignore, &before[i]);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  for (size_t i = 0; i < before.size(); ++i) ::sigaction(running.ignoredSignals[i], &before[i], nullptr);
  posix_spawn_file_actions_destroy(&actions);
  running.pid = pid;
}

inline ProcessResult RunLoader(const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment = {}) {
  RunningLoader running;
  StartLoader(running, arguments, environment);
  return running.Wait();
}

}  // namespace testing_support
