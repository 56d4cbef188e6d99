// The presets of an MP4 recording's encoder, by x264's own names.
#pragma once

#include <string_view>

namespace host {

// The encoder's names, fastest first.
constexpr const char* Mp4Presets[] = {"ultrafast", "superfast", "veryfast", "faster",  "fast",
                                      "medium",    "slow",      "slower",   "veryslow"};

// Unless asked: at the same quality, as sharp as the slower ones and a
// fraction of the size that the fastest gives, in little more time.
constexpr const char* DefaultPreset = "veryfast";

// The two fastest look no frame ahead; the rest look ahead 10 to 60 frames
// to share the bits out over what later frames take from each block.
constexpr bool PresetLooksAhead(std::string_view preset) {
  return preset != Mp4Presets[0] && preset != Mp4Presets[1];
}

}  // namespace host
