// encode_logo PICTURE.png OUT.cpp: checks the logo picture against the
// layout that the effects rely on and writes the embedded run-length stream.
#include <cstdio>

#include "host/files/atomic_file.h"
#include "tools/logo_art.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: encode_logo PICTURE.png OUT.cpp\n");
    return 2;
  }
  logo_art::Picture picture{};
  std::string error;
  if (!logo_art::ReadPicture(argv[1], picture, error)) {
    std::fprintf(stderr, "encode_logo: %s\n", error.c_str());
    return 1;
  }
  auto problems = logo_art::CheckPicture(picture);
  for (const auto& problem : problems)
    std::fprintf(stderr, "encode_logo: %s: %s\n", argv[1], problem.c_str());
  if (!problems.empty()) return 1;
  std::string source = logo_art::RunsSource(logo_art::EncodeRuns(picture));
  host::AtomicFile out(argv[2]);
  if (!out.Open(error) || std::fputs(source.c_str(), out.Stream()) < 0 || !out.Commit(error)) {
    std::fprintf(stderr, "encode_logo: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
