#include "host/picture/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <numeric>

#include "host/files/printable.h"

namespace host {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool IsFolder(const std::string& path) {
  struct stat status {};
  return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// XDG_PICTURES_DIR="$HOME/Pictures" or ="/absolute/path" in user-dirs.dirs,
// as the XDG user directories have it: a value relative to the home folder
// or an absolute one, nothing else. The file is read as a shell would: the
// last assignment counts.
std::string FromUserDirs(const std::string& home) {
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty() || config[0] != '/') config = home + "/.config";
  std::ifstream file(config + "/user-dirs.dirs");
  const std::string key = "XDG_PICTURES_DIR=\"";
  std::string folder;
  for (std::string line; std::getline(file, line);) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    start += key.size();
    size_t end = line.rfind('"');
    if (end < start) continue;
    std::string value = line.substr(start, end - start);
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
      folder = home.empty() ? "" : home + value.substr(5);
    } else {
      folder = !value.empty() && value[0] == '/' ? value : "";
    }
  }
  return folder;
}

}  // namespace

PngOptions FourByThreeAspect(int width, int height) {
  // A pixel is (4 / width) wide to (3 / height) tall; pHYs counts pixels
  // per unit, the inverse, so across: 3 x width, down: 4 x height, reduced.
  uint32_t across = 3u * static_cast<uint32_t>(width);
  uint32_t down = 4u * static_cast<uint32_t>(height);
  uint32_t common = std::gcd(across, down);
  return PngOptions{across / common, down / common};
}

std::optional<std::string> PicturesFolder() {
  std::string home = WithoutTrailingSlashes(Environment("HOME"));
  std::string folder = Environment("XDG_PICTURES_DIR");
  if (folder.empty()) folder = FromUserDirs(home);
  folder = WithoutTrailingSlashes(folder);
  if (folder.empty() || folder == home || !IsFolder(folder)) return std::nullopt;
  return folder;
}

std::string ScreenshotFolder(const std::string& asked) {
  std::string folder = asked.empty() ? PicturesFolder().value_or(".") : asked;
  if (folder[0] == '/') return WithoutTrailingSlashes(folder);
  char current[PATH_MAX];
  if (::getcwd(current, sizeof current) == nullptr) return folder;
  std::string absolute = current;
  if (folder != ".") absolute += (absolute == "/" ? "" : "/") + folder;
  return WithoutTrailingSlashes(absolute);
}

bool CanSaveScreenshotsIn(const std::string& folder, std::string& error) {
  if (!IsFolder(folder)) {
    error = "bad --screenshot-dir value '" + Printable(folder) + "': no such folder";
    return false;
  }
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    error = "cannot save screenshots in " + Printable(folder) + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

std::string ScreenshotStem() {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return std::string("loader-") + stamp;
}

std::optional<std::string> ClaimName(const std::string& folder, const std::string& stem,
                                     const std::string& ending, const std::string& what, std::string& error) {
  for (int number = 1;; ++number) {
    std::string path = folder + "/" + stem + (number == 1 ? "" : "-" + std::to_string(number)) + ending;
    int claim = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (claim >= 0) {
      ::close(claim);
      return path;
    }
    if (errno != EEXIST || number == 9999) {
      error = "cannot save " + what + " as " + Printable(path) + ": " + std::strerror(errno);
      return std::nullopt;
    }
  }
}

namespace {

// The name is claimed first, empty, by a create that fails when the name
// exists; the PNG is then written beside it and renamed onto that claim,
// so that it appears complete under a name no one else has. A failed
// write gives the claim up again.
template <typename Write>
std::optional<std::string> SaveClaimed(const std::string& folder, const std::string& stem,
                                       const std::string& ending, const std::string& what, std::string& error,
                                       Write write) {
  std::optional<std::string> path = ClaimName(folder, stem, ending, what, error);
  if (path && !write(*path)) {
    ::unlink(path->c_str());
    return std::nullopt;
  }
  return path;
}

}  // namespace

std::optional<std::string> SaveScreenshot(const Picture& picture, const std::string& folder,
                                          const std::string& stem, std::string& error) {
  return SaveClaimed(folder, stem, ".png", "a screenshot", error, [&](const std::string& path) {
    return WriteIndexedPng(path, picture.width, picture.height, picture.pixels.data(), picture.palette, error,
                           FourByThreeAspect(picture.width, picture.height));
  });
}

std::optional<std::string> SaveViewShot(const std::vector<uint32_t>& rgb, int width, int height,
                                        const std::string& folder, const std::string& stem,
                                        const std::string& ending, const std::string& what,
                                        std::string& error) {
  return SaveClaimed(folder, stem, ending, what, error,
                     [&](const std::string& path) { return WriteRgbPng(path, width, height, rgb, error); });
}

}  // namespace host
