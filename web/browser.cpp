/*
 * Connects the C++ program to the JavaScript of the page it runs in. The functions in namespace
 * web turn bools, strings and structures into plain integers and pointers, and the page_ functions
 * turn those into JavaScript values and call loaderPage. Answers come back the same way, as
 * integers or through a buffer the caller supplies. The waiting calls suspend the C++ code until a
 * promise settles, so the browser can go on handling events meanwhile.
 */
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
// A 32-bit integer reaches JavaScript signed; `>>> 0` makes it unsigned again, so that image
// FFFFFFFFh arrives as 4294967295 and not as -1.
EM_JS(int, page_image_due, (uint32_t image), { return loaderPage.imageDue(image >>> 0) ? 1 : 0; });
EM_ASYNC_JS(void, page_wait_for_image, (uint32_t image), { await loaderPage.waitForImage(image >>> 0); });
EM_JS(void, page_restart_clock, (uint32_t image), { loaderPage.restartClock(image >>> 0); });
EM_ASYNC_JS(void, page_wait_for_key, (), { await loaderPage.waitForKey(); });
EM_JS(int, page_paused, (), { return loaderPage.paused() ? 1 : 0; });
EM_JS(uint32_t, page_take_seek, (), { return loaderPage.takeSeek(); });
EM_ASYNC_JS(void, page_wait_for_control, (), { await loaderPage.waitForControl(); });
EM_JS(int, page_debugging, (), { return loaderPage.debugging ? 1 : 0; });
// This promise has nothing to settle it, so the await does not end.
EM_ASYNC_JS(void, page_wait_forever, (), { await new Promise(() => {}); });
// The code into buffer, the modifiers as bits (1 shift, 2 control, 4 alt); -1 when none is queued.
EM_JS(int, page_next_key, (char* code, int size), {
  const event = loaderPage.nextKey();
  if (event === null) return -1;
  stringToUTF8(event.code, code, size);
  return (event.shift ? 1 : 0) | (event.ctrl ? 2 : 0) | (event.alt ? 4 : 0);
});
EM_JS(void, page_report_image, (uint32_t image), { loaderPage.reportImage(image >>> 0); });
EM_JS(void, page_report_image_crcs, (uint32_t image, const char* crcs), {
  loaderPage.reportImageCrcs(image >>> 0, UTF8ToString(crcs));
});
// The keys as image, word and whether it is a break, one after the other;
// a break is {image, word: 0, break: true}.
EM_JS(void, page_report_run, (const char* clock, const uint32_t* keys, int count), {
  const flat = HEAPU32.subarray(keys >> 2, (keys >> 2) + count * 3);
  const list = [];
  for (let i = 0; i < count; ++i) {
    // Each key takes three 32-bit values, so key i starts at i * 3. The view above is indexed in
    // values, not bytes, which is why the pointer was shifted right by 2.
    const key = {image: flat[i * 3], word: flat[i * 3 + 1]};
    // The field is added for breaks only; on other keys it is absent rather than false.
    if (flat[i * 3 + 2] !== 0) key.break = true;
    list.push(key);
  }
  loaderPage.reportRun(UTF8ToString(clock), list);
});
EM_JS(void, page_report_last_image, (uint32_t image), { loaderPage.reportLastImage(image >>> 0); });
EM_JS(void, page_report_holding, (uint32_t image), { loaderPage.reportHolding(image >>> 0); });
EM_JS(void, page_report_end, (int code, const char* text, const char* output), {
  loaderPage.reportEnd(code, UTF8ToString(text), UTF8ToString(output));
});
// UTF8ToString makes a JavaScript string of its own, so the C++ text need only last for the call.
EM_JS(void, page_report_error, (const char* line), { loaderPage.reportError(UTF8ToString(line)); });
EM_JS(int, page_play_again, (), { return loaderPage.takePlayAgain() ? 1 : 0; });
// clang-format on

namespace web {

// The page gets a view into the program's memory, not a copy, and the view spans width * height *
// 4 bytes. So rgba must hold the whole picture even when `changed` covers a small part of it.
void ShowPicture(const uint8_t* rgba, int width, int height, const Rect& changed, bool squarePixels) {
  page_show_picture(rgba, width, height, changed.x, changed.y, changed.width, changed.height,
                    squarePixels ? 1 : 0);
}
void UsePacing(bool vga) { page_use_pacing(vga ? 1 : 0); }
bool ImageDue(uint32_t image) { return page_image_due(image) != 0; }
void WaitForImage(uint32_t image) { page_wait_for_image(image); }
void RestartClock(uint32_t image) { page_restart_clock(image); }
void WaitForKey() { page_wait_for_key(); }
void WaitForever() {
  for (;;) page_wait_forever();
}

std::optional<KeyEvent> NextKeyEvent() {
  // stringToUTF8 writes at most the given size, terminator included, so a longer code is cut to 31
  // bytes.
  char code[32];
  int modifiers = page_next_key(code, sizeof code);
  // This test comes first: with no key queued the buffer is left unfilled, and -1 has every
  // modifier bit set. Otherwise 5, for example, means shift and alt.
  if (modifiers < 0) return std::nullopt;
  return KeyEvent{code, {(modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0}};
}

bool Paused() { return page_paused() != 0; }
uint32_t TakeSeek() { return page_take_seek(); }
void WaitForControl() { page_wait_for_control(); }
bool Debugging() { return page_debugging() != 0; }

void ReportImage(uint32_t image) { page_report_image(image); }
void ReportImageCrcs(uint32_t image, const std::string& crcs) { page_report_image_crcs(image, crcs.c_str()); }
void ReportRun(const std::string& clock, const std::vector<host::ScriptedKey>& keys) {
  // Two keys become six values in a row, while the count passed on is that of the keys, 2. With no
  // keys the count is 0 and the page gets an empty list.
  std::vector<uint32_t> flat;
  for (const host::ScriptedKey& key : keys)
    flat.insert(flat.end(), {key.image, key.word, key.ctrlBreak ? 1u : 0u});
  page_report_run(clock.c_str(), flat.data(), static_cast<int>(keys.size()));
}
void ReportLastImage(uint32_t image) { page_report_last_image(image); }
void ReportHolding(uint32_t image) { page_report_holding(image); }
void ReportEnd(int exitCode, const std::string& text, const std::string& output) {
  page_report_end(exitCode, text.c_str(), output.c_str());
}
void ReportError(const std::string& line) { page_report_error(line.c_str()); }
bool PlayAgainRequested() { return page_play_again() != 0; }

}  // namespace web
