// Owning handles of FFmpeg's objects and its error texts, shared by the movie player and the
// movie writer of the tools. Only sources that call FFmpeg include this; game code never does.
#pragma once
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <memory>
#include <string>

namespace platform::ffmpeg {

inline std::string ErrorText(int Code) {
  char Text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(Code, Text, sizeof Text);
  return Text;
}

struct TCodecFreer {
  void operator()(AVCodecContext* C) const { avcodec_free_context(&C); }
};
struct TFrameFreer {
  void operator()(AVFrame* F) const { av_frame_free(&F); }
};
struct TPacketFreer {
  void operator()(AVPacket* P) const { av_packet_free(&P); }
};
using TCodec = std::unique_ptr<AVCodecContext, TCodecFreer>;
using TFrame = std::unique_ptr<AVFrame, TFrameFreer>;
using TPacket = std::unique_ptr<AVPacket, TPacketFreer>;

}  // namespace platform::ffmpeg
