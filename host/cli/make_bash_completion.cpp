// Writes the bash completion made from the option table into the file
// named, at build time.
#include <cstdio>
#include <string>

#include "host/cli/bash_completion.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_bash_completion FILE\n");
    return 2;
  }
  const std::string script = host::BashCompletion();
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr || std::fwrite(script.data(), 1, script.size(), out) != script.size() ||
      std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
