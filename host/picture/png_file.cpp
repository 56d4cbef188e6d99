#include "host/picture/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>

#include "host/files/atomic_file.h"
#include "host/files/printable.h"

namespace host {

namespace {

constexpr int Width = vpc::GraphicsWidth;
constexpr int Height = vpc::GraphicsHeight;

void OnPngError(png_structp png, png_const_charp /*message*/) { std::longjmp(png_jmpbuf(png), 1); }

// A writer's error: the system's reason, taken before anything else can
// change errno (a write that failed, such as on a full disk), is kept in
// the int the error pointer points to.
void OnPngWriteError(png_structp png, png_const_charp /*message*/) {
  *static_cast<int*>(png_get_error_ptr(png)) = errno;
  std::longjmp(png_jmpbuf(png), 1);
}

void OnPngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// Kept apart from WriteScreenPng so that no object with a destructor lives
// in the frame that longjmp leaves.
// An empty palette makes it 8-bit RGB, three bytes a pixel. On a failure,
// reason holds errno as it was when libpng gave up.
bool Encode(std::FILE* stream, int width, int height, const uint8_t* pixels,
            const std::vector<uint8_t>& palette8, const PngOptions& options, int& reason) {
  const bool rgb = palette8.empty();
  const size_t rowBytes = static_cast<size_t>(width) * (rgb ? 3 : 1);
  reason = 0;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &reason, OnPngWriteError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, stream);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[256];
  int entries = static_cast<int>(palette8.size() / 3);
  for (int i = 0; i < entries; ++i) {
    palette[i].red = palette8[i * 3];
    palette[i].green = palette8[i * 3 + 1];
    palette[i].blue = palette8[i * 3 + 2];
  }
  if (!rgb) png_set_PLTE(png, info, palette, entries);
  if (options.aspectX != 0 && options.aspectY != 0) {
    png_set_pHYs(png, info, options.aspectX, options.aspectY, PNG_RESOLUTION_UNKNOWN);
  }
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, const_cast<png_bytep>(pixels + static_cast<size_t>(y) * rowBytes));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WritePng(const std::string& path, int width, int height, const uint8_t* pixels,
              const std::vector<uint8_t>& palette, std::string& error, const PngOptions& options) {
  AtomicFile file(path);
  if (!file.Open(error)) return false;
  int reason = 0;
  if (!Encode(file.Stream(), width, height, pixels, palette, options, reason)) {
    // A write that failed says why (a full disk); only libpng's own refusal
    // has no reason of the system's.
    bool writeFailed = std::ferror(file.Stream()) != 0 && reason != 0;
    error = "cannot write " + Printable(path) + ": " +
            (writeFailed ? std::strerror(reason) : "PNG encoding failed");
    return false;
  }
  return file.Commit(error);
}

// Fills image from an opened file; false on any libpng error or an image
// that is not 8-bit indexed.
bool Decode(std::FILE* stream, IndexedImage& image) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, stream);
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8 ||
      png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  image.width = png_get_image_width(png, info);
  image.height = png_get_image_height(png, info);
  png_colorp palette = nullptr;
  int entries = 0;
  png_get_PLTE(png, info, &palette, &entries);
  image.palette.clear();
  for (int i = 0; i < entries; ++i) {
    image.palette.push_back(palette[i].red);
    image.palette.push_back(palette[i].green);
    image.palette.push_back(palette[i].blue);
  }
  png_uint_32 x = 0, y = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &x, &y, &unit) != 0) {
    image.aspectX = x;
    image.aspectY = y;
  }
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  for (uint32_t row = 0; row < image.height; ++row) {
    png_read_row(png, image.pixels.data() + static_cast<size_t>(row) * image.width, nullptr);
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool ReadIndexedPng(const std::string& path, IndexedImage& image, std::string& error) {
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (stream == nullptr) {
    error = "cannot read " + path;
    return false;
  }
  bool ok = Decode(stream, image);
  std::fclose(stream);
  if (!ok) error = path + " is not an 8-bit indexed PNG";
  return ok;
}

bool CanWritePng(const std::string& /*path*/, std::string& /*error*/) { return true; }

bool WriteScreenPng(const std::string& path, const uint8_t* pixels, const vpc::DacTable& dac,
                    std::string& error, const PngOptions& options) {
  std::vector<uint8_t> palette(dac.size());
  for (size_t i = 0; i < dac.size(); ++i) palette[i] = ScaleChannel(dac[i]);
  return WriteIndexedPng(path, Width, Height, pixels, palette, error, options);
}

bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
                     const std::vector<uint8_t>& palette, std::string& error, const PngOptions& options) {
  return WritePng(path, width, height, pixels, palette, error, options);
}

bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint32_t>& rgb,
                 std::string& error) {
  std::vector<uint8_t> bytes(rgb.size() * 3);
  for (size_t i = 0; i < rgb.size(); ++i) {
    bytes[i * 3] = static_cast<uint8_t>(rgb[i] >> 16);
    bytes[i * 3 + 1] = static_cast<uint8_t>(rgb[i] >> 8);
    bytes[i * 3 + 2] = static_cast<uint8_t>(rgb[i]);
  }
  return WritePng(path, width, height, bytes.data(), {}, error, {});
}

}  // namespace host
