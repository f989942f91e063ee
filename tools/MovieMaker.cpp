/*
 * Encodes a test movie with FFmpeg: each picture is a solid colour per frame or comes from the
 * spec's Pixel function, with an optional stereo sine tone encoded as MP2. TWriter's constructor
 * creates the container, adds and opens the video encoder and, when a tone is asked for, the sound
 * encoder, then opens the file and writes the header; Write then interleaves pictures and sound
 * blocks by timestamp, flushes each encoder with a null frame and writes the trailer. Each TTrack
 * holds one stream's encoder, frame and next timestamp, and one packet is shared by both tracks.
 * WriteMovie quiets the library log and runs these two steps in order.
 */
#include "tools/MovieMaker.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "platform/FfmpegHandles.h"

namespace demo {

namespace {

constexpr int SoundRate = 44100;

// FFmpeg calls report failure as a negative code; it becomes an exception carrying the library's
// text for it.
void Check(int R, const char* What) {
  if (R >= 0) return;
  throw std::runtime_error(std::string("movie: ") + What + ": " + platform::ffmpeg::ErrorText(R));
}

// The I/O handle is closed only if it was opened, since the constructor can throw before
// avio_open.
struct TOutputCloser {
  void operator()(AVFormatContext* F) const {
    if (F->pb) avio_closep(&F->pb);
    avformat_free_context(F);
  }
};

// One stream being encoded: its encoder, its place in the file and the next frame's time.
struct TTrack {
  platform::ffmpeg::TCodec Codec;
  AVStream* Stream = nullptr;
  platform::ffmpeg::TFrame Frame{av_frame_alloc()};
  // Counted in frames for the picture and in samples for the sound.
  int64_t Next = 0;  // in the encoder's time base
  bool Done = false;
};

class TWriter {
 public:
  // Streams must exist and their encoders be open before the header is written, because the header
  // is built from the stream parameters that Finish copies.
  TWriter(const std::string& Path, const TMovieSpec& Spec) : FSpec(Spec) {
    AVFormatContext* Out = nullptr;
    Check(avformat_alloc_output_context2(&Out, nullptr, Spec.Avi ? "avi" : "mpeg", Path.c_str()),
          "container");
    FOut.reset(Out);
    OpenVideo();
    if (Spec.ToneHz > 0) OpenSound();
    Check(avio_open(&FOut->pb, Path.c_str(), AVIO_FLAG_WRITE), "open");
    Check(avformat_write_header(FOut.get(), nullptr), "header");
  }
  void Write() {
    // Example: 60 frames at 30 fps give 88200 samples, so the sound ends with the pictures.
    const int64_t SoundEnd = int64_t(FSpec.Frames) * SoundRate / FSpec.Fps;
    while (!FVideo.Done || (FSound.Codec && !FSound.Done)) {
      // Whichever track's next timestamp is earlier goes first, compared across the two time
      // bases; once one track is done the other runs alone until it is done too.
      const bool PictureFirst = !FSound.Codec || FSound.Done ||
                                (!FVideo.Done && av_compare_ts(FVideo.Next, FVideo.Codec->time_base,
                                                               FSound.Next, FSound.Codec->time_base) <= 0);
      if (PictureFirst) {
        if (FVideo.Next < FSpec.Frames) {
          Encode(FVideo, Picture());
        } else {
          // A null frame drains the encoder; Done is set only after its last packets are written.
          Encode(FVideo, nullptr);
          FVideo.Done = true;
        }
      } else if (FSound.Next < SoundEnd) {
        Encode(FSound, Sound());
      } else {
        Encode(FSound, nullptr);
        FSound.Done = true;
      }
    }
    Check(av_write_trailer(FOut.get()), "trailer");
  }

 private:
  void Prepare(TTrack& T, const AVCodec* Codec) {
    if (!Codec) throw std::runtime_error("movie: no encoder");
    T.Codec.reset(avcodec_alloc_context3(Codec));
    T.Stream = avformat_new_stream(FOut.get(), nullptr);
    if (!T.Codec || !T.Stream || !T.Frame) throw std::runtime_error("movie: out of memory");
    // Must be set before the encoder is opened so that its set-up data goes into the container
    // header.
    if (FOut->oformat->flags & AVFMT_GLOBALHEADER) T.Codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  void Finish(TTrack& T) {
    Check(avcodec_open2(T.Codec.get(), T.Codec->codec, nullptr), "encoder");
    Check(avcodec_parameters_from_context(T.Stream->codecpar, T.Codec.get()), "stream");
    // The muxer may change the stream's time base when writing the header, which is why Encode
    // rescales each packet.
    T.Stream->time_base = T.Codec->time_base;
  }
  void OpenVideo() {
    Prepare(FVideo, avcodec_find_encoder(FSpec.Avi ? AV_CODEC_ID_MPEG4 : AV_CODEC_ID_MPEG1VIDEO));
    AVCodecContext& C = *FVideo.Codec;
    C.width = FSpec.Width;
    C.height = FSpec.Height;
    C.time_base = {1, FSpec.Fps};
    C.framerate = {FSpec.Fps, 1};
    C.pix_fmt = AV_PIX_FMT_YUV420P;
    C.gop_size = 12;
    C.max_b_frames = 0;
    // Plenty for solid colours: every picture comes out close to what was drawn.
    C.bit_rate = int64_t(FSpec.Width) * FSpec.Height * FSpec.Fps;
    C.qmax = 8;
    Finish(FVideo);
    AVFrame& F = *FVideo.Frame;
    F.format = C.pix_fmt;
    F.width = C.width;
    F.height = C.height;
    Check(av_frame_get_buffer(&F, 0), "picture");
  }
  void OpenSound() {
    Prepare(FSound, avcodec_find_encoder(AV_CODEC_ID_MP2));
    AVCodecContext& C = *FSound.Codec;
    C.sample_fmt = AV_SAMPLE_FMT_S16;
    C.sample_rate = SoundRate;
    av_channel_layout_default(&C.ch_layout, 2);
    C.bit_rate = 128000;
    C.time_base = {1, SoundRate};
    Finish(FSound);
    AVFrame& F = *FSound.Frame;
    F.format = C.sample_fmt;
    F.sample_rate = C.sample_rate;
    // Each sound frame holds exactly the encoder's frame size, as the encoder requires.
    F.nb_samples = C.frame_size;
    Check(av_channel_layout_copy(&F.ch_layout, &C.ch_layout), "sound");
    Check(av_frame_get_buffer(&F, 0), "sound");
  }

  AVFrame* Picture() {
    AVFrame& F = *FVideo.Frame;
    // The encoder may still hold a reference to the last frame's buffers; this gives the frame
    // buffers of its own before they are overwritten.
    Check(av_frame_make_writable(&F), "picture");
    const int N = int(FVideo.Next);
    for (int Y = 0; Y < F.height; ++Y)
      for (int X = 0; X < F.width; ++X) {
        // Colours are packed as 0xRRGGBB.
        const uint32_t Rgb = FSpec.Pixel ? FSpec.Pixel(N, X, Y) : MovieFrameColour(N);
        const int R = int(Rgb >> 16 & 0xFF), G = int(Rgb >> 8 & 0xFF), B = int(Rgb & 0xFF);
        // BT.601, studio range.
        F.data[0][Y * F.linesize[0] + X] = uint8_t((66 * R + 129 * G + 25 * B + 128) / 256 + 16);
        // 4:2:0 chroma: each 2 x 2 block takes the colour of its top-left pixel.
        if (X % 2 == 0 && Y % 2 == 0) {
          F.data[1][Y / 2 * F.linesize[1] + X / 2] = uint8_t((-38 * R - 74 * G + 112 * B + 128) / 256 + 128);
          F.data[2][Y / 2 * F.linesize[2] + X / 2] = uint8_t((112 * R - 94 * G - 18 * B + 128) / 256 + 128);
        }
      }
    F.pts = FVideo.Next++;
    return &F;
  }
  AVFrame* Sound() {
    AVFrame& F = *FSound.Frame;
    Check(av_frame_make_writable(&F), "sound");
    auto* Samples = reinterpret_cast<int16_t*>(F.data[0]);
    for (int I = 0; I < F.nb_samples; ++I) {
      // Time comes from the absolute sample index, so the sine runs on unbroken across frames; the
      // same value goes to both interleaved channels at 9000 of 32767.
      const double T = double(FSound.Next + I) / SoundRate;
      const auto V = int16_t(std::lround(9000.0 * std::sin(2 * std::numbers::pi * FSpec.ToneHz * T)));
      Samples[2 * I] = Samples[2 * I + 1] = V;
    }
    F.pts = FSound.Next;
    FSound.Next += F.nb_samples;
    return &F;
  }
  // One frame in, then every packet that is ready out; EAGAIN means the encoder wants more input,
  // EOF that it is drained.
  void Encode(TTrack& T, const AVFrame* Frame) {
    Check(avcodec_send_frame(T.Codec.get(), Frame), "encode");
    for (;;) {
      const int R = avcodec_receive_packet(T.Codec.get(), FPacket.get());
      if (R == AVERROR(EAGAIN) || R == AVERROR_EOF) return;
      Check(R, "encode");
      av_packet_rescale_ts(FPacket.get(), T.Codec->time_base, T.Stream->time_base);
      FPacket->stream_index = T.Stream->index;
      Check(av_interleaved_write_frame(FOut.get(), FPacket.get()), "write");
    }
  }

  const TMovieSpec& FSpec;
  std::unique_ptr<AVFormatContext, TOutputCloser> FOut;
  TTrack FVideo, FSound;
  platform::ffmpeg::TPacket FPacket{av_packet_alloc()};
};

}  // namespace

uint32_t MovieFrameColour(int Frame) {
  static constexpr uint32_t Colours[] = {0xE03020, 0x20C040, 0x3040E0, 0xE0D020, 0x20C0C0, 0xC030C0};
  // Six colours in turn, so frame 7 shows the same green as frame 1.
  return Colours[Frame % 6];
}

void WriteMovie(const std::string& Path, const TMovieSpec& Spec) {
  // The muxer's advice on buffer sizes for disc standards is no concern of a game's movie.
  av_log_set_level(AV_LOG_ERROR);
  TWriter Writer(Path, Spec);
  Writer.Write();
}

}  // namespace demo
