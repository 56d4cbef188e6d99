// Screenshots: the picture on the screen as an indexed PNG whose pHYs chunk
// gives its pixels the shape they have on a 4:3 monitor.
#pragma once

#include <string>

#include "host/picture/display_picture.h"
#include "host/picture/png_file.h"

namespace host {

// The pHYs of a picture shown at 4:3: 6:5 for 320 x 200 (pixels 5 wide to
// 6 tall), 27:20 for the 720 x 400 text screen.
PngOptions FourByThreeAspect(int width, int height);

// loader-YYYYMMDD-HHMMSS-N.png, N counting this process's screenshots.
std::string ScreenshotName();

// Saves the picture under a new name in the current folder; the name, or
// nothing with the reason in error.
std::optional<std::string> SaveScreenshot(const Picture& picture, std::string& error);

}  // namespace host
