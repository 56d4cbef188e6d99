#include "web/browser.h"

#include <emscripten.h>

// Each call goes to the page's `loaderPage` object; see page/page.js. The
// bodies are JavaScript, which the C++ formatter would break.
// clang-format off

EM_JS(void, page_show_picture, (const uint8_t* rgba, int width, int height, int x, int y, int changedWidth,
                               int changedHeight, int square), {
  loaderPage.showPicture(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                         {x, y, width: changedWidth, height: changedHeight}, square !== 0);
});
EM_JS(void, page_use_pacing, (int vga), { loaderPage.usePacing(vga !== 0); });
EM_JS(int, page_image_due, (uint32_t image), { return loaderPage.imageDue(image >>> 0) ? 1 : 0; });
EM_ASYNC_JS(void, page_wait_for_image, (uint32_t image), { await loaderPage.waitForImage(image >>> 0); });
EM_ASYNC_JS(void, page_wait_for_key, (), { await loaderPage.waitForKey(); });
EM_ASYNC_JS(void, page_wait_forever, (), { await new Promise(() => {}); });
// The code into buffer, the modifiers as bits (1 shift, 2 control, 4 alt); -1 when none is queued.
EM_JS(int, page_next_key, (char* code, int size), {
  const event = loaderPage.nextKey();
  if (event === null) return -1;
  stringToUTF8(event.code, code, size);
  return (event.shift ? 1 : 0) | (event.ctrl ? 2 : 0) | (event.alt ? 4 : 0);
});
EM_JS(void, page_report_image, (uint32_t image), { loaderPage.reportImage(image >>> 0); });
EM_JS(void, page_report_key, (uint32_t image, int word), { loaderPage.reportKey(image >>> 0, word); });
EM_JS(void, page_report_holding, (uint32_t image), { loaderPage.reportHolding(image >>> 0); });
EM_JS(void, page_report_end, (int code, const char* text, const char* output), {
  loaderPage.reportEnd(code, UTF8ToString(text), UTF8ToString(output));
});
EM_JS(void, page_report_error, (const char* line), { loaderPage.reportError(UTF8ToString(line)); });
EM_JS(int, page_play_again, (), { return loaderPage.takePlayAgain() ? 1 : 0; });
// clang-format on

namespace web {

void ShowPicture(const uint8_t* rgba, int width, int height, const Rect& changed, bool squarePixels) {
  page_show_picture(rgba, width, height, changed.x, changed.y, changed.width, changed.height,
                    squarePixels ? 1 : 0);
}
void UsePacing(bool vga) { page_use_pacing(vga ? 1 : 0); }
bool ImageDue(uint32_t image) { return page_image_due(image) != 0; }
void WaitForImage(uint32_t image) { page_wait_for_image(image); }
void WaitForKey() { page_wait_for_key(); }
void WaitForever() {
  for (;;) page_wait_forever();
}

std::optional<KeyEvent> NextKeyEvent() {
  char code[32];
  int modifiers = page_next_key(code, sizeof code);
  if (modifiers < 0) return std::nullopt;
  return KeyEvent{code, {(modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0}};
}

void ReportImage(uint32_t image) { page_report_image(image); }
void ReportKey(uint32_t image, uint16_t word) { page_report_key(image, word); }
void ReportHolding(uint32_t image) { page_report_holding(image); }
void ReportEnd(int exitCode, const std::string& text, const std::string& output) {
  page_report_end(exitCode, text.c_str(), output.c_str());
}
void ReportError(const std::string& line) { page_report_error(line.c_str()); }
bool PlayAgainRequested() { return page_play_again() != 0; }

}  // namespace web
