#include "media/MidiPlay.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <queue>
#include <utility>

#include "data/LD_DataFile.h"
#include "media/AudioMath.h"
#include "platform/Audio.h"
#include "platform/Backend.h"

using audio::MulDiv;

namespace {

// The General MIDI system-on message: the reset every piece starts with.
const std::vector<uint8_t> GeneralMidiOn = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};

// Big enough for any music file a game ships; a larger one is refused before it is read.
constexpr size_t MaxFileSize = size_t(64) << 20;

uint32_t ReadBE(const uint8_t* P, int N) {
  uint32_t V = 0;
  for (int I = 0; I < N; ++I) V = V << 8 | P[I];
  return V;
}

}  // namespace

void TMidiEventList::Add(TMidiEvent&& E) {
  if (Count() >= MaxEvents) return;
  FEvents.push_back(std::move(E));
}

const TMidiEvent* TMidiEventList::Items(int32_t Index) const {
  return Index >= 0 && Index < Count() ? &FEvents[size_t(Index)] : nullptr;
}

TMidiPlayer::TMidiPlayer() {
  try {
    FOutput = platform::CurrentAudio().OpenMidiOut();
  } catch (const std::exception& E) {
    throw EMidiError(E.what());
  }
  FClock = &platform::Current().GetClock();
  FTimers = &platform::Current().GetTimers();
  std::fill_n(FChannelVolume, 16, 100);
  std::fill_n(FChannelPan, 16, 64);
  FBalance = 50, FMasterVolume = 100, FSpeed = 100;
  FTimerResolution = 1;
  FTimerPeriodUs = FTimerResolution * 1000;
  FLastTickTime = FClock->Millis();
  FTimerId = FTimers->StartSparse(FTimerResolution, [this](uint32_t Periods) { return TimerTick(Periods); });
}

TMidiPlayer::~TMidiPlayer() {
  // The timer goes first and without the lock: stopping it waits for a running tick.
  if (FTimerId) FTimers->Stop(FTimerId);
  std::lock_guard<std::mutex> G(FLock);
  StopLocked();
  FOutput->Reset();
}

bool TMidiPlayer::Playing() const {
  std::lock_guard<std::mutex> G(FLock);
  return FPlaying;
}

bool TMidiPlayer::Looped() const {
  std::lock_guard<std::mutex> G(FLock);
  return FLooped;
}

int32_t TMidiPlayer::Position() const {
  std::lock_guard<std::mutex> G(FLock);
  // The timer sleeps while no event is due: the ticks it has slept through so far count.
  int32_t Position = FPosition;
  uint64_t Remainder = FRemainder;
  Advance(Position, Remainder, PeriodsSlept());
  return Position;
}

uint32_t TMidiPlayer::PeriodsSlept() const {
  if (!FPlaying || !FStartUpDone || FPlannedPeriods <= 1) return 0;
  const uint32_t Passed =
      std::min((FClock->Millis() - FLastTickTime) / FTimerResolution, FPlannedPeriods - 1);
  return Passed > FCaughtUp ? Passed - FCaughtUp : 0;
}

void TMidiPlayer::Advance(int32_t& Position, uint64_t& Remainder, uint32_t Periods) const {
  if (Periods == 0) return;
  // A zero tempo or a division near 32767 moves millions of ticks a millisecond, and a piece
  // that has fallen silent keeps counting: the position stops at the top of its range rather
  // than wrap, where every event of the list is due and the loop can still go back.
  const uint64_t N = FStepNumerator * Periods + Remainder;
  const uint64_t Ticks = std::min<uint64_t>(N / FQuarterDuration, INT32_MAX);
  Position = int32_t(std::min<int64_t>(int64_t(Position) + int64_t(Ticks), INT32_MAX));
  Remainder = N % FQuarterDuration;
}

void TMidiPlayer::CatchUpAndWake() {
  const uint32_t Slept = PeriodsSlept();
  Advance(FPosition, FRemainder, Slept);
  FCaughtUp += Slept;
  FTimers->Wake(FTimerId);
}

uint32_t TMidiPlayer::QuarterDuration() const {
  std::lock_guard<std::mutex> G(FLock);
  return FQuarterDuration;
}

void TMidiPlayer::LoadFromFile(const std::string& FileName) {
  LoadFromMemory(ReadMediaFile(FileName, MaxFileSize), FileName);
}

void TMidiPlayer::LoadFromMemory(const std::vector<uint8_t>& Bytes, const std::string& FileName) {
  std::lock_guard<std::mutex> G(FLock);
  StopLocked();
  FEvents.Clear();
  FSysEx.Clear();
  FLoopTick = 0, FLoopIndex = 0, FEndTick = 0;
  FFileName.clear();
  try {
    Parse(Bytes);
  } catch (...) {
    // Nothing half-loaded may play.
    FEvents.Clear();
    FSysEx.Clear();
    FLoopTick = 0, FLoopIndex = 0, FEndTick = 0;
    FTracks.clear();
    throw;
  }
  FTracks.clear();
  FFileName = FileName;
}

void TMidiPlayer::Parse(const std::vector<uint8_t>& Bytes) {
  const uint8_t* P = Bytes.data();
  size_t Left = Bytes.size();
  if (Left < 14 || std::memcmp(P, "MThd", 4) != 0 || ReadBE(P + 4, 4) != 6) throw EInvalidMidiFile();
  FTrackCount = int32_t(ReadBE(P + 10, 2));
  FDivision = int16_t(ReadBE(P + 12, 2));
  if (FDivision < 0) {
    // Time-code division: frames per second x ticks per frame gives ticks per second, which at
    // the default tempo of half a second per quarter note makes ticks per quarter note.
    const int32_t Fps = -int8_t(uint8_t(FDivision >> 8));
    FDivision = std::max(1, Fps * (FDivision & 0xFF) / 2);
  }
  P += 14, Left -= 14;

  FTracks.assign(size_t(FTrackCount), TTrackState{});
  for (TTrackState& T : FTracks) {
    if (Left < 8 || std::memcmp(P, "MTrk", 4) != 0) throw EInvalidMidiFile();
    const uint32_t Length = ReadBE(P + 4, 4);
    P += 8, Left -= 8;
    if (Length > Left) throw EInvalidMidiFile();
    T.Bytes = P;
    T.Remaining = Length;
    P += Length, Left -= Length;
  }
  auto ReadVarLen = [](TTrackState& T) {
    uint32_t V = 0;
    for (int I = 0; I < 4; ++I) {
      if (T.Remaining == 0) throw EInvalidMidiFile();
      const uint8_t B = *T.Bytes++;
      --T.Remaining;
      V = V << 7 | (B & 0x7F);
      if (!(B & 0x80)) return V;
    }
    throw EInvalidMidiFile();
  };
  for (TTrackState& T : FTracks)
    if (T.Remaining > 0) T.NextTick = ReadVarLen(T);

  FSysEx.Add(std::make_unique<TMidiSysEx>(TMidiSysEx{GeneralMidiOn}));
  for (int Channel = 0; Channel < 16; ++Channel) SendController(Channel, 121, 0);

  // The track with bytes left and the smallest next tick, ties to the lowest track number; a
  // heap keeps this quick for files with thousands of tracks.
  using TKey = std::pair<int64_t, size_t>;
  std::priority_queue<TKey, std::vector<TKey>, std::greater<TKey>> Queue;
  for (size_t I = 0; I < FTracks.size(); ++I)
    if (FTracks[I].Remaining > 0) Queue.push({FTracks[I].NextTick, I});
  while (!Queue.empty()) {
    TTrackState& Next = FTracks[Queue.top().second];
    const size_t Index = Queue.top().second;
    Queue.pop();
    if (FEvents.Count() >= TMidiEventList::MaxEvents) throw EInvalidMidiFile();
    if (Next.NextTick > INT32_MAX) throw EInvalidMidiFile();
    DecodeEvent(Next);
    if (Next.Remaining == 0) continue;
    Next.NextTick += ReadVarLen(Next);
    Queue.push({Next.NextTick, Index});
  }
  if (FEvents.Count() == 0) throw EInvalidMidiFile();
  FEndTick = FEvents.Items(FEvents.Count() - 1)->Tick;
}

void TMidiPlayer::DecodeEvent(TTrackState& T) {
  auto Need = [&T](size_t N) {
    if (N > T.Remaining) throw EInvalidMidiFile();
  };
  auto ReadVarLen = [&T, &Need]() {
    uint32_t V = 0;
    for (int I = 0; I < 4; ++I) {
      Need(1);
      const uint8_t B = *T.Bytes++;
      --T.Remaining;
      V = V << 7 | (B & 0x7F);
      if (!(B & 0x80)) return V;
    }
    throw EInvalidMidiFile();
  };
  auto Take = [&T](size_t N) {
    const uint8_t* P = T.Bytes;
    T.Bytes += N;
    T.Remaining -= N;
    return P;
  };

  TMidiEvent E;
  E.Tick = int32_t(T.NextTick);
  Need(1);
  const uint8_t First = *T.Bytes;
  if (First == 0xFF) {
    Take(1);
    Need(1);
    const uint8_t Type = *Take(1);
    const uint32_t Length = ReadVarLen();
    Need(Length);
    const uint8_t* Body = Take(Length);
    if (Type == 0x51) {
      if (Length != 3) throw EInvalidMidiFile();
      E.Tempo = ReadBE(Body, 3);
    }
    E.Data.reserve(2 + Length);
    E.Data.push_back(0xFF);
    E.Data.push_back(Type);
    E.Data.insert(E.Data.end(), Body, Body + Length);
    FEvents.Add(std::move(E));
    return;
  }
  if (First >= 0xF0) {
    Take(1);
    const uint32_t Length = ReadVarLen();
    Need(Length);
    const uint8_t* Body = Take(Length);
    E.Data.reserve(1 + Length);
    E.Data.push_back(First);
    E.Data.insert(E.Data.end(), Body, Body + Length);
    E.SysExIndex = int32_t(FSysEx.Count());
    FSysEx.Add(std::make_unique<TMidiSysEx>(TMidiSysEx{E.Data}));
    FEvents.Add(std::move(E));
    return;
  }
  uint8_t Status = First;
  if (First & 0x80) {
    Take(1);
    T.RunningStatus = First;
  } else {
    if (T.RunningStatus == 0) throw EInvalidMidiFile();
    Status = T.RunningStatus;
  }
  const bool OneByte = Status >= 0xC0 && Status <= 0xDF;
  Need(OneByte ? 1 : 2);
  const uint8_t D1 = *Take(1);
  const uint8_t D2 = OneByte ? 0 : *Take(1);
  E.ShortMessage = uint32_t(Status) | uint32_t(D1) << 8 | uint32_t(D2) << 16;
  const int32_t Tick = E.Tick;
  FEvents.Add(std::move(E));
  if ((Status & 0xF0) == 0xB0 && D1 == 111) {
    // The loop goes back to the first event at the loop point's tick, whichever track it came from.
    int32_t Index = FEvents.Count() - 1;
    while (Index > 0 && FEvents.Items(Index - 1)->Tick == Tick) --Index;
    FLoopTick = Tick;
    FLoopIndex = Index;
  }
}

void TMidiPlayer::ComputeQuarterDuration() {
  // The quarter duration is stored as a product of two 16-bit factors, so it is rounded to the
  // nearest multiple of the best small divisor; a zero tempo or an extreme speed gives at least 1.
  const uint64_t Q = std::max<uint64_t>(1, uint64_t(FTempo) * 100 / uint64_t(std::max(1, FSpeed)));
  uint64_t BestI = 0, BestRem = UINT64_MAX;
  for (uint64_t I = 1; I <= 128; ++I)
    if (Q / I < 65536 && Q % I < BestRem) BestI = I, BestRem = Q % I;
  if (BestI == 0) BestI = 1024;
  const uint64_t High = std::min<uint64_t>(Q / BestI, 65535);
  FQuarterFactor1 = uint16_t(High);
  FQuarterFactor2 = uint16_t(BestI);
  FQuarterDuration = uint32_t(std::max<uint64_t>(1, High * BestI));
}

void TMidiPlayer::SendController(int Channel, int Controller, int Value) {
  FOutput->ShortMsg(uint32_t(0xB0 | Channel) | uint32_t(Controller) << 8 | uint32_t(Value) << 16);
}

void TMidiPlayer::SendSysEx(int32_t Index) {
  const TMidiSysEx* S = FSysEx.Items(size_t(std::max(0, Index)));
  if (!S) return;
  FOutput->LongMsg(S->Data.data(), S->Data.size());
  if (Index == 0) FResetSent = true;
}

void TMidiPlayer::ApplyVolume(uint32_t Now) {
  const int32_t Elapsed = int32_t(Now - FFadeStartTime);
  if (FFadingIn && FFadeDuration > 0) {
    FFadeLevel = FFadeStartLevel + MulDiv(Elapsed, 100, FFadeDuration);
    if (FFadeLevel >= 100) FFadeLevel = 100, FFadingIn = false;
  } else if (FFadingOut && FFadeDuration > 0) {
    FFadeLevel = FFadeStartLevel - MulDiv(Elapsed, 100, FFadeDuration);
    if (FFadeLevel <= 0) FFadeLevel = 0, FFadingOut = false;
  }
  for (int Channel = 0; Channel < 16; ++Channel) {
    const int32_t V = MulDiv(MulDiv(FChannelVolume[Channel], FMasterVolume, 100), FFadeLevel, 100);
    SendController(Channel, 7, std::clamp(V, 0, 127));
  }
}

void TMidiPlayer::ApplyPan() {
  for (int Channel = 0; Channel < 16; ++Channel)
    SendController(Channel, 10, std::clamp(FChannelPan[Channel] + FBalance * 2 - 100, 0, 127));
}

void TMidiPlayer::Play() {
  std::lock_guard<std::mutex> G(FLock);
  StopLocked();
  if (FEvents.Count() == 0) return;
  FPosition = 0, FRemainder = 0, FEventIndex = 0;
  FBalance = 50, FMasterVolume = 100, FSpeed = 100;
  FFadingIn = false, FFadingOut = false, FFadeDuration = 0, FFadeLevel = 100, FFadeStartLevel = 100;
  FResetRequested = FResetSent = FBendSent = FVolumeSent = FPanSent = FStartUpDone = false;
  FTempo = DefaultTempo;
  for (int32_t I = 0; I < FEvents.Count(); ++I) {
    const TMidiEvent& E = *FEvents.Items(I);
    if (E.Data.size() > 1 && E.Data[0] == 0xFF && E.Data[1] == 0x51) {
      FTempo = E.Tempo;
      break;
    }
  }
  FStepNumerator = uint64_t(std::max(0, FDivision)) * FTimerPeriodUs;
  ComputeQuarterDuration();
  // Leading silence is skipped up to half a quarter note before the first sound; the sum is
  // 16-bit, so far-off starts wrap and count from 0.
  for (int32_t I = 0; I < FEvents.Count(); ++I) {
    const TMidiEvent& E = *FEvents.Items(I);
    const uint32_t Status = E.ShortMessage & 0xFF, D1 = (E.ShortMessage >> 8) & 0xFF;
    const bool NoteOn = Status >= 0x90 && Status <= 0x9F;
    const bool LoopPoint = Status >= 0xB0 && Status <= 0xBF && D1 == 111;
    const bool SysEx = E.ShortMessage == 0 && !E.Data.empty() && E.Data[0] != 0xFF;
    if (!NoteOn && !LoopPoint && !SysEx) continue;
    const int16_t Start = int16_t(uint16_t(E.Tick - FDivision / 2));
    FPosition = Start < 0 ? 0 : Start;
    break;
  }
  std::fill_n(FChannelVolume, 16, 100);
  std::fill_n(FChannelPan, 16, 64);
  FPlaying = true;
  FLooped = false;
  FPlayStartTime = FClock->Millis();
  FLastVolumeTime = FPlayStartTime;
  FCaughtUp = 0;
  FTimers->Wake(FTimerId);
}

void TMidiPlayer::Stop() {
  std::lock_guard<std::mutex> G(FLock);
  StopLocked();
}

void TMidiPlayer::StopLocked() {
  if (!FPlaying) return;
  FPlaying = false;
  FLooped = false;
  for (int Channel = 0; Channel < 16; ++Channel) {
    SendController(Channel, 64, 0);
    SendController(Channel, 123, 0);
  }
}

uint32_t TMidiPlayer::TimerTick(uint32_t Periods) {
  std::lock_guard<std::mutex> G(FLock);
  const uint32_t Now = FClock->Millis();
  const uint32_t Owed = Periods > FCaughtUp ? Periods - FCaughtUp : 0;
  FLastTickTime = Now;
  FCaughtUp = 0;
  FPlannedPeriods = Sequence(Now, Owed);
  return FPlannedPeriods;
}

uint32_t TMidiPlayer::PeriodsUntilDue() const {
  if (FFadingIn || FFadingOut) return 1;  // the volume follows the fade every 100 ms
  const TMidiEvent* Next = FEvents.Items(FEventIndex);
  if (!Next) return MaxSleepPeriods;  // fallen silent after its end
  if (Next->Tick <= FPosition) return 1;
  if (FStepNumerator == 0) return MaxSleepPeriods;
  // The first period whose advance reaches the event's tick.
  const uint64_t Needed = uint64_t(Next->Tick - FPosition) * FQuarterDuration - FRemainder;
  return uint32_t(std::min<uint64_t>((Needed + FStepNumerator - 1) / FStepNumerator, MaxSleepPeriods));
}

uint32_t TMidiPlayer::Sequence(uint32_t Now, uint32_t Periods) {
  if (!FPlaying) return MaxSleepPeriods;
  const int32_t Elapsed = int32_t(Now - FPlayStartTime);
  // Start-up: the reset, the pitch-bend range, volume and pan each take one tick, spaced so
  // that the synthesiser has settled before the first note.
  if (!FResetRequested) {
    if (Elapsed < 50) return 1;
    FResetRequested = true;
    SendSysEx(0);
    FPlayStartTime = Now - 50;
    return 1;
  }
  if (!FResetSent) return 1;
  if (!FBendSent) {
    if (Elapsed < 100) return 1;
    for (int Channel = 0; Channel < 16; ++Channel) {
      SendController(Channel, 101, 0);
      SendController(Channel, 100, 0);
      SendController(Channel, 6, 2);
      SendController(Channel, 38, 0);
    }
    FBendSent = true;
    return 1;
  }
  if (!FVolumeSent) {
    if (Elapsed < 120) return 1;
    ApplyVolume(Now);
    FLastVolumeTime = Now;
    FVolumeSent = true;
    return 1;
  }
  if (!FPanSent) {
    if (Elapsed < 130) return 1;
    ApplyPan();
    FPanSent = true;
    return 1;
  }
  // Past start-up the play start time is no longer read, so a piece may play for longer than
  // the 32-bit millisecond clock takes to wrap.
  if (!FStartUpDone) {
    if (Elapsed <= 140) return 1;
    FStartUpDone = true;
  }

  Advance(FPosition, FRemainder, Periods);
  if ((FFadingIn || FFadingOut) && int32_t(Now - FLastVolumeTime) >= 100) {
    ApplyVolume(Now);
    FLastVolumeTime = Now;
  }
  while (FEventIndex < FEvents.Count()) {
    const TMidiEvent& E = *FEvents.Items(FEventIndex);
    if (E.Tick > FPosition) break;
    ++FEventIndex;
    if (E.ShortMessage != 0) {
      const uint32_t Status = E.ShortMessage & 0xFF;
      const int Channel = int(Status & 0x0F);
      const int32_t D1 = int32_t(E.ShortMessage >> 8 & 0xFF), D2 = int32_t(E.ShortMessage >> 16 & 0xFF);
      if ((Status & 0xF0) == 0xB0 && D1 == 7) {
        FChannelVolume[Channel] = D2;
        SendController(Channel, 7, std::clamp(D2 * FMasterVolume / 100 * FFadeLevel / 100, 0, 127));
      } else if ((Status & 0xF0) == 0xB0 && D1 == 10) {
        FChannelPan[Channel] = D2;
        SendController(Channel, 10, std::clamp(D2 + FBalance * 2 - 100, 0, 127));
      } else {
        FOutput->ShortMsg(E.ShortMessage);
      }
    } else if (!E.Data.empty() && E.Data[0] == 0xFF) {
      if (E.Data.size() > 1 && E.Data[1] == 0x51) {
        FTempo = E.Tempo;
        ComputeQuarterDuration();
      }
    } else {
      // Our MIDI outputs may be called from this thread, so the message goes out here rather
      // than being handed to the main thread and waited for: the sequencer never blocks on the
      // main thread while it holds the lock that loading, starting and stopping take.
      SendSysEx(E.SysExIndex);
      return 1;  // one system-exclusive message a tick
    }
  }
  if (FEventIndex >= FEvents.Count()) {
    FLooped = true;
    if (FLoopTick >= FEndTick)
      return MaxSleepPeriods;  // a loop point on the last tick: the piece falls silent
    FEventIndex = FLoopIndex;
    FPosition = FEvents.Items(FLoopIndex)->Tick;
    FRemainder = 0;
  }
  return PeriodsUntilDue();
}

void TMidiPlayer::FadeIn(int32_t Ms) {
  std::lock_guard<std::mutex> G(FLock);
  CatchUpAndWake();
  const uint32_t Now = FClock->Millis();
  FFadingOut = false;
  if (Ms <= 0) {
    FFadingIn = false;
    FFadeLevel = 100;
  } else {
    FFadingIn = true;
    FFadeDuration = Ms;
    FFadeStartLevel = 0;
    FFadeLevel = 0;
    FFadeStartTime = Now;
  }
  if (FVolumeSent) ApplyVolume(Now);
}

void TMidiPlayer::FadeOut(int32_t Ms) {
  std::lock_guard<std::mutex> G(FLock);
  CatchUpAndWake();
  const uint32_t Now = FClock->Millis();
  FFadingIn = false;
  if (Ms <= 0) {
    FFadingOut = false;
    FFadeLevel = 0;
  } else {
    FFadingOut = true;
    FFadeDuration = Ms;
    FFadeStartLevel = FFadeLevel;
    FFadeStartTime = Now;
  }
  if (FVolumeSent) ApplyVolume(Now);
}

void TMidiPlayer::SetVolume(int32_t Value) {
  std::lock_guard<std::mutex> G(FLock);
  FMasterVolume = std::clamp(Value, 0, 100);
  if (FVolumeSent) ApplyVolume(FClock->Millis());
}

void TMidiPlayer::SetBalance(int32_t Value) {
  std::lock_guard<std::mutex> G(FLock);
  FBalance = std::clamp(Value, 0, 100);
  if (FPanSent) ApplyPan();
}

void TMidiPlayer::SetSpeed(int32_t Value) {
  std::lock_guard<std::mutex> G(FLock);
  CatchUpAndWake();
  FSpeed = std::clamp(Value, 1, 10000);
  ComputeQuarterDuration();
}
