// embed_icon ICON.png OUT.cpp: the window's icon, a PNG that tools/make_icons
// drew from the logo, as the source of host::WindowIcon (window_icon.h):
// its RGBA pixels in an array, so that the window needs no image decoder.
#include <png.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: embed_icon ICON.png OUT.cpp\n");
    return 2;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  std::vector<uint8_t> rgba;
  bool read = png_image_begin_read_from_file(&png, argv[1]) != 0;
  if (read) {
    png.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(png));
    read = png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr) != 0;
  }
  if (!read) {
    std::fprintf(stderr, "embed_icon: %s: %s\n", argv[1], png.message);
    png_image_free(&png);
    return 1;
  }
  std::ofstream out(argv[2]);
  out << "// Made by tools/embed_icon from the icon that tools/make_icons drew; not edited by hand.\n"
         "#include \"host/window/window_icon.h\"\n\nnamespace host {\n\nnamespace {\n\n"
         "const uint8_t Pixels[] = {";
  for (size_t i = 0; i < rgba.size(); ++i) out << (i % 16 == 0 ? "\n    " : " ") << int{rgba[i]} << ",";
  out << "\n};\n\n}  // namespace\n\nconst EmbeddedImage WindowIcon = {" << png.width << ", " << png.height
      << ", Pixels};\n\n}  // namespace host\n";
  out.close();
  if (!out) {
    std::fprintf(stderr, "embed_icon: cannot write %s\n", argv[2]);
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
