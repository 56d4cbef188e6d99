// What the player says on the page, in its status line: the page's end of
// the player's notice channel (host/session/notices.h).
#pragma once

#include <string>

namespace web {

void SayOnPage(const std::string& notice);

}  // namespace web
