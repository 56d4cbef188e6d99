// make_icons [--maskable] LOGO.png PATTERN SIZE...: square icons of the
// given sizes from the logo picture, one PNG file each, named by PATTERN with
// every %d made the size (web/icons/icon-%d.png,
// hicolor/%dx%d/apps/loader.png). A maskable icon (a web page's, which a
// phone cuts to its own shape) keeps the letters inside the circle of 80%
// of its size that every such shape leaves whole.
//
// An icon is the logo's large letters (its first band of rows that hold any
// pixel) as the monitor shows them, each pixel 1.2 times as tall as wide,
// centred on black. Each icon pixel is the average of the logo's light over
// the area it covers: whole pixels where the icon is bigger than the logo,
// the letters' strokes kept as a blend rather than dropped where it is
// smaller, as at 16 x 16.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/files/atomic_file.h"

namespace {

constexpr double PixelAspect = 1.2;  // 320 x 200 shown at 4:3
constexpr double Margin = 1.0 / 16;  // of the icon's size, on each side
constexpr double SafeCircle = 0.8;   // a maskable icon's, as a share of its size
constexpr int LargestSize = 4096;

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
};

bool ReadLogo(const std::string& path, Image& logo, std::string& error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) != 0) {
    png.format = PNG_FORMAT_RGB;
    logo.width = static_cast<int>(png.width);
    logo.height = static_cast<int>(png.height);
    logo.rgb.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, logo.rgb.data(), 0, nullptr) != 0) return true;
  }
  error = path + ": " + png.message;
  png_image_free(&png);
  return false;
}

bool Lit(const Image& image, int x, int y) {
  const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
  return p[0] != 0 || p[1] != 0 || p[2] != 0;
}

// The large letters: the first band of rows with a lit pixel, and the
// columns that it lights.
Box LetterBox(const Image& logo) {
  int top = -1, bottom = -1, left = logo.width, right = -1;
  for (int y = 0; y < logo.height; ++y) {
    int lit = 0;
    for (int x = 0; x < logo.width; ++x) {
      if (!Lit(logo, x, y)) continue;
      ++lit;
      left = std::min(left, x);
      right = std::max(right, x);
    }
    if (lit > 0 && top < 0) top = y;
    if (lit > 0) bottom = y;
    if (lit == 0 && top >= 0) break;
  }
  if (top < 0) return Box{};
  return Box{left, top, right - left + 1, bottom - top + 1};
}

double ToLinear(uint8_t value) {
  double v = value / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

uint8_t FromLinear(double v) {
  double s = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
  return static_cast<uint8_t>(std::lround(std::clamp(s, 0.0, 1.0) * 255));
}

// How much of [a0, a1) lies in [b0, b1).
double Overlap(double a0, double a1, double b0, double b1) {
  return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

Image DrawIcon(const Image& logo, const Box& letters, int size, bool maskable) {
  Image icon{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 3, 0)};
  double room = size * (1 - 2 * Margin);
  // Icon pixels per logo pixel, across; down it is PixelAspect times that.
  double scale = std::min(room / letters.width, room / (letters.height * PixelAspect));
  if (maskable) scale = size * SafeCircle / std::hypot(letters.width, letters.height * PixelAspect);
  double left = (size - letters.width * scale) / 2;
  double top = (size - letters.height * scale * PixelAspect) / 2;
  for (int y = 0; y < size; ++y) {
    // The logo's rows under this icon row, in logo pixels.
    double y0 = (y - top) / (scale * PixelAspect), y1 = (y + 1 - top) / (scale * PixelAspect);
    for (int x = 0; x < size; ++x) {
      double x0 = (x - left) / scale, x1 = (x + 1 - left) / scale;
      double sum[3] = {0, 0, 0};
      for (int sy = std::max(0, static_cast<int>(std::floor(y0)));
           sy < std::min(letters.height, static_cast<int>(std::ceil(y1))); ++sy) {
        double dy = Overlap(y0, y1, sy, sy + 1);
        for (int sx = std::max(0, static_cast<int>(std::floor(x0)));
             sx < std::min(letters.width, static_cast<int>(std::ceil(x1))); ++sx) {
          double weight = dy * Overlap(x0, x1, sx, sx + 1);
          const uint8_t* p =
              &logo.rgb[(static_cast<size_t>(letters.y + sy) * logo.width + letters.x + sx) * 3];
          for (int c = 0; c < 3; ++c) sum[c] += weight * ToLinear(p[c]);
        }
      }
      double area = (x1 - x0) * (y1 - y0);
      for (int c = 0; c < 3; ++c)
        icon.rgb[(static_cast<size_t>(y) * size + x) * 3 + c] = FromLinear(sum[c] / area);
    }
  }
  return icon;
}

bool WriteIcon(const std::string& path, const Image& icon, std::string& error) {
  host::AtomicFile out(path);
  if (!out.Open(error)) return false;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(icon.width);
  png.height = static_cast<png_uint_32>(icon.height);
  png.format = PNG_FORMAT_RGB;
  if (png_image_write_to_stdio(&png, out.Stream(), 0, icon.rgb.data(), 0, nullptr) == 0) {
    error = path + ": " + png.message;
    return false;
  }
  return out.Commit(error);
}

std::string NameFor(std::string pattern, int size) {
  std::string text = std::to_string(size);
  for (size_t at = pattern.find("%d"); at != std::string::npos; at = pattern.find("%d", at + text.size())) {
    pattern.replace(at, 2, text);
  }
  return pattern;
}

bool ParseSize(const char* text, int& size) {
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 1 || value > LargestSize) return false;
  size = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool maskable = argc > 1 && std::string(argv[1]) == "--maskable";
  if (maskable) --argc, ++argv;
  if (argc < 4) {
    std::fprintf(
        stderr,
        "usage: make_icons [--maskable] LOGO.png PATTERN SIZE... (every %%d in PATTERN is the size)\n");
    return 2;
  }
  std::vector<int> sizes;
  for (int i = 3; i < argc; ++i) {
    int size = 0;
    if (!ParseSize(argv[i], size)) {
      std::fprintf(stderr, "make_icons: bad size '%s' (1 to %d)\n", argv[i], LargestSize);
      return 2;
    }
    sizes.push_back(size);
  }
  std::string pattern = argv[2];
  if (sizes.size() > 1 && pattern.find("%d") == std::string::npos) {
    std::fprintf(stderr, "make_icons: PATTERN '%s' has no %%d for the sizes\n", argv[2]);
    return 2;
  }
  Image logo;
  std::string error;
  if (!ReadLogo(argv[1], logo, error)) {
    std::fprintf(stderr, "make_icons: %s\n", error.c_str());
    return 1;
  }
  Box letters = LetterBox(logo);
  if (letters.width == 0) {
    std::fprintf(stderr, "make_icons: %s: the picture is all black\n", argv[1]);
    return 1;
  }
  for (int size : sizes) {
    if (!WriteIcon(NameFor(pattern, size), DrawIcon(logo, letters, size, maskable), error)) {
      std::fprintf(stderr, "make_icons: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
