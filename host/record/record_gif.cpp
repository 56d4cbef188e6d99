// An animated GIF of 320N x 200N (indexed_frames.h), the closing screen
// at the same size: each frame with its own colour table, since the fade
// changes colours every step. Where neither the colours nor most pixels
// changed, a frame holds only the rectangle that did. GIF players show
// delays under two hundredths as ten, so frames are kept at least two
// hundredths apart: each starts at its own image's time (to the nearest
// hundredth), and an image that would show for less is left out, as a
// 50 Hz display would leave it out. Unchanged images just lengthen a frame.
#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/files/atomic_file.h"
#include "host/files/printable.h"
#include "host/record/indexed_frames.h"
#include "host/record/record_formats.h"
#include "host/record/shots.h"

namespace host {

namespace {

constexpr long MinimumDelay = 2;  // hundredths

// The show's images are kept at 320 x 200 and drawn N times as large as
// they are written, the closing still at the GIF's own size: a recording's
// memory stays that of a few screens.
struct Frame {
  uint32_t image = 0;
  long start = 0;  // hundredths
  int scale = 1;   // each pixel drawn scale x scale
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> palette;  // 256 entries
};

// Where giflib writes: the file, and the reason of the first failed write.
struct Output {
  std::FILE* file = nullptr;
  int error = 0;
};

int WriteToFile(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* out = static_cast<Output*>(gif->UserData);
  size_t written = std::fwrite(bytes, 1, static_cast<size_t>(length), out->file);
  if (written != static_cast<size_t>(length) && out->error == 0) out->error = errno != 0 ? errno : EIO;
  return static_cast<int>(written);
}

class GifRecorder : public Recorder {
 public:
  explicit GifRecorder(const RecordOptions& options)
      : Recorder(options.path),
        file_(options.path),
        scale_(options.scale > 0 ? options.scale : IndexedRecordingScale) {}

  ~GifRecorder() override {
    int error = 0;
    if (gif_ != nullptr) EGifCloseFile(gif_, &error);
  }

  bool Open(std::string& error) override {
    if (!file_.Open(error)) return false;
    int code = 0;
    output_.file = file_.Stream();
    gif_ = EGifOpen(&output_, WriteToFile, &code);
    if (gif_ == nullptr) return Fail("cannot start the GIF", error);
    EGifSetGifVersion(gif_, true);
    if (EGifPutScreenDesc(gif_, Width(), Height(), 8, 0, nullptr) == GIF_ERROR) return Fail("", error);
    // Loop for ever.
    unsigned char loop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 3, loop) == GIF_ERROR || EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
      return Fail("", error);
    }
    return true;
  }

  void OnImage(vpc::Machine& machine, uint32_t image) override {
    Frame frame;
    frame.image = image;
    frame.start = HundredthsAtImage(image);
    frame.scale = scale_;
    frame.pixels.assign(machine.Screen(), machine.Screen() + vpc::GraphicsBytes);
    frame.palette.resize(768);
    for (size_t i = 0; i < 768; ++i) frame.palette[i] = ScaleChannel(machine.DacEntries()[i]);
    last_ = image;
    if (pending_.image != 0) {
      bool same = frame.pixels == pending_.pixels && frame.palette == pending_.palette;
      if (same || frame.start - pending_.start < MinimumDelay) return;
      std::string error;
      if (!Put(pending_, frame.start - pending_.start, error)) throw OutputError(error);
    }
    pending_ = std::move(frame);
  }

  bool Finish(const vpc::Machine& machine, int /*exitCode*/, std::string& error) override {
    long end = HundredthsAtImage(last_ + 1);
    if (pending_.image != 0 && !Put(pending_, std::max(end - pending_.start, MinimumDelay), error))
      return false;
    pending_ = Frame{};  // its memory, before the still's is taken
    if (StillImages(machine) > 0) {
      Picture picture;
      ClosingStill(machine, Width(), Height(), picture);
      Frame still;
      still.pixels = std::move(picture.pixels);
      still.palette = std::move(picture.palette);
      if (!Put(still, static_cast<long>(ClosingStillSeconds * 100), error)) return false;
    }
    int code = 0;
    int closed = EGifCloseFile(gif_, &code);
    gif_ = nullptr;
    if (closed == GIF_ERROR) {
      error = "cannot write " + Printable(file_.Path()) + ": " +
              (output_.error != 0 ? std::strerror(output_.error) : GifErrorString(code));
      return false;
    }
    return file_.Commit(error);
  }

 private:
  int Width() const { return 320 * scale_; }
  int Height() const { return 200 * scale_; }

  bool Fail(const std::string& what, std::string& error) {
    std::string reason = output_.error != 0 ? std::strerror(output_.error)
                         : !what.empty()    ? what
                                            : GifErrorString(gif_ != nullptr ? gif_->Error : 0);
    error = "cannot write " + Printable(file_.Path()) + ": " + reason;
    return false;
  }

  bool Put(const Frame& frame, long delay, std::string& error) {
    // The rectangle that changed, where the colours did not, in the frame's
    // own pixels.
    const int width = Width() / frame.scale, height = Height() / frame.scale;
    int left = 0, top = 0, right = width - 1, bottom = height - 1;
    if (frame.scale == canvasScale_ && !canvas_.empty() && frame.palette == canvasPalette_) {
      left = width, top = height, right = -1, bottom = -1;
      for (int y = 0; y < height; ++y) {
        const uint8_t* a = &frame.pixels[static_cast<size_t>(y) * width];
        const uint8_t* b = &canvas_[static_cast<size_t>(y) * width];
        if (std::memcmp(a, b, static_cast<size_t>(width)) == 0) continue;
        top = std::min(top, y);
        bottom = y;
        for (int x = 0; x < width; ++x) {
          if (a[x] != b[x]) left = std::min(left, x), right = std::max(right, x);
        }
      }
      if (right < 0) left = top = right = bottom = 0;  // unchanged: one pixel
    }
    char comment[32];
    std::snprintf(comment, sizeof comment, "image %u", frame.image);
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = static_cast<int>(delay);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    size_t length = EGifGCBToExtension(&control, extension);
    ColorMapObject* colours = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 256; ++i) {
      colours->Colors[i] = {frame.palette[i * 3], frame.palette[i * 3 + 1], frame.palette[i * 3 + 2]};
    }
    const int s = frame.scale, across = (right - left + 1) * s;
    bool ok =
        EGifPutComment(gif_, comment) != GIF_ERROR &&
        EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_ERROR &&
        EGifPutImageDesc(gif_, left * s, top * s, across, (bottom - top + 1) * s, false, colours) !=
            GIF_ERROR;
    line_.resize(static_cast<size_t>(across));
    for (int y = top; ok && y <= bottom; ++y) {
      const uint8_t* row = &frame.pixels[static_cast<size_t>(y) * width + left];
      for (int x = 0; x < across; ++x) line_[static_cast<size_t>(x)] = row[x / s];
      for (int repeat = 0; ok && repeat < s; ++repeat) {
        ok = EGifPutLine(gif_, line_.data(), across) != GIF_ERROR;
      }
    }
    GifFreeMapObject(colours);
    if (!ok) return Fail("", error);
    canvas_ = frame.pixels;
    canvasScale_ = frame.scale;
    canvasPalette_ = frame.palette;
    return true;
  }

  AtomicFile file_;
  Output output_;
  int scale_;
  GifFileType* gif_ = nullptr;
  Frame pending_;
  uint32_t last_ = 0;
  std::vector<uint8_t> canvas_, canvasPalette_;  // as the last frame left them
  int canvasScale_ = 0;
  std::vector<GifPixelType> line_;
};

}  // namespace

std::unique_ptr<Recorder> MakeGifRecorder(const RecordOptions& options) {
  return std::make_unique<GifRecorder>(options);
}

}  // namespace host
