// Screenshots: the picture on the screen as an indexed PNG whose pHYs chunk
// gives its pixels the shape they have on a 4:3 monitor (F12 puts it in
// the frame of capture_frame.h first), saved under a name of its own that
// no other file has: never over another one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/picture/display_picture.h"
#include "host/picture/png_file.h"

namespace host {

// The pHYs of a picture shown at 4:3: 6:5 for 320 x 200 (pixels 5 wide to
// 6 tall), 27:20 for the 720 x 400 text screen.
PngOptions FourByThreeAspect(int width, int height);

// The user's pictures folder: $XDG_PICTURES_DIR, else the one that
// user-dirs.dirs in $XDG_CONFIG_HOME (~/.config) names; nothing when
// neither names a folder that exists, or it is the home folder itself
// (which there means "none").
std::optional<std::string> PicturesFolder();

// Where screenshots go: the folder asked for, else the pictures folder,
// else the current one; absolute, so that a message names it in full.
std::string ScreenshotFolder(const std::string& asked);

// Whether files can be created in folder; false with the reason.
bool CanSaveScreenshotsIn(const std::string& folder, std::string& error);

// loader-YYYYMMDD-HHMMSS, the local time now: a screenshot's name before
// its number and ending.
std::string ScreenshotStem();

// Claims folder/stem + ending, else stem-2 + ending, stem-3 + ending ...,
// with an exclusive create of an empty file that the caller then writes
// over (through a rename) or removes: the path, or nothing with the reason
// ("cannot save <what> as ...").
std::optional<std::string> ClaimName(const std::string& folder, const std::string& stem,
                                     const std::string& ending, const std::string& what, std::string& error);

// Saves the picture in folder as stem.png, or as stem-2.png, stem-3.png ...
// when that name is taken, claiming the name with an exclusive create so
// that two processes never take one name. The path, or nothing with the
// reason in error (and nothing left behind).
std::optional<std::string> SaveScreenshot(const Picture& picture, const std::string& folder,
                                          const std::string& stem, std::string& error);

// A view as shown (Shift+F12's, or F12's with the look), an RGB PNG of its
// size, saved as stem + ending (or stem-2 + ending ...) in the same way;
// what names it in an error.
std::optional<std::string> SaveViewShot(const std::vector<uint32_t>& rgb, int width, int height,
                                        const std::string& folder, const std::string& stem,
                                        const std::string& ending, const std::string& what,
                                        std::string& error);

}  // namespace host
