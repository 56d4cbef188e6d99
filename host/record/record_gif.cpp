// An animated GIF: each frame with its own colour table, since the fade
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
#include "host/picture/png_file.h"
#include "host/picture/sharp_scaler.h"
#include "host/picture/viewport.h"
#include "host/record/record_formats.h"
#include "host/record/shots.h"

namespace host {

namespace {

constexpr long MinimumDelay = 2;  // hundredths

struct Frame {
  uint32_t image = 0;
  long start = 0;  // hundredths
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
      : file_(options.path), scale_(options.scale > 0 ? options.scale : 1) {}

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
    frame.pixels = Scaled(machine.Screen());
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
    Frame still;
    Picture picture;
    ClosingPicture(machine, picture);
    Quantised(picture, still);
    if (!Put(still, static_cast<long>(ClosingStillSeconds * 100), error)) return false;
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

  // The 320 x 200 screen by whole multiples, nearest neighbour, so that
  // the indices stay exact.
  std::vector<uint8_t> Scaled(const uint8_t* screen) const {
    std::vector<uint8_t> out(static_cast<size_t>(Width()) * Height());
    for (int y = 0; y < Height(); ++y) {
      const uint8_t* in = screen + static_cast<size_t>(y / scale_) * 320;
      for (int x = 0; x < Width(); ++x) out[static_cast<size_t>(y) * Width() + x] = in[x / scale_];
    }
    return out;
  }

  // A picture of another size (the text screen) as the sharp scaler draws
  // it at the GIF's size, put back into its own palette. Each pixel is
  // sampled on its own with the scaler's taps: the scaler's buffers for a
  // picture this large would be most of a GIF recording's memory.
  void Quantised(const Picture& picture, Frame& out) const {
    Viewport v = FitViewport(Width(), Height(), picture.width, picture.height, true);
    const auto columns = SharpScaler::Taps(picture.width, v.prescaleX, Width());
    const auto rows = SharpScaler::Taps(picture.height, v.prescaleY, Height());
    int entries = static_cast<int>(picture.palette.size() / 3);
    uint32_t colours[256] = {};
    for (int e = 0; e < entries && e < 256; ++e) {
      colours[e] = static_cast<uint32_t>(picture.palette[e * 3] << 16 | picture.palette[e * 3 + 1] << 8 |
                                         picture.palette[e * 3 + 2]);
    }
    auto at = [&](int row, int column) {
      return colours[picture.pixels[static_cast<size_t>(row) * picture.width + column]];
    };
    out.palette = picture.palette;
    out.palette.resize(768, 0);
    out.pixels.resize(static_cast<size_t>(Width()) * Height());
    for (int y = 0; y < Height(); ++y) {
      const SharpScaler::Tap& r = rows[static_cast<size_t>(y)];
      for (int x = 0; x < Width(); ++x) {
        const SharpScaler::Tap& c = columns[static_cast<size_t>(x)];
        uint32_t top = Blend(at(r.first, c.first), at(r.first, c.second), c.weight);
        uint32_t bottom = Blend(at(r.second, c.first), at(r.second, c.second), c.weight);
        uint32_t colour = Blend(top, bottom, r.weight);
        int best = 0, bestDistance = 1 << 30;
        for (int e = 0; e < entries; ++e) {
          int dr = int(colour >> 16 & 0xFF) - picture.palette[e * 3];
          int dg = int(colour >> 8 & 0xFF) - picture.palette[e * 3 + 1];
          int db = int(colour & 0xFF) - picture.palette[e * 3 + 2];
          int d = dr * dr + dg * dg + db * db;
          if (d < bestDistance) best = e, bestDistance = d;
        }
        out.pixels[static_cast<size_t>(y) * Width() + x] = static_cast<uint8_t>(best);
      }
    }
  }

  bool Put(const Frame& frame, long delay, std::string& error) {
    // The rectangle that changed, where the colours did not.
    int left = 0, top = 0, right = Width() - 1, bottom = Height() - 1;
    if (!canvas_.empty() && frame.palette == canvasPalette_) {
      left = Width(), top = Height(), right = -1, bottom = -1;
      for (int y = 0; y < Height(); ++y) {
        const uint8_t* a = &frame.pixels[static_cast<size_t>(y) * Width()];
        const uint8_t* b = &canvas_[static_cast<size_t>(y) * Width()];
        if (std::memcmp(a, b, static_cast<size_t>(Width())) == 0) continue;
        top = std::min(top, y);
        bottom = y;
        for (int x = 0; x < Width(); ++x) {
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
    bool ok =
        EGifPutComment(gif_, comment) != GIF_ERROR &&
        EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_ERROR &&
        EGifPutImageDesc(gif_, left, top, right - left + 1, bottom - top + 1, false, colours) != GIF_ERROR;
    for (int y = top; ok && y <= bottom; ++y) {
      ok =
          EGifPutLine(gif_, const_cast<GifPixelType*>(&frame.pixels[static_cast<size_t>(y) * Width() + left]),
                      right - left + 1) != GIF_ERROR;
    }
    GifFreeMapObject(colours);
    if (!ok) return Fail("", error);
    canvas_ = frame.pixels;
    canvasPalette_ = frame.palette;
    return true;
  }

  AtomicFile file_;
  Output output_;
  int scale_;
  GifFileType* gif_ = nullptr;
  Frame pending_;
  uint32_t last_ = 0;
  std::vector<uint8_t> canvas_, canvasPalette_;
};

}  // namespace

std::unique_ptr<Recorder> MakeGifRecorder(const RecordOptions& options) {
  return std::make_unique<GifRecorder>(options);
}

}  // namespace host
