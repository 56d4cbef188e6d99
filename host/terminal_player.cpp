/*
 * Runs a session's show in the terminal, from preparing it to the process's exit code. While the
 * session runs, TerminalSide is called at each image: it passes on typed keys, waits for the
 * image's time and has ChafaScreen draw it, or counts it as dropped. The signal handlers and the
 * show share one terminal state, through which a resize reaches the next image and the saved
 * settings reach Restore. The terminal must be restored before the program's output and the
 * closing text are printed, or they would land on the alternate screen.
 */
#include "host/terminal_player.h"

#include <chafa.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "host/atomic_file.h"
#include "host/display_picture.h"
#include "host/session.h"
#include "host/standard_output.h"
#include "host/terminal_keys.h"

extern char** environ;

namespace host {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto ImagePeriod = std::chrono::nanoseconds(vpc::Machine::NanosecondsPerImage);

// What has to be put back on every way out, signals included: only what a
// signal handler may do (write and tcsetattr) is done there.
struct TerminalState {
  // Filled by EnterRawMode before raw becomes true; Restore relies on that order.
  termios saved{};
  bool raw = false;
  // Set by the SIGWINCH handler, and cleared by OnImage once it has seen it.
  volatile sig_atomic_t resized = 0;
};
TerminalState terminal;

const char LeaveScreen[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

// Called on the normal way out, at exit and from OnFatalSignal; the raw flag makes every call
// after the first do nothing.
void Restore() {
  if (!terminal.raw) return;
  ssize_t ignored = ::write(STDOUT_FILENO, LeaveScreen, sizeof LeaveScreen - 1);
  (void)ignored;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &terminal.saved);
  terminal.raw = false;
}

// With the default action back in place, raising the signal again ends the process by that signal,
// so its parent sees the true cause.
void OnFatalSignal(int signal) {
  Restore();
  RemovePartialFiles();
  std::signal(signal, SIG_DFL);
  ::raise(signal);
}

void OnResize(int) { terminal.resized = 1; }

void EnterRawMode() {
  ::tcgetattr(STDIN_FILENO, &terminal.saved);
  termios raw = terminal.saved;
  // No echo, no line editing, Ctrl+C as a byte of its own.
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | ISIG | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INPCK | ISTRIP | BRKINT));
  // With both at 0, a read returns at once even when nothing was typed; TakeKeys needs this, as it
  // runs at each image and must not hold up the show.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  // Set before the handlers are installed, so that they find something to restore.
  terminal.raw = true;
  for (int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    std::signal(s, OnFatalSignal);
  }
  std::signal(SIGWINCH, OnResize);
  std::atexit(Restore);
  // The alternate screen, no cursor, cleared.
  const char enter[] = "\x1b[?1049h\x1b[?25l\x1b[2J";
  ssize_t ignored = ::write(STDOUT_FILENO, enter, sizeof enter - 1);
  (void)ignored;
}

// Writes all of it, however the terminal takes it.
void WriteAll(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // A terminal may take only part of the text, so each turn goes on after the bytes already
    // written.
    ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n < 0) {
      // Interrupted or momentarily full: tried again. Any other error gives up the rest of the
      // text.
      if (errno == EINTR || errno == EAGAIN) continue;
      return;
    }
    done += static_cast<size_t>(n);
  }
}

// The picture in chafa's cells, redrawn only where its lines changed.
class ChafaScreen {
 public:
  ChafaScreen() {
    gchar** env = environ;
    info_ = chafa_term_db_detect(chafa_term_db_get_default(), env);
    // Kitty graphics win where the terminal has both; without either, the symbols set as default
    // remain.
    if (chafa_term_info_have_seq(info_, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) {
      pixelMode_ = CHAFA_PIXEL_MODE_KITTY;
    } else if (chafa_term_info_have_seq(info_, CHAFA_TERM_SEQ_BEGIN_SIXELS)) {
      pixelMode_ = CHAFA_PIXEL_MODE_SIXELS;
    }
    symbols_ = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(symbols_,
                                 static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_HALF |
                                                              CHAFA_SYMBOL_TAG_SPACE));
  }
  ~ChafaScreen() {
    // Canvas and configuration are made by the first Draw, so both may still be null here.
    if (canvas_) chafa_canvas_unref(canvas_);
    if (config_) chafa_canvas_config_unref(config_);
    chafa_symbol_map_unref(symbols_);
    chafa_term_info_unref(info_);
  }

  const char* Mode() const {
    return pixelMode_ == CHAFA_PIXEL_MODE_KITTY    ? "kitty graphics"
           : pixelMode_ == CHAFA_PIXEL_MODE_SIXELS ? "sixel graphics"
                                                   : "truecolor symbols";
  }

  void Draw(const Picture& picture) {
    winsize size{};
    // The fields are rows first, then columns: 80 by 24 cells when the terminal does not tell its
    // size.
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) size = {24, 80, 0, 0};
    // Invalidate sets the remembered size to 0, which differs from any width that gets here, and
    // so forces a Resize.
    if (size.ws_col != columns_ || size.ws_row != rows_ || canvas_ == nullptr)
      Resize(size.ws_col, size.ws_row);
    std::vector<uint8_t> rgb(static_cast<size_t>(picture.width) * picture.height * 3);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
      // Each pixel is an index into a palette of three bytes a colour: index 5 copies bytes 15 to
      // 17.
      std::memcpy(&rgb[i * 3], &picture.palette[picture.pixels[i] * 3], 3);
    }
    chafa_canvas_draw_all_pixels(canvas_, CHAFA_PIXEL_RGB8, rgb.data(), picture.width, picture.height,
                                 picture.width * 3);
    GString* printed = chafa_canvas_print(canvas_, info_);
    // Copied, because the GString belongs to the caller and is freed next, its characters
    // included.
    std::string text(printed->str, printed->len);
    g_string_free(printed, TRUE);
    std::string out;
    if (pixelMode_ != CHAFA_PIXEL_MODE_SYMBOLS) {
      // Cursor positions count from 1, the offsets from 0. Pixel graphics are sent whole each
      // time.
      out = "\x1b[" + std::to_string(top_ + 1) + ";" + std::to_string(left_ + 1) + "H" + text;
    } else {
      // One line of cells at a time: only those that changed go out.
      std::vector<std::string> lines;
      // With <=, the piece after the last newline counts as a line too, even an empty one.
      for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
      }
      // After a Resize the remembered lines are gone; empty ones take their place, so every line
      // with content is sent.
      if (lines_.size() != lines.size()) lines_.assign(lines.size(), std::string());
      for (size_t row = 0; row < lines.size(); ++row) {
        if (lines[row] == lines_[row]) continue;
        out += "\x1b[" + std::to_string(top_ + 1 + row) + ";" + std::to_string(left_ + 1) + "H\x1b[0m" +
               lines[row] + "\x1b[0m";
        lines_[row] = lines[row];
      }
    }
    WriteAll(out);
  }

  void Invalidate() { columns_ = rows_ = 0; }

 private:
  void Resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    if (canvas_) chafa_canvas_unref(canvas_);
    if (config_) chafa_canvas_config_unref(config_);
    // The largest 4:3 area of the terminal, its cells twice as tall as wide.
    gint width = columns, height = rows;
    // For 80 by 24 cells the height is the limit: 24 rows are as tall as 48 columns are wide,
    // which gives a width of about 64 and so a left margin of about 8.
    chafa_calc_canvas_geometry(400, 300, &width, &height, 0.5f, TRUE, FALSE);
    config_ = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config_, width, height);
    chafa_canvas_config_set_canvas_mode(config_, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_pixel_mode(config_, pixelMode_);
    chafa_canvas_config_set_symbol_map(config_, symbols_);
    // Below libchafa's default of 0.5: less search for the best symbols, for more speed.
    chafa_canvas_config_set_work_factor(config_, 0.2f);
    canvas_ = chafa_canvas_new(config_);
    left_ = (columns - width) / 2;
    top_ = (rows - height) / 2;
    // The screen is cleared next, so the lines remembered as sent no longer stand on it.
    lines_.clear();
    WriteAll("\x1b[0m\x1b[2J");
  }

  ChafaTermInfo* info_ = nullptr;
  ChafaSymbolMap* symbols_ = nullptr;
  ChafaCanvasConfig* config_ = nullptr;
  ChafaCanvas* canvas_ = nullptr;
  ChafaPixelMode pixelMode_ = CHAFA_PIXEL_MODE_SYMBOLS;
  // The terminal size the canvas was made for, and the picture's offset in cells.
  int columns_ = 0, rows_ = 0, left_ = 0, top_ = 0;
  std::vector<std::string> lines_;
};

// On the show's own thread, at each image: the keys typed since, the
// pacing, and the newest image drawn when the terminal keeps up.
class TerminalSide : public vpc::MachineObserver {
 public:
  TerminalSide(ChafaScreen& screen, uint32_t hold) : screen_(screen), hold_(hold) {}

  void OnImage(vpc::Machine& machine, uint32_t image) override {
    TakeKeys(machine);
    // Counted from the start and not from the image before, so that one delay does not push back
    // all later images.
    Clock::time_point due = start_ + std::chrono::duration_cast<Clock::duration>(ImagePeriod * image);
    std::this_thread::sleep_until(due);
    if (terminal.resized) {
      // Cleared before Draw measures the terminal, so a resize that comes meanwhile is seen at the
      // next image.
      terminal.resized = 0;
      screen_.Invalidate();
    }
    // An image that comes later than its period is left out: the terminal
    // gets the newest one, and the show does not wait for it.
    if (Clock::now() > due + ImagePeriod && image != hold_) {
      // The held image is exempt: it is drawn however late it comes.
      ++dropped_;
      return;
    }
    GraphicsPicture(machine.Screen(), machine.DacEntries(), picture_);
    screen_.Draw(picture_);
    if (image == hold_) {
      for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));  // until a signal ends it
    }
  }

  void OnKeyWait(vpc::Machine& machine) override {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    // What is typed may decode to no key at all, and a signal may end the poll early, so the wait
    // goes on until a key or a break is there.
    while (machine.Keyboard().Empty() && !machine.BreakRequested()) {
      ::poll(&in, 1, -1);
      TakeKeys(machine);
    }
  }

  uint32_t Dropped() const { return dropped_; }

 private:
  void TakeKeys(vpc::Machine& machine) {
    char buffer[256];
    ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) return;
    DecodedKeys keys = DecodeTerminalKeys(std::string(buffer, static_cast<size_t>(n)));
    for (uint16_t word : keys.words) machine.Keyboard().Push(word);
    if (keys.breakPressed) machine.RequestBreak();
  }

  ChafaScreen& screen_;
  uint32_t hold_;
  Clock::time_point start_ = Clock::now();
  Picture picture_;
  uint32_t dropped_ = 0;
};

// The text screen as text: each run of one attribute in its 16-colour SGR.
std::string TextScreenAsText(const vpc::Machine& machine) {
  static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // VGA colour order to ANSI's
  std::string out;
  // Only the rows above the cursor are shown; with the cursor in the top row, all of them.
  int last = machine.CursorRow() > 0 ? machine.CursorRow() : vpc::Machine::TextRows;
  for (int row = 0; row < last; ++row) {
    int end = vpc::Machine::TextColumns;
    // Trailing spaces are cut only on a black background, since on another colour they are
    // visible.
    while (end > 0 && machine.TextCell(row, end - 1).character == ' ' &&
           (machine.TextCell(row, end - 1).attribute & 0x70) == 0) {
      --end;
    }
    // No attribute equals -1, so the first cell always sets its colours.
    int current = -1;
    for (int column = 0; column < end; ++column) {
      auto cell = machine.TextCell(row, column);
      // The top bit is left out, so cells that differ in it alone stay in one run.
      int attribute = cell.attribute & 0x7F;
      if (attribute != current) {
        // Attribute 0x1F is foreground 15 on background 1: 90 + 7 and 40 + 4, sent as 0;97;44.
        int fg = attribute & 0x0F, bg = attribute >> 4 & 0x07;
        out += "\x1b[0;" + std::to_string((fg & 8 ? 90 : 30) + ansi[fg & 7]) + ";" +
               std::to_string(40 + ansi[bg]) + "m";
        current = attribute;
      }
      out += cell.character >= 0x20 && cell.character < 0x7F ? static_cast<char>(cell.character) : ' ';
    }
    // The colours are reset before the line ends, so that a background does not run on into the
    // next line.
    out += "\x1b[0m\r\n";
  }
  return out;
}

}  // namespace

// Keys are read from standard input and the picture goes to standard output, so both must be
// terminals.
bool TerminalAvailable() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

// Returns 2 when the session cannot be prepared, 1 when the run fails, and otherwise the exit code
// the run gives.
int PlayInTerminal(const Options& options) {
  Session session(options);
  std::string error;
  if (!session.Prepare(error)) {
    std::fprintf(stderr, "loader: %s\n", error.c_str());
    return 2;
  }
  ChafaScreen screen;
  TerminalSide side(screen, options.holdImage);
  // What the program writes to standard output would be lost on the
  // alternate screen: it is printed once the terminal is back.
  struct Held : vpc::MachineObserver {
    void OnStandardOutput(std::string_view text) override { output.append(text); }
    std::string output;
  } held;
  session.AddObserver(&held);
  session.AddObserver(&side);
  EnterRawMode();
  std::optional<int> exitCode = session.Run(error);
  Restore();
  std::fputs(held.output.c_str(), stdout);
  // WriteAll goes past stdio's buffer, so the held output must be flushed first to come before the
  // closing text.
  std::fflush(stdout);
  if (!exitCode) {
    std::fprintf(stderr, "loader: %s\n", error.c_str());
    return 1;
  }
  if (session.Machine().VideoMode() == 0x03) WriteAll(TextScreenAsText(session.Machine()));
  if (side.Dropped() > 0) {
    std::fprintf(stderr, "loader: the terminal was too slow for %u of %u images\n", side.Dropped(),
                 session.Machine().Images());
  }
  return *exitCode;
}

}  // namespace host
