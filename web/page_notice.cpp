/*
 * Passes a notice to the page's script, converted to a JavaScript string.
 */
#include "web/page_notice.h"

#include <emscripten/emscripten.h>

namespace {

EM_JS(void, page_say, (const char* notice), { loaderPage.say(UTF8ToString(notice)); });

}  // namespace

namespace web {

void SayOnPage(const std::string& notice) { page_say(notice.c_str()); }

}  // namespace web
