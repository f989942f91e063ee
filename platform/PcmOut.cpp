#include "platform/PcmOut.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Hundredths of a decibel to amplitude, 10^(dB / 20): -600 gives 10^-0.3, about 0.501. Silent or
// lower gives exactly 0.
float DecibelGain(int32_t Hundredths) {
  if (Hundredths <= PcmOut::Silent) return 0.0f;
  return float(std::pow(10.0, double(Hundredths) / 2000.0));
}
}  // namespace

// Sized once for Chunk stereo frames, so Render never allocates.
PcmOut::PcmOut() : FMix(Chunk * 2) {}

// Ids outside 1..MaxVoices and free slots both give null.
PcmOut::TVoice* PcmOut::Find(int Id) {
  if (Id < 1 || Id > MaxVoices || !FVoices[size_t(Id - 1)].InUse()) return nullptr;
  return &FVoices[size_t(Id - 1)];
}

const PcmOut::TVoice* PcmOut::Find(int Id) const { return const_cast<PcmOut*>(this)->Find(Id); }

// Pan lowers only the far side: Pan 600 keeps the right at Gain and the left at Gain * 0.501. Pan
// 0 leaves both at Gain.
void PcmOut::UpdateGains(TVoice& V) {
  const float Gain = DecibelGain(V.Volume);
  V.GainL = Gain * (V.Pan > 0 ? DecibelGain(-V.Pan) : 1.0f);
  V.GainR = Gain * (V.Pan < 0 ? DecibelGain(V.Pan) : 1.0f);
}

// Takes the first free slot and resets it, so nothing is kept from an earlier voice. Null data, a
// channel count outside 1..2, or a full table gives 0.
int PcmOut::CreateVoice(std::shared_ptr<const PcmData> Data) {
  if (!Data || Data->Channels < 1 || Data->Channels > 2) return 0;
  std::lock_guard<std::mutex> G(FLock);
  for (int I = 0; I < MaxVoices; ++I) {
    TVoice& V = FVoices[size_t(I)];
    if (V.InUse()) continue;
    V = TVoice{};
    V.Data = std::move(Data);
    V.Frequency = V.Data->Rate;
    return I + 1;
  }
  return 0;
}

int PcmOut::CreateStreamVoice(std::unique_ptr<PcmStream> Stream) {
  if (!Stream || Stream->Channels() < 1 || Stream->Channels() > 2) return 0;
  std::vector<int16_t> Buffer(StreamWindow * size_t(Stream->Channels()));  // allocated outside the lock
  std::lock_guard<std::mutex> G(FLock);
  for (int I = 0; I < MaxVoices; ++I) {
    TVoice& V = FVoices[size_t(I)];
    if (V.InUse()) continue;
    V = TVoice{};
    V.Frequency = Stream->Rate();
    V.Stream = std::move(Stream);
    V.Buffer = std::move(Buffer);
    return I + 1;
  }
  return 0;
}

void PcmOut::DestroyVoice(int Id) {
  // The slot is swapped with an empty voice, which makes it free; Old is declared before G, so it
  // is destroyed after the lock is released.
  TVoice Old;  // freed outside the lock
  std::lock_guard<std::mutex> G(FLock);
  if (TVoice* V = Find(Id)) std::swap(Old, *V);
}

// A stream voice plays even when it may hold nothing; a memory voice with no frames stays stopped.
void PcmOut::Play(int Id, bool Looping) {
  std::lock_guard<std::mutex> G(FLock);
  if (TVoice* V = Find(Id)) {
    V->Pos = 0;
    V->Loops = 0;
    V->Looping = Looping;
    if (V->Stream) Rewind(*V);
    V->Playing = V->Stream ? true : V->Data->Frames() > 0;
  }
}

void PcmOut::Stop(int Id) {
  std::lock_guard<std::mutex> G(FLock);
  if (TVoice* V = Find(Id)) V->Playing = false;
}

bool PcmOut::IsPlaying(int Id) const {
  std::lock_guard<std::mutex> G(FLock);
  const TVoice* V = Find(Id);
  return V && V->Playing;
}

void PcmOut::SetVolume(int Id, int32_t Volume) {
  std::lock_guard<std::mutex> G(FLock);
  if (TVoice* V = Find(Id)) {
    V->Volume = std::clamp<int32_t>(Volume, Silent, 0);
    UpdateGains(*V);
  }
}

void PcmOut::SetPan(int Id, int32_t Pan) {
  std::lock_guard<std::mutex> G(FLock);
  if (TVoice* V = Find(Id)) {
    V->Pan = std::clamp<int32_t>(Pan, -10000, 10000);
    UpdateGains(*V);
  }
}

// Hz is stored as given; the mix step is Hz / OutputRate, so 22050 Hz moves half a frame per
// output frame.
void PcmOut::SetFrequency(int Id, uint32_t Hz) {
  std::lock_guard<std::mutex> G(FLock);
  if (TVoice* V = Find(Id)) V->Frequency = Hz;
}

int32_t PcmOut::Volume(int Id) const {
  std::lock_guard<std::mutex> G(FLock);
  const TVoice* V = Find(Id);
  return V ? V->Volume : Silent;
}

int32_t PcmOut::Pan(int Id) const {
  std::lock_guard<std::mutex> G(FLock);
  const TVoice* V = Find(Id);
  return V ? V->Pan : 0;
}

uint32_t PcmOut::Frequency(int Id) const {
  std::lock_guard<std::mutex> G(FLock);
  const TVoice* V = Find(Id);
  return V ? V->Frequency : 0;
}

// The whole-frame part of the 32.32 position.
uint64_t PcmOut::PlayCursor(int Id) const {
  std::lock_guard<std::mutex> G(FLock);
  const TVoice* V = Find(Id);
  return V ? V->Pos >> 32 : 0;
}

uint32_t PcmOut::LoopCount(int Id) const {
  std::lock_guard<std::mutex> G(FLock);
  const TVoice* V = Find(Id);
  return V ? V->Loops : 0;
}

// When all MaxSources slots are taken, S is not added; adding the same S twice fills two slots,
// and RemoveSource clears both.
void PcmOut::AddSource(PcmSource* S) {
  std::lock_guard<std::mutex> G(FLock);
  for (auto& Slot : FSources)
    if (!Slot) {
      Slot = S;
      return;
    }
}

void PcmOut::RemoveSource(PcmSource* S) {
  std::lock_guard<std::mutex> G(FLock);
  for (auto& Slot : FSources)
    if (Slot == S) Slot = nullptr;
}

// Linear interpolation between neighbouring frames; the step is the voice's frequency over the
// output rate in 32.32 fixed point.
void PcmOut::MixVoice(TVoice& V, float* Out, size_t Frames) noexcept {
  // End is the frame count in 32.32; 22050 Hz gives Step = 2^31, half a frame.
  const PcmData& D = *V.Data;
  const uint64_t Count = D.Frames();
  const uint64_t End = Count << 32;
  const uint64_t Step = (uint64_t(V.Frequency) << 32) / OutputRate;
  const int16_t* S = D.Samples.data();
  constexpr float Scale = 1.0f / 32768.0f;
  const float GL = V.GainL * Scale, GR = V.GainR * Scale;
  const bool Stereo = D.Channels == 2;
  for (size_t I = 0; I < Frames; ++I) {
    if (V.Pos >= End) {
      if (!V.Looping || Count == 0) {
        V.Playing = false;
        V.Pos = End;
        return;
      }
      // The modulo keeps the overshoot past the end, so a loop does not lose the fraction it had
      // gone over.
      V.Pos %= End;
      ++V.Loops;
    }
    const uint64_t F = V.Pos >> 32;
    const float T = float(uint32_t(V.Pos)) * (1.0f / 4294967296.0f);
    uint64_t Next = F + 1;
    // Past the last frame, interpolation leads into frame 0 when looping, and otherwise holds the
    // last frame.
    if (Next >= Count) Next = V.Looping ? 0 : F;
    float L, R;
    if (Stereo) {
      L = float(S[2 * F]) + (float(S[2 * Next]) - float(S[2 * F])) * T;
      R = float(S[2 * F + 1]) + (float(S[2 * Next + 1]) - float(S[2 * F + 1])) * T;
    } else {
      L = R = float(S[F]) + (float(S[Next]) - float(S[F])) * T;
    }
    Out[2 * I] += L * GL;
    Out[2 * I + 1] += R * GR;
    V.Pos += Step;
  }
  // A voice that reached its end on the last step of this chunk stops now, not a chunk later.
  if (V.Pos >= End && !V.Looping) V.Playing = false;
}

// A failed stream rewind marks the voice Ended. Masking Pos keeps only its fraction, so play
// resumes at frame 0.
void PcmOut::Rewind(TVoice& V) noexcept {
  V.Ended = !V.Stream->Rewind();
  V.BufferStart = 0;
  V.BufferFrames = 0;
  V.Pos &= 0xFFFFFFFFu;
}

// Makes the window start at Frame and decodes as much as fits after what it holds; frames
// skipped over (at high speed) are decoded and dropped. False when the stream has nothing more.
bool PcmOut::FillFrom(TVoice& V, uint64_t Frame) noexcept {
  // Capacity is StreamWindow frames, since Buffer was sized StreamWindow * channels.
  const size_t Ch = size_t(V.Stream->Channels());
  const size_t Capacity = V.Buffer.size() / Ch;
  const uint64_t End = V.BufferStart + V.BufferFrames;
  // Frame lies beyond the window: the window is dropped, and frames are read and thrown away until
  // BufferStart reaches Frame.
  if (Frame >= End) {
    V.BufferStart = End;
    V.BufferFrames = 0;
    while (V.BufferStart < Frame) {
      const size_t Got =
          V.Stream->Read(V.Buffer.data(), size_t(std::min<uint64_t>(Capacity, Frame - V.BufferStart)));
      if (Got == 0) return false;
      V.BufferStart += Got;
    }
  } else if (Frame > V.BufferStart) {
    const size_t Drop = size_t(Frame - V.BufferStart);
    std::copy(V.Buffer.begin() + long(Drop * Ch), V.Buffer.begin() + long(V.BufferFrames * Ch),
              V.Buffer.begin());
    V.BufferStart = Frame;
    V.BufferFrames -= Drop;
  }
  // Tops the window up to Capacity; false only when this read brought nothing, even if frames are
  // still held.
  const size_t Got = V.Stream->Read(V.Buffer.data() + V.BufferFrames * Ch, Capacity - V.BufferFrames);
  V.BufferFrames += Got;
  return Got > 0;
}

void PcmOut::MixStreamVoice(TVoice& V, float* Out, size_t Frames) noexcept {
  const uint64_t Step = (uint64_t(V.Frequency) << 32) / OutputRate;
  const bool Stereo = V.Stream->Channels() == 2;
  constexpr float Scale = 1.0f / 32768.0f;
  const float GL = V.GainL * Scale, GR = V.GainR * Scale;
  for (size_t I = 0; I < Frames; ++I) {
    uint64_t F = V.Pos >> 32;
    // The window is refilled before F's neighbour runs out, so F and F + 1 can be interpolated;
    // once a fill fails, no more reads happen until a rewind.
    if (F + 1 >= V.BufferStart + V.BufferFrames && !V.Ended && !FillFrom(V, F)) V.Ended = true;
    if (F >= V.BufferStart + V.BufferFrames) {
      // The end of a pass: once, or from the start again.
      if (!V.Looping) {
        V.Playing = false;
        return;
      }
      Rewind(V);
      ++V.Loops;
      if (V.Ended || !FillFrom(V, 0)) {
        V.Playing = false;
        return;
      }
      F = 0;
    }
    const size_t A = size_t(F - V.BufferStart);
    // The last frame of the window interpolates with itself.
    const size_t B = F + 1 < V.BufferStart + V.BufferFrames ? A + 1 : A;
    const float T = float(uint32_t(V.Pos)) * (1.0f / 4294967296.0f);
    const int16_t* S = V.Buffer.data();
    float L, R;
    if (Stereo) {
      L = float(S[2 * A]) + (float(S[2 * B]) - float(S[2 * A])) * T;
      R = float(S[2 * A + 1]) + (float(S[2 * B + 1]) - float(S[2 * A + 1])) * T;
    } else {
      L = R = float(S[A]) + (float(S[B]) - float(S[A])) * T;
    }
    Out[2 * I] += L * GL;
    Out[2 * I + 1] += R * GR;
    V.Pos += Step;
  }
}

// Works in Chunk pieces so each piece fits FMix; a voice with a stream is mixed as a stream even
// if Data is set.
void PcmOut::Render(int16_t* Out, size_t Frames) noexcept {
  std::lock_guard<std::mutex> G(FLock);
  while (Frames > 0) {
    const size_t N = std::min(Frames, Chunk);
    std::fill_n(FMix.data(), N * 2, 0.0f);
    for (TVoice& V : FVoices)
      if (V.Playing && V.Stream)
        MixStreamVoice(V, FMix.data(), N);
      else if (V.Playing && V.Data)
        MixVoice(V, FMix.data(), N);
    for (PcmSource* S : FSources)
      if (S) S->MixInto(FMix.data(), N);
    for (size_t I = 0; I < N * 2; ++I) {
      // Full scale 1.0 maps to 32768 and is then clamped: a sum of 1.2 gives 39321.6, which
      // becomes 32767.
      const float X = std::clamp(FMix[I] * 32768.0f, -32768.0f, 32767.0f);
      Out[I] = int16_t(std::lrintf(X));
    }
    Out += N * 2;
    Frames -= N;
  }
}

}  // namespace platform
