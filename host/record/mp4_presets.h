// The presets of an MP4 recording's encoder, by x264's own names.
#pragma once

namespace host {

// The encoder's names, fastest first.
constexpr const char* Mp4Presets[] = {"ultrafast", "superfast", "veryfast", "faster",  "fast",
                                      "medium",    "slow",      "slower",   "veryslow"};

// Unless asked: at the same quality, as sharp as the slower ones and a
// fraction of the size that the fastest gives, in little more time.
constexpr const char* DefaultPreset = "veryfast";

}  // namespace host
