// The H.264 encoder of an MP4 recording. Frames come at 70.086 a second
// with exact timestamps (a time base of 1/70.086 s), each image scaled up
// as the window draws it; the colours go to YUV by way of the palette, and
// only the rows that changed are converted again. The packets are handed on
// as the encoder makes them, so that nothing of the show piles up.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <functional>
#include <string>
#include <vector>

#include "host/picture/crt_look.h"
#include "host/picture/display_picture.h"
#include "host/picture/sharp_scaler.h"
#include "host/picture/viewport.h"
#include "host/record/recorder.h"

namespace host {

// FFmpeg's text for an error code.
std::string AvError(int code);

class H264Encoder {
 public:
  // Takes each packet made, in decoding order; false with a reason when it
  // cannot be written.
  using PacketSink = std::function<bool(AVPacket* packet, std::string& error)>;

  H264Encoder(const RecordOptions& options, Shape size) : options_(options), size_(size) {}
  ~H264Encoder();
  H264Encoder(const H264Encoder&) = delete;
  H264Encoder& operator=(const H264Encoder&) = delete;

  // threads: the encoder's frame threads; their count bounds its memory.
  bool Open(int threads, bool globalHeader, std::string& error);

  AVCodecContext* Codec() const { return codec_; }

  // The picture as frame pts (counted from 0), and the packets now ready.
  bool Encode(const Picture& picture, int64_t pts, const PacketSink& sink, std::string& error);

  // The frames still in the encoder, then the last packets.
  bool Flush(const PacketSink& sink, std::string& error);

 private:
  bool Fail(const std::string& what, std::string& error);

  // The packed pixels into the frame's three planes; the chroma of each
  // 2 x 2 block is its top-left pixel's, which the whole-multiple scaling
  // makes the block's own almost everywhere.
  void ToYuv(int firstRow, int count);
  bool EncodeWithLook(const Picture& picture, int64_t pts, const PacketSink& sink, std::string& error);

  bool Drain(const PacketSink& sink, std::string& error);

  RecordOptions options_;
  Shape size_;
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;  // holds the planes from one picture to the next
  AVPacket* packet_ = nullptr;
  SharpScaler scaler_;
  Viewport viewport_;
  std::vector<uint32_t> packed_;  // the scaled picture, packed Y, Cb, Cr
  // With the look: the picture scaled in colour.
  std::vector<uint32_t> scaled_;
  CrtLook look_;
};
}  // namespace host
