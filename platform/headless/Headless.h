// The deterministic backend: a virtual clock that moves only when the runtime waits, timers
// stepped by that clock in a fixed order, scripted keys, and a screen that keeps the last picture.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"

namespace platform::headless {

class VirtualTimers;

class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(VirtualTimers& T) : FTimers(T) {}
  uint32_t Millis() const override { return FNow; }
  void Sleep(uint32_t Ms) override { AdvanceTo(uint64_t(FNow) + Ms); }
  // 1 January 2000, 00:00, when the clock starts.
  double LocalDateTime() const override { return 36526.0 + double(FNow) / 86400000.0; }
  // Moves time forward to Ms, running every background and main-thread timer that falls due
  // on the way, in order of due time (ties: lower id first).
  void AdvanceTo(uint64_t Ms);

 private:
  VirtualTimers& FTimers;
  uint32_t FNow = 0;
};

class VirtualTimers final : public Timers {
 public:
  int Start(uint32_t PeriodMs, TimerThread Where, TimerCallback Callback) override;
  // Sparse timers sleep through the periods their callbacks leave out, as on the real backend,
  // unless EveryPeriod was set before they started.
  int StartSparse(uint32_t PeriodMs, SparseTimerCallback Callback) override;
  void Wake(int Id) override;
  void Stop(int Id) override;
  void RunDueMainTimers() override {}  // every timer already runs as the clock passes its time
  void SetNow(uint32_t Now) { FNow = Now; }
  // Runs the earliest timer due at or before Limit; false when none is.
  bool RunNext(uint64_t Limit, uint32_t& Now);

 private:
  struct TEntry {
    uint32_t Period = 1;
    uint64_t Due = 0;
    TimerCallback Callback;
    SparseTimerCallback Sparse;  // in place of Callback for a sparse timer
    uint32_t Periods = 1;        // what the sparse callback hears at Due
    uint64_t LastRun = 0;
    int Running = 0;  // runs of its callback on the stack: while any is, Stop only marks it
    bool Stopped = false;
  };
  std::map<int, TEntry> FEntries;

 public:
  bool EveryPeriod = false;
  uint64_t SparseRuns = 0;  // runs of sparse callbacks so far

 private:
  int FNextId = 1;
  uint32_t FNow = 0;
};

// Frame-numbered key script: before the input poll of frame N, the changes listed for N apply.
struct KeyEvent {
  uint32_t Frame;
  int Vk;
  bool Down;
};

class HeadlessApp final : public App {
 public:
  HeadlessApp(VirtualClock& C, KeyState& K) : FClock(C), FKeys(K) {}
  void ProcessMessages() override;
  void WaitUntil(double DeadlineMs) override;
  void WaitMessage() override { FClock.Sleep(1); }
  bool Active() const override { return true; }
  bool Terminating() const override { return FTerminating; }
  void Terminate() override { FTerminating = true; }
  using App::ShowMessage;
  void ShowMessage(const std::string& Caption, const std::string& Text, bool Error,
                   const std::string& Detail) override;
  // A key going down or up, as the real event pump reports it: the key state changes and a
  // press reaches the key-down handler (which may throw, as it does inside the real pump).
  void KeyEvent(int Vk, bool Down);

  // Messages shown so far (caption, text), for tests.
  std::vector<std::pair<std::string, std::string>> Messages;
  // The detail each message added on stderr (empty when none), for tests.
  std::vector<std::string> Details;

 private:
  VirtualClock& FClock;
  KeyState& FKeys;
  bool FTerminating = false;
};

class HeadlessVideo final : public VideoOut {
 public:
  void SetWindowed(int ClientWidth, int ClientHeight) override;
  bool SetFullScreen(int DisplayWidth, int DisplayHeight) override;
  void Present(const uint16_t* Rows, int Width, int Height, int PitchBytes, const Rect& Dest) override;
  int ColorDepth() const override { return 32; }
  void SetTitle(const std::string& T) override { Title = T; }
  void ShowCursor(bool) override {}
  void GetMousePos(int& X, int& Y) const override { X = MouseX, Y = MouseY; }
  void SetMousePos(int X, int Y) override { MouseX = X, MouseY = Y; }

  // The picture last presented, top row first, Width x Height RGB 5-6-5.
  std::vector<uint16_t> Picture;
  int Width = 0, Height = 0;
  Rect LastDest;
  uint64_t PresentCount = 0;
  // Runs after every present, for tests that look at pictures shown inside a frame (a movie's).
  std::function<void()> OnPresent;
  bool FullScreen = false;
  int ClientWidth = 0, ClientHeight = 0;
  std::string Title;
  int MouseX = 0, MouseY = 0;
};

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend();
  bool IsHeadless() const override { return true; }
  VirtualClock& Clock() { return static_cast<VirtualClock&>(*FClock); }
  HeadlessApp& App() { return static_cast<HeadlessApp&>(*FApp); }
  HeadlessVideo& Video() { return static_cast<HeadlessVideo&>(*FVideo); }
};

// Installs a fresh headless backend and returns it.
HeadlessBackend& InstallHeadless();

}  // namespace platform::headless
