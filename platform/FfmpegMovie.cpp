// The movie module (libkavren-movie.so): movies decoded with FFmpeg.
#include "platform/MoviePlayer.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <deque>
#include <exception>
#include <mutex>
#include <type_traits>
#include <vector>

#include "platform/FfmpegHandles.h"
#include "platform/Modules.h"

namespace platform {

namespace {

using ffmpeg::TCodec;
using ffmpeg::TFrame;
using ffmpeg::TPacket;

struct TFormatCloser {
  void operator()(AVFormatContext* F) const { avformat_close_input(&F); }
};
struct TResamplerFreer {
  void operator()(SwrContext* S) const { swr_free(&S); }
};

// How far the sound is decoded ahead of the picture, so the device never runs dry between two
// pictures; and how many pictures' packets may wait meanwhile.
constexpr double SoundAheadMs = 250;
constexpr size_t MaxQueuedPackets = 256;
// Far above any game's movie; a damaged header asking for more is refused before the decoder
// allocates for it.
constexpr int64_t MaxPicturePixels = int64_t(1) << 24;

bool PictureSizeFits(int Width, int Height) {
  return Width > 0 && Height > 0 && int64_t(Width) * Height <= MaxPicturePixels;
}

// The movie's sound between the decoder on the main thread and the mixer on the audio thread.
// When nobody mixes (a headless run that renders no sound) the oldest frames give way.
class TMovieSound final : public PcmSource {
 public:
  static constexpr size_t Capacity = PcmOut::OutputRate * 4;  // stereo frames

  TMovieSound() : FRing(Capacity * 2) {}
  void Push(const float* Samples, size_t Frames) {
    std::lock_guard<std::mutex> G(FLock);
    for (size_t I = 0; I < Frames; ++I) {
      if (FCount == Capacity) {
        FRead = (FRead + 1) % Capacity;
        --FCount;
      }
      const size_t W = (FRead + FCount) % Capacity;
      FRing[2 * W] = Samples[2 * I];
      FRing[2 * W + 1] = Samples[2 * I + 1];
      ++FCount;
    }
  }
  void SetPaused(bool Paused) {
    std::lock_guard<std::mutex> G(FLock);
    FPaused = Paused;
  }
  void MixInto(float* Out, size_t Frames) noexcept override {
    std::lock_guard<std::mutex> G(FLock);
    if (FPaused) return;
    const size_t N = std::min(Frames, FCount);
    for (size_t I = 0; I < N; ++I) {
      Out[2 * I] += FRing[2 * FRead];
      Out[2 * I + 1] += FRing[2 * FRead + 1];
      FRead = (FRead + 1) % Capacity;
    }
    FCount -= N;
  }

 private:
  std::mutex FLock;
  std::vector<float> FRing;
  size_t FRead = 0, FCount = 0;
  bool FPaused = false;
};

TCodec OpenDecoder(const AVStream& Stream, const AVCodec* Codec, std::string& Error) {
  if (!Codec) {
    Error = "no decoder for its format";
    return nullptr;
  }
  TCodec Ctx(avcodec_alloc_context3(Codec));
  if (!Ctx) {
    Error = "out of memory";
    return nullptr;
  }
  int R = avcodec_parameters_to_context(Ctx.get(), Stream.codecpar);
  // One thread: a picture of a few hundred pixels square decodes faster than threads start.
  Ctx->thread_count = 1;
  if (R >= 0) R = avcodec_open2(Ctx.get(), Codec, nullptr);
  if (R < 0) {
    Error = ffmpeg::ErrorText(R);
    return nullptr;
  }
  return Ctx;
}

class TFfmpegMovie final : public MoviePlayer {
 public:
  explicit TFfmpegMovie(PcmOut& Mixer) : FMixer(Mixer) {}
  ~TFfmpegMovie() override {
    if (FSoundPlaying) FMixer.RemoveSource(&FSound);
    if (FScaler) sws_freeContext(FScaler);
  }
  TFfmpegMovie(const TFfmpegMovie&) = delete;
  TFfmpegMovie& operator=(const TFfmpegMovie&) = delete;

  bool Open(const std::string& Native, std::string& Error);

  int Width() const override { return FCurrent->width; }
  int Height() const override { return FCurrent->height; }
  bool AdvanceTo(double Ms) override;
  bool PictureChanged() const override { return FChanged; }
  double NextDue() const override { return FHaveNext ? FNextDue : EndTime(); }
  bool Ended(double Ms) const override { return FVideoDone && !FHaveNext && Ms >= EndTime(); }
  void SetPaused(bool Paused) override { FSound.SetPaused(Paused); }
  void DrawPicture(uint16_t* Out, int Width, int Height, int PitchPixels) override;
  const std::string& Error() const override { return FError; }

 private:
  void OpenSound(const AVCodec* Codec);
  void ReadPacket();
  bool DecodePicture(TFrame& Into);
  void DecodeSound(const AVPacket* Packet);
  void PushSound(const uint8_t** In, int Samples);
  double PictureTime(const AVFrame& F);
  double SoundMs() const { return double(FSoundFrames) * 1000.0 / PcmOut::OutputRate; }
  double EndTime() const { return std::max(FCurrentDue + FFrameMs, SoundMs()); }

  PcmOut& FMixer;
  TMovieSound FSound;
  bool FSoundPlaying = false;
  std::unique_ptr<AVFormatContext, TFormatCloser> FFormat;
  TCodec FVideo, FAudio;
  std::unique_ptr<SwrContext, TResamplerFreer> FResampler;
  SwsContext* FScaler = nullptr;
  int FVideoIndex = -1, FAudioIndex = -1;
  std::deque<TPacket> FVideoPackets;
  TPacket FPacket{av_packet_alloc()};
  TFrame FSoundFrame{av_frame_alloc()};
  TFrame FCurrent, FNext;
  double FCurrentDue = 0, FNextDue = 0, FFrameMs = 40;
  int64_t FFirstPts = AV_NOPTS_VALUE;
  bool FHaveNext = false, FChanged = false;
  bool FEndOfFile = false, FVideoFlushed = false, FVideoDone = false;
  uint64_t FSoundFrames = 0;
  std::vector<float> FConverted;
  std::string FError;
};

bool TFfmpegMovie::Open(const std::string& Native, std::string& Error) {
  if (!FPacket || !FSoundFrame) {
    Error = "out of memory";
    return false;
  }
  AVFormatContext* Format = nullptr;
  int R = avformat_open_input(&Format, Native.c_str(), nullptr, nullptr);
  if (R < 0) {
    Error = ffmpeg::ErrorText(R);
    return false;
  }
  FFormat.reset(Format);
  if ((R = avformat_find_stream_info(Format, nullptr)) < 0) {
    Error = ffmpeg::ErrorText(R);
    return false;
  }
  const AVCodec* VideoCodec = nullptr;
  FVideoIndex = av_find_best_stream(Format, AVMEDIA_TYPE_VIDEO, -1, -1, &VideoCodec, 0);
  if (FVideoIndex < 0) {
    Error = "no picture in it";
    return false;
  }
  const AVStream& Video = *Format->streams[FVideoIndex];
  if (Video.codecpar->width > 0 && !PictureSizeFits(Video.codecpar->width, Video.codecpar->height)) {
    Error = "its pictures are too large";
    return false;
  }
  FVideo = OpenDecoder(Video, VideoCodec, Error);
  if (!FVideo) return false;
  const AVRational Rate = Video.avg_frame_rate.num > 0 ? Video.avg_frame_rate : Video.r_frame_rate;
  if (Rate.num > 0 && Rate.den > 0) FFrameMs = 1000.0 * Rate.den / Rate.num;
  const AVCodec* AudioCodec = nullptr;
  FAudioIndex = av_find_best_stream(Format, AVMEDIA_TYPE_AUDIO, -1, FVideoIndex, &AudioCodec, 0);
  if (FAudioIndex >= 0) OpenSound(AudioCodec);
  // A file whose first picture does not decode is refused before anything is shown.
  if (!DecodePicture(FCurrent)) {
    Error = FError.empty() ? "no picture could be decoded" : FError;
    return false;
  }
  if (!PictureSizeFits(FCurrent->width, FCurrent->height)) {
    Error = "its pictures are too large";
    return false;
  }
  FCurrentDue = PictureTime(*FCurrent);
  FChanged = true;
  if (FAudio) {
    FMixer.AddSource(&FSound);
    FSoundPlaying = true;
  }
  return true;
}

// A sound that cannot be decoded leaves the movie silent; the pictures still play.
void TFfmpegMovie::OpenSound(const AVCodec* Codec) {
  std::string Ignored;
  FAudio = OpenDecoder(*FFormat->streams[FAudioIndex], Codec, Ignored);
  if (!FAudio) return;
  if (FAudio->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&FAudio->ch_layout, std::max(1, FAudio->ch_layout.nb_channels));
  AVChannelLayout Stereo;
  av_channel_layout_default(&Stereo, 2);
  SwrContext* Resampler = nullptr;
  if (swr_alloc_set_opts2(&Resampler, &Stereo, AV_SAMPLE_FMT_FLT, int(PcmOut::OutputRate), &FAudio->ch_layout,
                          FAudio->sample_fmt, FAudio->sample_rate, 0, nullptr) < 0 ||
      swr_init(Resampler) < 0) {
    swr_free(&Resampler);
    FAudio.reset();
    return;
  }
  FResampler.reset(Resampler);
}

// One packet of the file: sound is decoded at once, pictures wait for the picture decoder. A
// read error counts as the end of the file, so a movie cut short plays what it has.
void TFfmpegMovie::ReadPacket() {
  if (av_read_frame(FFormat.get(), FPacket.get()) < 0) {
    FEndOfFile = true;
    if (FAudio) DecodeSound(nullptr);
    return;
  }
  if (FPacket->stream_index == FVideoIndex) {
    TPacket Kept(av_packet_alloc());
    if (Kept) {
      av_packet_move_ref(Kept.get(), FPacket.get());
      FVideoPackets.push_back(std::move(Kept));
    }
  } else if (FAudio && FPacket->stream_index == FAudioIndex) {
    DecodeSound(FPacket.get());
  }
  av_packet_unref(FPacket.get());
}

bool TFfmpegMovie::DecodePicture(TFrame& Into) {
  if (!Into) Into.reset(av_frame_alloc());
  if (!Into) {
    FError = "out of memory";
    return false;
  }
  for (;;) {
    const int R = avcodec_receive_frame(FVideo.get(), Into.get());
    if (R == 0) return true;
    if (R == AVERROR_EOF) return false;
    if (R != AVERROR(EAGAIN)) {
      FError = ffmpeg::ErrorText(R);
      return false;
    }
    if (FVideoPackets.empty() && !FEndOfFile) {
      ReadPacket();
    } else if (!FVideoPackets.empty()) {
      const TPacket Packet = std::move(FVideoPackets.front());
      FVideoPackets.pop_front();
      // A damaged packet is passed over; the decoder hides what it can of the loss.
      avcodec_send_packet(FVideo.get(), Packet.get());
    } else if (!FVideoFlushed) {
      avcodec_send_packet(FVideo.get(), nullptr);
      FVideoFlushed = true;
    } else {
      return false;
    }
  }
}

void TFfmpegMovie::DecodeSound(const AVPacket* Packet) {
  // A damaged sound packet is passed over: the sound skips, the pictures go on.
  if (avcodec_send_packet(FAudio.get(), Packet) < 0 && Packet) return;
  while (avcodec_receive_frame(FAudio.get(), FSoundFrame.get()) == 0) {
    PushSound(const_cast<const uint8_t**>(FSoundFrame->extended_data), FSoundFrame->nb_samples);
    av_frame_unref(FSoundFrame.get());
  }
  if (!Packet) PushSound(nullptr, 0);  // what the resampler still holds
}

void TFfmpegMovie::PushSound(const uint8_t** In, int Samples) {
  const int Room = swr_get_out_samples(FResampler.get(), Samples);
  if (Room <= 0) return;
  FConverted.resize(size_t(Room) * 2);
  auto* Out = reinterpret_cast<uint8_t*>(FConverted.data());
  const int Got = swr_convert(FResampler.get(), &Out, Room, In, Samples);
  if (Got <= 0) return;
  FSound.Push(FConverted.data(), size_t(Got));
  FSoundFrames += uint64_t(Got);
}

// Milliseconds from the first picture; a picture without a time follows the last one by a frame.
double TFfmpegMovie::PictureTime(const AVFrame& F) {
  const int64_t Pts = F.best_effort_timestamp;
  const double Last = FCurrent.get() == &F ? 0.0 : FCurrentDue;
  if (Pts == AV_NOPTS_VALUE) return Last + FFrameMs;
  if (FFirstPts == AV_NOPTS_VALUE) FFirstPts = Pts;
  const double Ms = double(Pts - FFirstPts) * av_q2d(FFormat->streams[FVideoIndex]->time_base) * 1000.0;
  return std::max(Ms, Last);
}

bool TFfmpegMovie::AdvanceTo(double Ms) {
  if (!FError.empty()) return false;
  for (;;) {
    if (!FHaveNext && !FVideoDone) {
      FHaveNext = DecodePicture(FNext);
      if (!FHaveNext) {
        FVideoDone = true;
        if (!FError.empty()) return false;
      } else {
        FNextDue = PictureTime(*FNext);
      }
    }
    if (!FHaveNext || FNextDue > Ms) break;
    std::swap(FCurrent, FNext);
    FCurrentDue = FNextDue;
    FHaveNext = false;
    FChanged = true;
  }
  while (FAudio && !FEndOfFile && SoundMs() < Ms + SoundAheadMs && FVideoPackets.size() < MaxQueuedPackets)
    ReadPacket();
  return true;
}

void TFfmpegMovie::DrawPicture(uint16_t* Out, int Width, int Height, int PitchPixels) {
  FChanged = false;
  if (Width <= 0 || Height <= 0) return;
  Width = std::min(Width, MaxScaledSize);
  Height = std::min(Height, MaxScaledSize);
  const AVFrame& F = *FCurrent;
  FScaler = sws_getCachedContext(FScaler, F.width, F.height, AVPixelFormat(F.format), Width, Height,
                                 AV_PIX_FMT_RGB565, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!FScaler) return;
  uint8_t* Rows[4] = {reinterpret_cast<uint8_t*>(Out), nullptr, nullptr, nullptr};
  const int Strides[4] = {PitchPixels * 2, 0, 0, 0};
  sws_scale(FScaler, F.data, F.linesize, 0, F.height, Rows, Strides);
}

}  // namespace

}  // namespace platform

extern "C" __attribute__((visibility("default"))) platform::MoviePlayer* KavrenOpenMovie(
    const char* NativePath, platform::PcmOut* Mixer, std::string* Error) {
  static_assert(std::is_same_v<decltype(&KavrenOpenMovie), platform::TOpenMovieEntry>);
  // The libraries' own chatter would bury the one line a skipped movie gets.
  static const bool Quiet = (av_log_set_level(AV_LOG_QUIET), true);
  (void)Quiet;
  try {
    auto Movie = std::make_unique<platform::TFfmpegMovie>(*Mixer);
    if (!Movie->Open(NativePath, *Error)) return nullptr;
    return Movie.release();
  } catch (const std::exception& E) {
    *Error = E.what();
    return nullptr;
  }
}
