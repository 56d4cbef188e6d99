#include "host/terminal/chafa_screen.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>

#include "host/terminal/terminal_database.h"
#include "host/terminal/terminal_mode.h"

extern char** environ;

namespace host {

namespace {

// The richest colours whose sequences the terminal has, as libchafa's
// terminal database finds it from the environment (TERM, COLORTERM and the
// terminals' own variables).
TerminalColours RichestColours(const ChafaTermInfo* info) {
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT)) return TerminalColours::Truecolor;
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256)) return TerminalColours::Indexed256;
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_16)) return TerminalColours::Indexed16;
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_8)) return TerminalColours::Indexed8;
  return TerminalColours::None;
}

// 240 rather than 256: the first 16 are the ones users give colours of
// their own. Without colours, the characters alone in the terminal's own
// foreground on its background.
ChafaCanvasMode CanvasMode(TerminalColours colours) {
  switch (colours) {
    case TerminalColours::Richest:
    case TerminalColours::Truecolor: return CHAFA_CANVAS_MODE_TRUECOLOR;
    case TerminalColours::Indexed256: return CHAFA_CANVAS_MODE_INDEXED_240;
    case TerminalColours::Indexed16: return CHAFA_CANVAS_MODE_INDEXED_16;
    case TerminalColours::Indexed8: return CHAFA_CANVAS_MODE_INDEXED_8;
    case TerminalColours::None: break;
  }
  return CHAFA_CANVAS_MODE_FGBG;
}

// The text that fits in that many columns, cut between UTF-8 characters
// (each one column wide, as the status lines' are).
std::string FirstColumns(const std::string& text, int columns) {
  size_t end = 0;
  for (int taken = 0; end < text.size(); ++end) {
    bool continuation = (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80;
    if (!continuation && taken++ == columns) break;
  }
  return text.substr(0, end);
}

}  // namespace

ChafaScreen::ChafaScreen(TerminalColours asked) {
  gchar** env = environ;
  ChafaTermDb* db = chafa_term_db_get_default();
  info_ = chafa_term_db_detect(db, env);
  drawing_ = ChooseDrawing(asked, {RichestColours(info_), DatabaseColours(), LocaleIsUtf8()});
  if (asked != TerminalColours::Richest) {
    // Colours the database does not give the terminal are sent as most
    // terminals take them.
    ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(db);
    chafa_term_info_supplement(info_, fallback);
    chafa_term_info_unref(fallback);
  }
  canvasMode_ = CanvasMode(drawing_.colours);
  if (drawing_.graphics && chafa_term_info_have_seq(info_, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) {
    pixelMode_ = CHAFA_PIXEL_MODE_KITTY;
  } else if (drawing_.graphics && chafa_term_info_have_seq(info_, CHAFA_TERM_SEQ_BEGIN_SIXELS)) {
    pixelMode_ = CHAFA_PIXEL_MODE_SIXELS;
  }
  symbols_ = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(
      symbols_, drawing_.unicode
                    ? static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_HALF |
                                                   CHAFA_SYMBOL_TAG_SPACE)
                    : CHAFA_SYMBOL_TAG_ASCII);
}

ChafaScreen::~ChafaScreen() {
  if (canvas_) chafa_canvas_unref(canvas_);
  if (config_) chafa_canvas_config_unref(config_);
  chafa_symbol_map_unref(symbols_);
  chafa_term_info_unref(info_);
}

std::string ChafaScreen::Mode() const {
  if (pixelMode_ == CHAFA_PIXEL_MODE_KITTY) return "kitty graphics";
  if (pixelMode_ == CHAFA_PIXEL_MODE_SIXELS) return "sixel graphics";
  return DrawingName(drawing_);
}

void ChafaScreen::Draw(const Picture& picture) {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) size = {24, 80, 0, 0};
  if (size.ws_col != columns_ || size.ws_row != rows_ || canvas_ == nullptr) Resize(size.ws_col, size.ws_row);
  std::vector<uint8_t> rgb(static_cast<size_t>(picture.width) * picture.height * 3);
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    std::memcpy(&rgb[i * 3], &picture.palette[picture.pixels[i] * 3], 3);
  }
  chafa_canvas_draw_all_pixels(canvas_, CHAFA_PIXEL_RGB8, rgb.data(), picture.width, picture.height,
                               picture.width * 3);
  GString* printed = chafa_canvas_print(canvas_, info_);
  std::string text(printed->str, printed->len);
  g_string_free(printed, TRUE);
  std::string out;
  if (pixelMode_ != CHAFA_PIXEL_MODE_SYMBOLS) {
    out = "\x1b[" + std::to_string(top_ + 1) + ";" + std::to_string(left_ + 1) + "H" + text + StatusLine();
  } else {
    // One line of cells at a time: only those that changed go out.
    std::vector<std::string> lines;
    for (size_t start = 0; start <= text.size();) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    if (lines_.size() != lines.size()) lines_.assign(lines.size(), std::string());
    bool statusCovered = false;
    for (size_t row = 0; row < lines.size(); ++row) {
      if (lines[row] == lines_[row]) continue;
      // The status line's row keeps the status, and is drawn once it goes.
      if (!status_.empty() && top_ + static_cast<int>(row) == rows_ - 1) {
        statusCovered = true;
        continue;
      }
      out += "\x1b[" + std::to_string(top_ + 1 + row) + ";" + std::to_string(left_ + 1) + "H\x1b[0m" +
             lines[row] + "\x1b[0m";
      lines_[row] = lines[row];
    }
    // Drawn afresh after a resize, which cleared it.
    if (statusCovered || redrawStatus_) out += StatusLine();
  }
  redrawStatus_ = false;
  WriteAll(out);
}

void ChafaScreen::SetStatus(const std::string& status) {
  status_ = status;
  if (canvas_ == nullptr) return;  // drawn with the first picture
  // The picture's row under a status that goes is drawn again.
  int covered = rows_ - 1 - top_;
  if (status_.empty() && covered >= 0 && covered < static_cast<int>(lines_.size())) lines_[covered].clear();
  WriteAll("\x1b[" + std::to_string(rows_) + ";1H\x1b[0m\x1b[2K" + StatusLine());
}

std::string ChafaScreen::StatusLine() const {
  if (status_.empty()) return "";
  std::string shown = drawing_.unicode ? status_ : AsciiOnly(status_);
  return "\x1b[" + std::to_string(rows_) + ";1H\x1b[0m\x1b[2K" + FirstColumns(shown, columns_) + "\x1b[0m";
}

void ChafaScreen::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  if (canvas_) chafa_canvas_unref(canvas_);
  if (config_) chafa_canvas_config_unref(config_);
  // The largest 4:3 area of the terminal, its cells twice as tall as wide.
  gint width = columns, height = rows;
  chafa_calc_canvas_geometry(400, 300, &width, &height, 0.5f, TRUE, FALSE);
  config_ = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config_, width, height);
  chafa_canvas_config_set_canvas_mode(config_, canvasMode_);
  chafa_canvas_config_set_pixel_mode(config_, pixelMode_);
  chafa_canvas_config_set_symbol_map(config_, symbols_);
  chafa_canvas_config_set_work_factor(config_, 0.2f);
  canvas_ = chafa_canvas_new(config_);
  left_ = (columns - width) / 2;
  top_ = (rows - height) / 2;
  lines_.clear();
  redrawStatus_ = true;
  WriteAll("\x1b[0m\x1b[2J");
}

}  // namespace host
