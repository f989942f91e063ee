/*
 * Turns RIFF WAVE bytes into 16-bit samples and plays them through per-buffer mixer voices.
 * DecodeWaveFile walks the chunks with TChunkWalker, reads the format, then either converts PCM
 * itself or hands ADPCM to the platform decoder. Each TWaveBuffer loads one file into four voices
 * that share one sample block, and cycles through them on Play. Volume is the product of a
 * per-voice level and a fade level, and is recomputed by ApplyFades. The owning TWavePlayer's 50
 * ms timer calls ApplyFades on the music and every slot, so a fade advances without further calls
 * from the game.
 */
#include "media/WavePlayer.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "data/LD_DataFile.h"
#include "media/AudioMath.h"
#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/CompressedWav.h"

using audio::BalanceToPan;
using audio::MulDiv;
using audio::VolumeToHundredths;

namespace {

constexpr uint16_t FormatPcm = 1, FormatMsAdpcm = 2, FormatImaAdpcm = 0x11;

// A sound file larger than this is not game data; refusing it early keeps a bad size from
// costing gigabytes.
constexpr size_t MaxFileSize = size_t(512) << 20;

// Reads four bytes least significant first, the order of every RIFF number.
uint32_t Le32(const uint8_t* P) {
  return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
}
uint16_t Le16(const uint8_t* P) { return uint16_t(P[0] | P[1] << 8); }

// True when all four bytes are printable ASCII, which any chunk id is.
bool IsChunkId(const uint8_t* P) {
  return std::all_of(P, P + 4, [](uint8_t C) { return C >= 0x20 && C <= 0x7E; });
}

// Chunk ids that wave files carry; a position where one of them starts is certainly a chunk.
bool IsKnownChunkId(const uint8_t* P) {
  static const char* const Known[] = {"fmt ", "data", "fact", "LIST", "JUNK", "PAD ", "cue ", "plst",
                                      "smpl", "inst", "bext", "id3 ", "ID3 ", "DISP", "labl", "note"};
  return std::any_of(std::begin(Known), std::end(Known),
                     [P](const char* K) { return std::memcmp(P, K, 4) == 0; });
}

// After a chunk of odd size at Plain (its unpadded end, with at least 5 bytes after it): RIFF's
// padded position first, unless only the unpadded one starts a chunk id we know.
bool TakePadded(const uint8_t* Plain) {
  // The byte after the pad starting a known id settles it for the padded position, even when the
  // unpadded one also looks like an id.
  if (IsKnownChunkId(Plain + 1)) return true;
  if (IsKnownChunkId(Plain)) return false;
  return IsChunkId(Plain + 1);
}

struct TChunk {
  const uint8_t* Data = nullptr;
  uint32_t Size = 0;
};

// Walks RIFF chunks. RIFF pads a chunk of odd size to an even length, but some writers leave
// the pad byte out: see TakePadded.
class TChunkWalker {
 public:
  // Starts past the 12-byte header of "RIFF", the size and "WAVE", which DecodeWaveFile has
  // already checked.
  explicit TChunkWalker(const std::vector<uint8_t>& B) : FBytes(B), FPos(12) {}
  // The next chunk; raises EInvalidWaveFile when the file ends first.
  TChunk Next(char* Id) {
    const size_t Total = FBytes.size();
    // Written as a subtraction so that a position near the end cannot overflow the sum.
    if (Total - FPos < 8) throw EInvalidWaveFile();
    const uint8_t* P = FBytes.data() + FPos;
    std::memcpy(Id, P, 4);
    const uint32_t Size = Le32(P + 4);
    // A size that runs past the file raises instead of reading beyond the buffer.
    if (Size > Total - FPos - 8) throw EInvalidWaveFile();
    const size_t Plain = FPos + 8 + Size;
    FPos = Plain;
    // The five-byte test keeps TakePadded's reads of Plain to Plain+4 inside the file. An even
    // size never has a pad byte.
    if ((Size & 1) && Total - Plain >= 5 && TakePadded(FBytes.data() + Plain)) FPos = Plain + 1;
    return TChunk{P + 8, Size};
  }

 private:
  const std::vector<uint8_t>& FBytes;
  size_t FPos;
};

void DecodePcm(const TWaveFormat& F, const TChunk& Data, platform::PcmData& Out) {
  const size_t SampleBytes = F.BitsPerSample / 8;
  // Whole frames only: 7 bytes of 16-bit stereo give 7/2 = 3 samples, then 3/2*2 = 2, so the half
  // frame at the end is dropped.
  const size_t Count = Data.Size / SampleBytes / F.Channels * F.Channels;
  Out.Samples.resize(Count);
  if (SampleBytes == 1) {
    // Unsigned 8-bit samples are centred and scaled, so byte 0 becomes -32768, 128 becomes 0 and
    // 255 becomes 32512.
    for (size_t I = 0; I < Count; ++I) Out.Samples[I] = int16_t((int(Data.Data[I]) - 128) * 256);
  } else {
    for (size_t I = 0; I < Count; ++I) Out.Samples[I] = int16_t(Le16(Data.Data + 2 * I));
  }
}

}  // namespace

void DecodeWaveFile(const std::vector<uint8_t>& Bytes, platform::PcmData& Out, TWaveFormat& Format) {
  if (Bytes.size() < 12 || std::memcmp(Bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(Bytes.data() + 8, "WAVE", 4) != 0)
    throw EInvalidWaveFile();
  TChunkWalker Walker(Bytes);
  char Id[4];
  TChunk Fmt, Fact, Data;
  // Collects a "fact" chunk that comes before "fmt " and skips any others; running out of chunks
  // raises through Next.
  for (;;) {
    const TChunk C = Walker.Next(Id);
    if (std::memcmp(Id, "fact", 4) == 0) Fact = C;
    if (std::memcmp(Id, "fmt ", 4) == 0) {
      Fmt = C;
      break;
    }
  }
  // Sixteen bytes cover the six fields read below; anything past them is left for the compressed
  // decoder.
  if (Fmt.Size < 16) throw EInvalidWaveFile();
  TWaveFormat File;
  File.FormatTag = Le16(Fmt.Data);
  File.Channels = Le16(Fmt.Data + 2);
  File.SamplesPerSec = Le32(Fmt.Data + 4);
  File.AvgBytesPerSec = Le32(Fmt.Data + 8);
  File.BlockAlign = Le16(Fmt.Data + 12);
  File.BitsPerSample = Le16(Fmt.Data + 14);
  const bool Pcm = File.FormatTag == FormatPcm;
  if (!Pcm && File.FormatTag != FormatMsAdpcm && File.FormatTag != FormatImaAdpcm) throw EInvalidWaveFile();
  // Formats the mixer cannot play, and values that would divide by zero later.
  if (File.Channels < 1 || File.Channels > 2 || File.SamplesPerSec == 0 || File.AvgBytesPerSec == 0 ||
      File.BlockAlign == 0)
    throw EInvalidWaveFile();
  if (Pcm && File.BitsPerSample != 8 && File.BitsPerSample != 16) throw EInvalidWaveFile();
  // The data chunk must come after "fmt ". A "fact" chunk here replaces one found earlier.
  for (;;) {
    const TChunk C = Walker.Next(Id);
    if (std::memcmp(Id, "fact", 4) == 0) Fact = C;
    if (std::memcmp(Id, "data", 4) == 0) {
      Data = C;
      break;
    }
  }

  Out.Channels = File.Channels;
  Out.Rate = File.SamplesPerSec;
  if (Pcm) {
    // PCM plays in the file's own format. Compressed input is described as the decoded 16-bit PCM
    // instead.
    Format = File;
    DecodePcm(File, Data, Out);
    return;
  }
  std::string Error;
  if (!platform::DecodeCompressedWav(Fmt.Data, Fmt.Size, Fact.Data, Fact.Size, Data.Data, Data.Size, Out,
                                     Error))
    throw EAcmError("ACMERR_NOTPOSSIBLE");
  Format.FormatTag = FormatPcm;
  Format.Channels = uint16_t(Out.Channels);
  Format.SamplesPerSec = Out.Rate;
  Format.BitsPerSample = 16;
  // For example, stereo at 22050 Hz gives BlockAlign 4 and AvgBytesPerSec 88200.
  Format.BlockAlign = uint16_t(Out.Channels * 2);
  Format.AvgBytesPerSec = Out.Rate * Format.BlockAlign;
}

TWaveBuffer::TWaveBuffer(TWavePlayer& Owner) : FOwner(Owner) {}

TWaveBuffer::~TWaveBuffer() { Unload(); }

void TWaveBuffer::Unload() {
  Stop();
  for (int& V : FBuffers) {
    if (V) FOwner.Mixer().DestroyVoice(V);
    V = 0;
  }
  FFileName.clear();
}

void TWaveBuffer::LoadFromFile(const std::string& FileName) {
  // Unloading first means that a failed decode leaves the buffer empty with no voices and no file
  // name.
  Unload();
  const std::vector<uint8_t> Bytes = ReadMediaFile(FileName, MaxFileSize);

  auto Data = std::make_shared<platform::PcmData>();
  TWaveFormat Format;
  DecodeWaveFile(Bytes, *Data, Format);
  FFormat = Format;
  FBaseRate = Format.SamplesPerSec;
  FBytesPerSecond = Format.AvgBytesPerSec;
  // The four buffers share one copy of the samples, as duplicated sound buffers do.
  for (int I = 0; I < BufferCount; ++I) {
    // A failure destroys the voices already created, so the buffer never stays half loaded.
    FBuffers[I] = FOwner.Mixer().CreateVoice(Data);
    if (FBuffers[I] == 0) {
      Unload();
      throw EDirectSoundError("DSERR_ALLOCATED");
    }
    // Each new voice gets centred balance, full volume and normal speed, using FBaseRate as set
    // just above.
    SetBalanceOf(I, 50);
    SetVolumeOf(I, 100);
    SetSpeedOf(I, 100);
  }
  // Set last, so FileName is non-empty only after a complete load.
  FFileName = FileName;
}

void TWaveBuffer::Play(int32_t Volume, int32_t Speed, bool Looping, int32_t Balance) {
  // Uses the voice after the one used by the previous call: four calls in a row play voices 0, 1,
  // 2 and 3 before voice 0 is taken again. Playing cancels that voice's fade.
  const int N = FNextBuffer;
  if (!FBuffers[N]) return;
  FFadingIn[N] = false;
  FFadingOut[N] = false;
  FFadeLevel[N] = 100;
  SetVolumeOf(N, Volume);
  SetSpeedOf(N, Speed);
  SetBalanceOf(N, Balance);
  // Stopped before it is played, so a voice still sounding from an earlier call is taken over by
  // this one.
  FOwner.Mixer().Stop(FBuffers[N]);
  FOwner.Mixer().Play(FBuffers[N], Looping);
  FNextBuffer = (N + 1) % BufferCount;
}

void TWaveBuffer::Stop() {
  for (int V : FBuffers)
    if (V) FOwner.Mixer().Stop(V);
}

bool TWaveBuffer::IsPlaying() const {
  return std::any_of(std::begin(FBuffers), std::end(FBuffers),
                     [this](int V) { return V && FOwner.Mixer().IsPlaying(V); });
}

void TWaveBuffer::ForEach(int Buffer, void (TWaveBuffer::*Apply)(int, int32_t), int32_t Value) {
  // An index of 4 or more is ignored; a negative index applies the setter to every voice.
  if (Buffer >= BufferCount) return;
  if (Buffer >= 0) return (this->*Apply)(Buffer, Value);
  for (int I = 0; I < BufferCount; ++I) (this->*Apply)(I, Value);
}

void TWaveBuffer::SetBalance(int Buffer, int32_t Value) {
  ForEach(Buffer, &TWaveBuffer::SetBalanceOf, Value);
}
void TWaveBuffer::SetVolume(int Buffer, int32_t Value) { ForEach(Buffer, &TWaveBuffer::SetVolumeOf, Value); }
void TWaveBuffer::SetSpeed(int Buffer, int32_t Value) { ForEach(Buffer, &TWaveBuffer::SetSpeedOf, Value); }

void TWaveBuffer::SetBalanceOf(int Buffer, int32_t Value) {
  FBalance[Buffer] = std::clamp(Value, 0, 100);
  if (FBuffers[Buffer]) FOwner.Mixer().SetPan(FBuffers[Buffer], BalanceToPan(FBalance[Buffer]));
}

void TWaveBuffer::SetVolumeOf(int Buffer, int32_t Value) {
  FVolume[Buffer] = std::clamp(Value, 0, 100);
  ApplyFades();
}

void TWaveBuffer::SetSpeedOf(int Buffer, int32_t Value) {
  FSpeed[Buffer] = std::clamp(Value, 1, 10000);
  // The rate scales the file's own rate and is kept within 100 and 100000 Hz: at 22050 Hz, speed
  // 150 gives 33075 Hz, and speed 10000 gives 2205000, which is clamped to 100000.
  const int64_t Hz = std::clamp<int64_t>(int64_t(FSpeed[Buffer]) * FBaseRate / 100, 100, 100000);
  if (FBuffers[Buffer]) FOwner.Mixer().SetFrequency(FBuffers[Buffer], uint32_t(Hz));
}

void TWaveBuffer::FadeIn(int32_t Ms) {
  // Only voice 0 is checked, because every fade call sets all four voices alike. A duration of
  // zero or less sets full level at once and starts no fade.
  if (FFadingIn[0]) return;
  const uint32_t Now = FOwner.Clock().Millis();
  for (int I = 0; I < BufferCount; ++I) {
    FFadingOut[I] = false;
    FFadingIn[I] = Ms > 0;
    FFadeLevel[I] = Ms > 0 ? 0 : 100;
    FFadeDuration[I] = Ms;
    FFadeStart[I] = Now;
  }
  ApplyFades();
}

void TWaveBuffer::FadeOut(int32_t Ms) {
  if (FFadingOut[0]) return;
  const uint32_t Now = FOwner.Clock().Millis();
  for (int I = 0; I < BufferCount; ++I) {
    FFadingIn[I] = false;
    FFadingOut[I] = Ms > 0;
    FFadeLevel[I] = Ms > 0 ? 100 : 0;
    FFadeDuration[I] = Ms;
    FFadeStart[I] = Now;
  }
  ApplyFades();
}

void TWaveBuffer::ApplyFades() {
  const uint32_t Now = FOwner.Clock().Millis();
  for (int I = 0; I < BufferCount; ++I) {
    if (!FBuffers[I]) continue;
    if (FFadingIn[I]) {
      // The duration is above zero whenever a fade flag is set. With 1000 ms, 250 ms after the
      // start the level is 25, and once 100 is reached the fade ends.
      FFadeLevel[I] = MulDiv(int32_t(Now - FFadeStart[I]), 100, FFadeDuration[I]);
      if (FFadeLevel[I] >= 100) FFadeLevel[I] = 100, FFadingIn[I] = false;
    } else if (FFadingOut[I]) {
      FFadeLevel[I] = 100 - MulDiv(int32_t(Now - FFadeStart[I]), 100, FFadeDuration[I]);
      if (FFadeLevel[I] <= 0) FFadeLevel[I] = 0, FFadingOut[I] = false;
    }
    // Sets the volume for every loaded voice, fading or not, so a change to one voice's volume
    // also sets the others.
    FOwner.Mixer().SetVolume(FBuffers[I], VolumeToHundredths(FVolume[I], FFadeLevel[I]));
  }
}

double TWaveBuffer::Position() const {
  // Seconds come from the play cursor times BlockAlign, divided by the bytes-per-second rate
  // recorded at load.
  for (int V : FBuffers)
    if (V && FOwner.Mixer().IsPlaying(V) && FBytesPerSecond > 0)
      return double(FOwner.Mixer().PlayCursor(V) * FFormat.BlockAlign) / double(FBytesPerSecond);
  return 0.0;
}

TWavePlayer::TWavePlayer()
    : FMixer(&platform::CurrentAudio().Mixer()),
      FClock(&platform::Current().GetClock()),
      FTimers(&platform::Current().GetTimers()),
      FMusic(std::make_unique<TWaveBuffer>(*this)) {
  // The timer runs on the main thread, as the buffers do, so fades need no locking.
  FTimerId = FTimers->Start(50, platform::TimerThread::Main, [this] {
    FMusic->ApplyFades();
    for (auto& Slot : FSlots) Slot->ApplyFades();
  });
}

TWavePlayer::~TWavePlayer() {
  // The timer is stopped before any buffer is destroyed, so its callback never reaches a freed
  // buffer. The buffers release their voices while the mixer is still in place.
  if (FTimerId) FTimers->Stop(FTimerId);
  FMusic.reset();
  FSlots.clear();
}

TWaveBuffer* TWavePlayer::GetSlot(int Index) {
  return Index >= 0 && Index < SlotCount() ? FSlots[size_t(Index)].get() : nullptr;
}

void TWavePlayer::SetSlotCount(int Count) {
  // A negative count means zero. Shrinking destroys the last slots, and each one unloads its
  // voices.
  Count = std::max(0, Count);
  while (SlotCount() < Count) FSlots.push_back(std::make_unique<TWaveBuffer>(*this));
  while (SlotCount() > Count) FSlots.pop_back();
}
