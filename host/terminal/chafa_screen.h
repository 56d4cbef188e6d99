// The picture in the terminal's character cells, drawn by libchafa: block
// and half-block symbols (ASCII characters where the terminal shows no
// more) in the colours asked for or the richest the terminal has
// (truecolor, 256, 16, 8 or none), or sixel or kitty graphics where
// libchafa finds the terminal has them, at the largest 4:3 area of the
// terminal (see terminal_drawing.h). Only the lines of cells that changed
// are sent again.
#pragma once

#include <chafa.h>

#include <string>
#include <vector>

#include "host/cli/options.h"
#include "host/picture/display_picture.h"
#include "host/terminal/terminal_drawing.h"

namespace host {

class ChafaScreen {
 public:
  explicit ChafaScreen(TerminalColours asked = TerminalColours::Richest);
  ~ChafaScreen();
  ChafaScreen(const ChafaScreen&) = delete;
  ChafaScreen& operator=(const ChafaScreen&) = delete;

  // How it draws, as --verbose says it.
  std::string Mode() const;
  const TerminalDrawing& Drawing() const { return drawing_; }
  void Draw(const Picture& picture);
  // The terminal's size may have changed: measure and draw it all again.
  void Invalidate() { columns_ = rows_ = 0; }
  // A line in the terminal's last row, over the picture if it reaches
  // there, shown at once and kept until replaced; empty: none.
  void SetStatus(const std::string& status);

 private:
  void Resize(int columns, int rows);
  std::string StatusLine() const;

  TerminalDrawing drawing_;
  ChafaTermInfo* info_ = nullptr;
  ChafaSymbolMap* symbols_ = nullptr;
  ChafaCanvasConfig* config_ = nullptr;
  ChafaCanvas* canvas_ = nullptr;
  ChafaCanvasMode canvasMode_ = CHAFA_CANVAS_MODE_TRUECOLOR;
  ChafaPixelMode pixelMode_ = CHAFA_PIXEL_MODE_SYMBOLS;
  int columns_ = 0, rows_ = 0, left_ = 0, top_ = 0;
  std::vector<std::string> lines_;
  std::string status_;
  bool redrawStatus_ = false;
};

}  // namespace host
