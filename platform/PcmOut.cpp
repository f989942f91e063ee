#include "platform/PcmOut.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
float DecibelGain(int32_t Hundredths) {
  if (Hundredths <= PcmOut::Silent) return 0.0f;
  return float(std::pow(10.0, double(Hundredths) / 2000.0));
}
}  // namespace

PcmOut::PcmOut() : FMix(Chunk * 2) {}

PcmOut::TVoice* PcmOut::Find(int Id) {
  if (Id < 1 || Id > MaxVoices || !FVoices[size_t(Id - 1)].Data) return nullptr;
  return &FVoices[size_t(Id - 1)];
}

const PcmOut::TVoice* PcmOut::Find(int Id) const { return const_cast<PcmOut*>(this)->Find(Id); }

void PcmOut::UpdateGains(TVoice& V) {
  const float Gain = DecibelGain(V.Volume);
  V.GainL = Gain * (V.Pan > 0 ? DecibelGain(-V.Pan) : 1.0f);
  V.GainR = Gain * (V.Pan < 0 ? DecibelGain(V.Pan) : 1.0f);
}

int PcmOut::CreateVoice(std::shared_ptr<const PcmData> Data) {
  if (!Data || Data->Channels < 1 || Data->Channels > 2) return 0;
  std::lock_guard<std::mutex> G(FLock);
  for (int I = 0; I < MaxVoices; ++I) {
    TVoice& V = FVoices[size_t(I)];
    if (V.Data) continue;
    V = TVoice{};
    V.Data = std::move(Data);
    V.Frequency = V.Data->Rate;
    return I + 1;
  }
  return 0;
}

void PcmOut::DestroyVoice(int Id) {
  std::shared_ptr<const PcmData> Old;  // freed outside the lock
  std::lock_guard<std::mutex> G(FLock);
  if (TVoice* V = Find(Id)) {
    Old = std::move(V->Data);
    *V = TVoice{};
  }
}

void PcmOut::Play(int Id, bool Looping) {
  std::lock_guard<std::mutex> G(FLock);
  if (TVoice* V = Find(Id)) {
    V->Pos = 0;
    V->Loops = 0;
    V->Looping = Looping;
    V->Playing = V->Data->Frames() > 0;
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
      V.Pos %= End;
      ++V.Loops;
    }
    const uint64_t F = V.Pos >> 32;
    const float T = float(uint32_t(V.Pos)) * (1.0f / 4294967296.0f);
    uint64_t Next = F + 1;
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
  if (V.Pos >= End && !V.Looping) V.Playing = false;
}

void PcmOut::Render(int16_t* Out, size_t Frames) noexcept {
  std::lock_guard<std::mutex> G(FLock);
  while (Frames > 0) {
    const size_t N = std::min(Frames, Chunk);
    std::fill_n(FMix.data(), N * 2, 0.0f);
    for (TVoice& V : FVoices)
      if (V.Data && V.Playing) MixVoice(V, FMix.data(), N);
    for (PcmSource* S : FSources)
      if (S) S->MixInto(FMix.data(), N);
    for (size_t I = 0; I < N * 2; ++I) {
      const float X = std::clamp(FMix[I] * 32768.0f, -32768.0f, 32767.0f);
      Out[I] = int16_t(std::lrintf(X));
    }
    Out += N * 2;
    Frames -= N;
  }
}

}  // namespace platform
