// The window's icon: the logo's large letters as tools/make_icons draws
// them, embedded at build time (tools/embed_icon) as RGBA pixels.
#pragma once

#include <cstdint>

namespace host {

struct EmbeddedImage {
  int width, height;
  const uint8_t* rgba;  // width x height pixels, 4 bytes each
};

extern const EmbeddedImage WindowIcon;

}  // namespace host
