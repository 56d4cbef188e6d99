#include "host/picture/screenshot.h"

#include <ctime>
#include <numeric>

namespace host {

PngOptions FourByThreeAspect(int width, int height) {
  // A pixel is (4 / width) wide to (3 / height) tall; pHYs counts pixels
  // per unit, the inverse, so across: 3 x width, down: 4 x height, reduced.
  uint32_t across = 3u * static_cast<uint32_t>(width);
  uint32_t down = 4u * static_cast<uint32_t>(height);
  uint32_t common = std::gcd(across, down);
  return PngOptions{across / common, down / common};
}

std::string ScreenshotName() {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  static int count = 0;
  return std::string("loader-") + stamp + "-" + std::to_string(++count) + ".png";
}

std::optional<std::string> SaveScreenshot(const Picture& picture, std::string& error) {
  std::string path = ScreenshotName();
  if (!WriteIndexedPng(path, picture.width, picture.height, picture.pixels.data(), picture.palette, error,
                       FourByThreeAspect(picture.width, picture.height))) {
    return std::nullopt;
  }
  return path;
}

}  // namespace host
