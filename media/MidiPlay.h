// Standard MIDI files as looping game music: the whole file becomes one time-ordered event list,
// which a 1 ms timer sequences to the MIDI output on its own thread.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "media/ObjList.h"
#include "platform/MidiOut.h"

namespace platform {
class Clock;
class Timers;
}  // namespace platform

class EInvalidMidiFile : public std::runtime_error {
 public:
  EInvalidMidiFile() : std::runtime_error("Invalid MIDI File") {}
};

class EMidiError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TMidiEvent {
  int32_t Tick = 0;           // absolute position in ticks
  uint32_t ShortMessage = 0;  // status, data 1, data 2 from the low byte up; 0 for meta and system-exclusive
  uint32_t Tempo = 0;         // microseconds per quarter note, tempo events only
  int32_t SysExIndex = 0;     // entry in the system-exclusive list
  std::vector<uint8_t>
      Data;  // FF type bytes... for meta events, the status byte and data for system-exclusive
};

class TMidiEventList {
 public:
  static constexpr int32_t MaxEvents = 100000;
  // Adding beyond MaxEvents is ignored.
  void Add(TMidiEvent&& E);
  int32_t Count() const { return int32_t(FEvents.size()); }
  // None outside 0..Count()-1.
  const TMidiEvent* Items(int32_t Index) const;
  void Clear() { FEvents.clear(); }

 private:
  std::vector<TMidiEvent> FEvents;
};

struct TMidiSysEx {
  std::vector<uint8_t> Data;  // F0 ... F7 as the output takes it
};

class TMidiPlayer {
 public:
  static constexpr int32_t DefaultTempo = 500000;

  // Opens the MIDI output of the installed audio (EMidiError when there is none) and starts the
  // sequencer's timer. The backend installed now must outlive the player.
  TMidiPlayer();
  ~TMidiPlayer();
  TMidiPlayer(const TMidiPlayer&) = delete;
  TMidiPlayer& operator=(const TMidiPlayer&) = delete;

  // Raises EInvalidMidiFile for anything that cannot play; both lists are then empty.
  void LoadFromFile(const std::string& FileName);
  void LoadFromMemory(const std::vector<uint8_t>& Bytes, const std::string& FileName);
  void Play();
  void Stop();
  void FadeIn(int32_t Ms);
  void FadeOut(int32_t Ms);
  void SetBalance(int32_t Value);
  void SetVolume(int32_t Value);
  void SetSpeed(int32_t Value);

  bool Playing() const;
  bool Looped() const;
  int32_t Position() const;  // the current tick

  // For tests and diagnostics.
  const TMidiEventList& Events() const { return FEvents; }
  int32_t Division() const { return FDivision; }
  int32_t EndTick() const { return FEndTick; }
  int32_t LoopTick() const { return FLoopTick; }
  int32_t LoopIndex() const { return FLoopIndex; }
  int32_t SysExCount() const { return int32_t(FSysEx.Count()); }
  uint32_t QuarterDuration() const;
  platform::MidiOut& Output() { return *FOutput; }

 private:
  struct TTrackState {
    const uint8_t* Bytes = nullptr;
    size_t Remaining = 0;
    uint8_t RunningStatus = 0;
    int64_t NextTick = 0;
  };
  void Parse(const std::vector<uint8_t>& Bytes);
  void DecodeEvent(TTrackState& T);
  void StopLocked();
  // The sequencer's timer: runs the periods that passed and returns how many may pass before
  // anything is due.
  uint32_t TimerTick(uint32_t Periods);
  uint32_t Sequence(uint32_t Now, uint32_t Periods);
  uint32_t PeriodsUntilDue() const;
  // Periods the timer has slept through since its last run, not yet counted.
  uint32_t PeriodsSlept() const;
  void Advance(int32_t& Position, uint64_t& Remainder, uint32_t Periods) const;
  // Counts the periods slept through before the tempo, speed or fade changes, and has the timer
  // run again at its next period.
  void CatchUpAndWake();
  void ComputeQuarterDuration();
  void SendSysEx(int32_t Index);
  void ApplyVolume(uint32_t Now);
  void ApplyPan();
  void SendController(int Channel, int Controller, int Value);

  mutable std::mutex FLock;  // held by the sequencer tick and by every call that changes its state
  std::unique_ptr<platform::MidiOut> FOutput;
  platform::Clock* FClock = nullptr;
  platform::Timers* FTimers = nullptr;
  std::string FFileName;
  int32_t FDivision = 0;
  int32_t FTrackCount = 0;
  std::vector<TTrackState> FTracks;
  int32_t FEndTick = 0;
  int32_t FLoopTick = 0, FLoopIndex = 0;
  // The longest the sequencer's timer sleeps while nothing is due.
  static constexpr uint32_t MaxSleepPeriods = 100;
  int FTimerId = 0;
  uint32_t FLastTickTime = 0;    // when the timer last ran
  uint32_t FPlannedPeriods = 1;  // what it was told then
  uint32_t FCaughtUp = 0;        // periods since then already counted
  uint32_t FTimerResolution = 1;
  uint32_t FTimerPeriodUs = 1000;
  uint64_t FStepNumerator = 0;
  uint32_t FTempo = DefaultTempo;
  uint32_t FQuarterDuration = 0;
  uint16_t FQuarterFactor1 = 0, FQuarterFactor2 = 0;
  int32_t FChannelVolume[16];
  int32_t FChannelPan[16];
  int32_t FEventIndex = 0, FPosition = 0;
  uint64_t FRemainder = 0;
  int32_t FBalance = 50, FMasterVolume = 100, FSpeed = 100;
  bool FFadingIn = false, FFadingOut = false;
  int32_t FFadeDuration = 0, FFadeLevel = 100, FFadeStartLevel = 100;
  uint32_t FFadeStartTime = 0, FLastVolumeTime = 0;
  bool FResetRequested = false, FResetSent = false, FBendSent = false, FVolumeSent = false, FPanSent = false;
  bool FStartUpDone = false;
  uint32_t FPlayStartTime = 0;
  bool FPlaying = false, FLooped = false;
  TMidiEventList FEvents;
  TObjectList<TMidiSysEx> FSysEx;
};
