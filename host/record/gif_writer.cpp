#include "host/record/gif_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace host {

namespace {

constexpr long MinimumDelay = 2;  // hundredths

}  // namespace

GifWriter::GifWriter(std::FILE* file, Shape block) : block_(block) { output_.file = file; }

GifWriter::~GifWriter() {
  int error = 0;
  if (gif_ != nullptr) EGifCloseFile(gif_, &error);
}

int GifWriter::WriteToFile(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* out = static_cast<Output*>(gif->UserData);
  size_t written = std::fwrite(bytes, 1, static_cast<size_t>(length), out->file);
  if (written != static_cast<size_t>(length) && out->error == 0) out->error = errno != 0 ? errno : EIO;
  return static_cast<int>(written);
}

bool GifWriter::Failed(std::string& reason) const {
  reason = output_.error != 0 ? std::strerror(output_.error)
                              : GifErrorString(gif_ != nullptr ? gif_->Error : E_GIF_ERR_WRITE_FAILED);
  return false;
}

bool GifWriter::Start(std::string& reason) {
  int code = 0;
  gif_ = EGifOpen(&output_, WriteToFile, &code);
  if (gif_ == nullptr) {
    reason = "cannot start the GIF";
    return false;
  }
  EGifSetGifVersion(gif_, true);
  return true;
}

// The screen and its global colour table, the first frame's colours: most
// of the show's frames are in them and then carry no table of their own.
bool GifWriter::PutScreen(const std::vector<uint8_t>& palette, std::string& reason) {
  ColorMapObject* colours = GifMakeMapObject(256, nullptr);
  for (int i = 0; i < 256; ++i) colours->Colors[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
  bool ok = EGifPutScreenDesc(gif_, Width(), Height(), 8, 0, colours) != GIF_ERROR;
  if (colours != nullptr) GifFreeMapObject(colours);
  if (!ok) return Failed(reason);
  globalPalette_ = palette;
  // Loop for ever.
  unsigned char loop[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 3, loop) == GIF_ERROR || EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
    return Failed(reason);
  }
  return true;
}

bool GifWriter::AddImage(uint32_t image, const uint8_t* screen, const uint8_t* palette, std::string& reason) {
  Frame frame;
  frame.image = image;
  frame.start = HundredthsAtImage(image);
  frame.block = block_;
  frame.width = vpc::GraphicsWidth;
  frame.height = vpc::GraphicsHeight;
  frame.pixels.assign(screen, screen + vpc::GraphicsBytes);
  frame.palette.assign(palette, palette + 768);
  last_ = image;
  if (pending_.image != 0) {
    bool same = frame.pixels == pending_.pixels && frame.palette == pending_.palette;
    if (same || frame.start - pending_.start < MinimumDelay) return true;
    if (!Put(pending_, frame.start - pending_.start, reason)) return false;
  }
  pending_ = std::move(frame);
  return true;
}

bool GifWriter::Finish(const Picture* still, long stillHundredths, std::string& reason) {
  long end = HundredthsAtImage(last_ + 1);
  if (pending_.image != 0 && !Put(pending_, std::max(end - pending_.start, MinimumDelay), reason))
    return false;
  pending_ = Frame{};  // its memory, before the still's is taken
  if (still != nullptr) {
    Frame frame;
    frame.width = still->width;
    frame.height = still->height;
    frame.pixels = still->pixels;
    frame.palette = still->palette;
    frame.palette.resize(768, 0);
    if (!Put(frame, stillHundredths, reason)) return false;
  }
  // A run switched off before its first image: the screen, black.
  if (globalPalette_.empty() && !PutScreen(std::vector<uint8_t>(768, 0), reason)) return false;
  int code = 0;
  int closed = EGifCloseFile(gif_, &code);
  gif_ = nullptr;
  if (closed == GIF_ERROR) {
    reason = output_.error != 0 ? std::strerror(output_.error) : GifErrorString(code);
    return false;
  }
  return true;
}

bool GifWriter::Put(const Frame& frame, long delay, std::string& reason) {
  const int width = frame.width, height = frame.height;
  // A pixel the player may keep: the last frame's index there, in the
  // colour it had then. The rectangle is that of the pixels it may not.
  const bool reuse = frame.block.width == canvasBlock_.width && frame.block.height == canvasBlock_.height &&
                     canvas_.size() == frame.pixels.size();
  uint8_t kept[256] = {};  // per index: its colour is the canvas's
  int left = 0, top = 0, right = width - 1, bottom = height - 1;
  if (reuse) {
    for (int i = 0; i < 256; ++i) {
      kept[i] = std::memcmp(&frame.palette[i * 3], &canvasPalette_[i * 3], 3) == 0;
    }
    left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
      const uint8_t* a = &frame.pixels[static_cast<size_t>(y) * width];
      const uint8_t* b = &canvas_[static_cast<size_t>(y) * width];
      int first = -1, lastChanged = -1;
      for (int x = 0; x < width; ++x) {
        if (a[x] != b[x] || !kept[a[x]]) {
          if (first < 0) first = x;
          lastChanged = x;
        }
      }
      if (first < 0) continue;
      top = std::min(top, y);
      bottom = y;
      left = std::min(left, first);
      right = std::max(right, lastChanged);
    }
    if (right < 0) left = top = right = bottom = 0;  // unchanged: one pixel, kept
  }
  // The indices that the rectangle's pixels which change use; the
  // transparent index is the lowest of the others.
  bool used[256] = {};
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* a = &frame.pixels[static_cast<size_t>(y) * width];
    const uint8_t* b = reuse ? &canvas_[static_cast<size_t>(y) * width] : nullptr;
    for (int x = left; x <= right; ++x) {
      if (!reuse || a[x] != b[x] || !kept[a[x]]) used[a[x]] = true;
    }
  }
  int transparent = NO_TRANSPARENT_COLOR, highest = 0;
  for (int i = 0; i < 256; ++i) {
    if (used[i]) highest = i;
    if (reuse && !used[i] && transparent == NO_TRANSPARENT_COLOR) transparent = i;
  }
  // With no index left over, the pixels that repeat are written as they are.
  if (transparent != NO_TRANSPARENT_COLOR)
    highest = std::max(highest, transparent);
  else if (reuse)
    highest = 255;
  char comment[32];
  std::snprintf(comment, sizeof comment, "image %u", frame.image);
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.DelayTime = static_cast<int>(delay);
  control.TransparentColor = transparent;
  GifByteType extension[4];
  size_t length = EGifGCBToExtension(&control, extension);
  if (globalPalette_.empty() && !PutScreen(frame.palette, reason)) return false;
  // Colours of their own, unless they are the global table's: a table as
  // long as the highest index written and the last colour that is not
  // black need (a power of two), the rest black as a DAC set to black
  // holds them; fewer entries to carry, and shorter codes for the coder.
  ColorMapObject* colours = nullptr;
  if (frame.palette != globalPalette_) {
    int needed = highest;
    for (int i = 255; i > needed; --i) {
      if (frame.palette[i * 3] != 0 || frame.palette[i * 3 + 1] != 0 || frame.palette[i * 3 + 2] != 0) {
        needed = i;
      }
    }
    int entries = 2;
    while (entries <= needed) entries *= 2;
    colours = GifMakeMapObject(entries, nullptr);
    for (int i = 0; i < entries; ++i) {
      colours->Colors[i] = {frame.palette[i * 3], frame.palette[i * 3 + 1], frame.palette[i * 3 + 2]};
    }
  }
  const int sx = frame.block.width, sy = frame.block.height, across = (right - left + 1) * sx;
  bool ok =
      EGifPutComment(gif_, comment) != GIF_ERROR &&
      EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_ERROR &&
      EGifPutImageDesc(gif_, left * sx, top * sy, across, (bottom - top + 1) * sy, false, colours) !=
          GIF_ERROR;
  line_.resize(static_cast<size_t>(across));
  for (int y = top; ok && y <= bottom; ++y) {
    const uint8_t* row = &frame.pixels[static_cast<size_t>(y) * width];
    const uint8_t* before = reuse ? &canvas_[static_cast<size_t>(y) * width] : nullptr;
    for (int x = 0; x < across; ++x) {
      int at = left + x / sx;
      uint8_t pixel = row[at];
      bool keep = transparent != NO_TRANSPARENT_COLOR && before[at] == pixel && kept[pixel];
      line_[static_cast<size_t>(x)] = keep ? static_cast<GifPixelType>(transparent) : pixel;
    }
    for (int repeat = 0; ok && repeat < sy; ++repeat)
      ok = EGifPutLine(gif_, line_.data(), across) != GIF_ERROR;
  }
  if (colours != nullptr) GifFreeMapObject(colours);
  if (!ok) return Failed(reason);
  canvas_ = frame.pixels;
  canvasBlock_ = frame.block;
  canvasPalette_ = frame.palette;
  return true;
}

}  // namespace host
