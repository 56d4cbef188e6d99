// One H.264 encoder over a run of frames that begins with a key frame, so
// that runs encoded separately join into one stream. Frames come at 70.086
// a second with exact timestamps (a time base of 1/70.086 s), each image
// scaled up as the window draws it; the colours go to YUV by way of the
// palette, and only the rows that changed are converted again.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <string>
#include <vector>

#include "host/picture/display_picture.h"
#include "host/picture/sharp_scaler.h"
#include "host/picture/viewport.h"
#include "host/record/recorder.h"

namespace host {

// FFmpeg's text for an error code.
std::string AvError(int code);

class SegmentEncoder {
 public:
  SegmentEncoder(const RecordOptions& options, Shape size) : options_(options), size_(size) {}
  ~SegmentEncoder();
  SegmentEncoder(const SegmentEncoder&) = delete;
  SegmentEncoder& operator=(const SegmentEncoder&) = delete;
  // threads: the encoder's own; 1 when segments run side by side.
  bool Open(int threads, bool globalHeader, std::string& error);

  AVCodecContext* Codec() const { return codec_; }

  bool Encode(const Picture& picture, int64_t pts, bool key, std::string& error);

  bool Flush(std::string& error);

  // The packets made, in decoding order; the caller takes them.
  std::vector<AVPacket*>& Packets() { return packets_; }

 private:
  bool Fail(const std::string& what, std::string& error);

  static void CopyPlane(const uint8_t* from, int width, int height, uint8_t* to, int stride);

  // The packed pixels into the three planes; the chroma of each 2 x 2
  // block is its top-left pixel's, which the whole-multiple scaling makes
  // the block's own almost everywhere.
  void ToYuv(int firstRow, int count);

  bool Drain(std::string& error);

  RecordOptions options_;
  Shape size_;
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SharpScaler scaler_;
  Viewport viewport_;
  std::vector<uint32_t> rgb_;  // the scaled picture, packed Y, Cb, Cr
  std::vector<uint8_t> luma_, blue_, red_;
  std::vector<AVPacket*> packets_;
};
}  // namespace host
