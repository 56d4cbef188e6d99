// Two commands run by turns, each RUNS times, with standard output to
// /dev/null: pairs in one stretch of time share the machine's state, so
// that the two medians compare fairly. Prints, for each command, its median
// wall time in milliseconds.
// Usage: paired_runs RUNS COMMAND... -- COMMAND...
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

// The wall time of one run, in milliseconds; negative when it failed.
double TimeRun(const std::vector<char*>& command) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  int status = 0;
  bool ran = posix_spawn(&pid, command[0], &actions, nullptr, command.data(), environ) == 0 &&
             waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  return ran ? std::chrono::duration<double, std::milli>(end - start).count() : -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 0;
  std::vector<char*> commands[2];
  int which = 0;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0 && which == 0) {
      which = 1;
    } else {
      commands[which].push_back(argv[i]);
    }
  }
  if (runs < 1 || commands[0].empty() || commands[1].empty()) {
    std::fprintf(stderr, "usage: paired_runs RUNS COMMAND... -- COMMAND...\n");
    return 2;
  }
  std::vector<double> times[2];
  for (auto& command : commands) {
    command.push_back(nullptr);
    TimeRun(command);  // once to warm the caches
  }
  for (int run = 0; run < runs; ++run) {
    for (int c = 0; c < 2; ++c) {
      double ms = TimeRun(commands[c]);
      if (ms < 0) {
        std::fprintf(stderr, "paired_runs: %s failed\n", commands[c][0]);
        return 1;
      }
      times[c].push_back(ms);
    }
  }
  std::printf("%.3f %.3f\n", Median(times[0]), Median(times[1]));
  return 0;
}
