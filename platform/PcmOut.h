// Our sound mixer, in place of the sound card's hardware buffers: voices over shared 16-bit
// sample data (volume in hundredths of a decibel, pan, frequency, looping) plus generated
// sources (MIDI synthesis), mixed into one 44.1 kHz stereo 16-bit stream.
//
// Control calls come from the main thread (and the MIDI sequencer thread for sources); Render
// runs on the audio thread of the device, or on demand in tests. One lock guards the voices;
// Render never allocates, throws or logs.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// Interleaved 16-bit samples, one or two channels.
struct PcmData {
  int Channels = 1;
  uint32_t Rate = 22050;
  std::vector<int16_t> Samples;
  size_t Frames() const { return Channels > 0 ? Samples.size() / size_t(Channels) : 0; }
};

// Sample data decoded while it plays (compressed music). Read and Rewind run under the mixer's
// lock, Read on the audio thread: neither may allocate, throw or log.
class PcmStream {
 public:
  virtual ~PcmStream() = default;
  virtual int Channels() const = 0;  // 1 or 2
  virtual uint32_t Rate() const = 0;
  // Up to Frames interleaved frames into Out; fewer, down to 0, at the end.
  virtual size_t Read(int16_t* Out, size_t Frames) noexcept = 0;
  // Back to the first frame; false when that fails.
  virtual bool Rewind() noexcept = 0;
};

// A sound made while mixing. MixInto runs on the audio thread under the mixer's lock: it must
// not allocate, throw or log.
class PcmSource {
 public:
  virtual ~PcmSource() = default;
  // Adds Frames stereo frames at the output rate to Out (interleaved left, right; full scale 1.0).
  virtual void MixInto(float* Out, size_t Frames) noexcept = 0;
};

class PcmOut {
 public:
  static constexpr uint32_t OutputRate = 44100;
  static constexpr int MaxVoices = 128;
  static constexpr int MaxSources = 4;
  static constexpr int32_t Silent = -10000;  // hundredths of a decibel

  PcmOut();
  PcmOut(const PcmOut&) = delete;
  PcmOut& operator=(const PcmOut&) = delete;

  // A stopped voice over Data at Data's rate, volume 0 dB, centred. Returns an id above 0, or 0
  // when every voice is taken.
  int CreateVoice(std::shared_ptr<const PcmData> Data);
  // The same over a stream, which the voice owns from now on; Play rewinds it.
  int CreateStreamVoice(std::unique_ptr<PcmStream> Stream);
  void DestroyVoice(int Id);
  // Rewinds to the first frame and plays, once or looping.
  void Play(int Id, bool Looping);
  void Stop(int Id);
  bool IsPlaying(int Id) const;
  // -10000 (silent) .. 0; the gain is 10^(Volume / 2000).
  void SetVolume(int Id, int32_t Volume);
  // -10000 (left only) .. 10000 (right only): the far side is attenuated by |Pan| hundredths of a decibel.
  void SetPan(int Id, int32_t Pan);
  // Playback rate in frames per second (resampled to the output rate).
  void SetFrequency(int Id, uint32_t Hz);
  int32_t Volume(int Id) const;
  int32_t Pan(int Id) const;
  uint32_t Frequency(int Id) const;
  // Frames played from the start of the sound (within the current pass when looping).
  uint64_t PlayCursor(int Id) const;
  // How many times a looping voice has wrapped around since it was last played.
  uint32_t LoopCount(int Id) const;

  void AddSource(PcmSource* S);
  void RemoveSource(PcmSource* S);

  // Mixes Frames stereo frames into Out (interleaved left, right), advancing every voice.
  void Render(int16_t* Out, size_t Frames) noexcept;

 private:
  struct TVoice {
    std::shared_ptr<const PcmData> Data;
    // A stream voice keeps a window of decoded frames: Buffer holds BufferFrames frames
    // starting at frame BufferStart of the current pass.
    std::unique_ptr<PcmStream> Stream;
    std::vector<int16_t> Buffer;
    uint64_t BufferStart = 0;
    size_t BufferFrames = 0;
    bool Ended = false;
    bool InUse() const { return Data || Stream; }
    bool Playing = false, Looping = false;
    int32_t Volume = 0, Pan = 0;
    uint32_t Frequency = 0;
    float GainL = 1, GainR = 1;
    uint64_t Pos = 0;  // frames, 32.32 fixed point
    uint32_t Loops = 0;
  };
  static constexpr size_t Chunk = 1024;
  static constexpr size_t StreamWindow = 8192;  // frames decoded ahead of a stream voice
  TVoice* Find(int Id);
  const TVoice* Find(int Id) const;
  static void UpdateGains(TVoice& V);
  static void MixVoice(TVoice& V, float* Out, size_t Frames) noexcept;
  static void MixStreamVoice(TVoice& V, float* Out, size_t Frames) noexcept;
  static bool FillFrom(TVoice& V, uint64_t Frame) noexcept;
  static void Rewind(TVoice& V) noexcept;

  mutable std::mutex FLock;
  std::array<TVoice, MaxVoices> FVoices;
  std::array<PcmSource*, MaxSources> FSources{};
  std::vector<float> FMix;  // Chunk stereo frames, sized once
};

}  // namespace platform
