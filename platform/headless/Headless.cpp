#include "platform/headless/Headless.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform::headless {

void VirtualClock::AdvanceTo(uint64_t Ms) {
  if (Ms > UINT32_MAX) Ms = UINT32_MAX;
  while (FTimers.RunNext(Ms, FNow)) {
  }
  if (Ms > FNow) FNow = uint32_t(Ms);
  FTimers.SetNow(FNow);
}

int VirtualTimers::Start(uint32_t PeriodMs, TimerThread, TimerCallback Callback) {
  const int Id = FNextId++;
  const uint32_t Period = PeriodMs == 0 ? 1 : PeriodMs;
  TEntry E;
  E.Period = Period, E.Due = uint64_t(FNow) + Period, E.Callback = std::move(Callback);
  FEntries[Id] = std::move(E);
  return Id;
}

int VirtualTimers::StartSparse(uint32_t PeriodMs, SparseTimerCallback Callback) {
  if (EveryPeriod) return Timers::StartSparse(PeriodMs, std::move(Callback));
  const int Id = FNextId++;
  const uint32_t Period = PeriodMs == 0 ? 1 : PeriodMs;
  TEntry E;
  E.Period = Period, E.Due = uint64_t(FNow) + Period, E.Sparse = std::move(Callback);
  E.LastRun = FNow;
  FEntries[Id] = std::move(E);
  return Id;
}

void VirtualTimers::Wake(int Id) {
  const auto It = FEntries.find(Id);
  if (It == FEntries.end() || !It->second.Sparse) return;
  TEntry& E = It->second;
  // The run moves to the first period after now, when that is sooner.
  const uint64_t Due = (uint64_t(FNow) - E.LastRun) / E.Period + 1;
  if (E.LastRun + Due * E.Period < E.Due) E.Due = E.LastRun + Due * E.Period, E.Periods = uint32_t(Due);
}

void VirtualTimers::Stop(int Id) {
  const auto It = FEntries.find(Id);
  if (It == FEntries.end()) return;
  // A callback that stops its own timer is still running: it goes when it returns.
  if (It->second.Running > 0)
    It->second.Stopped = true;
  else
    FEntries.erase(It);
}

bool VirtualTimers::RunNext(uint64_t Limit, uint32_t& Now) {
  // The map's nodes stay where they are while others are added or removed, so the entry is run
  // in place: a copy of the callback would cost an allocation on every run.
  TEntry* Best = nullptr;
  int BestId = 0;
  for (auto& [Id, E] : FEntries)
    if (!E.Stopped && (!Best || E.Due < Best->Due)) Best = &E, BestId = Id;
  if (!Best || Best->Due > Limit) return false;
  Now = uint32_t(Best->Due);
  FNow = Now;
  // A callback that sleeps runs the timers due meanwhile, its own included.
  ++Best->Running;
  if (Best->Sparse) {
    const uint64_t Ran = Best->Due;
    const uint32_t Periods = Best->Periods;
    Best->LastRun = Ran, Best->Due = Ran + Best->Period, Best->Periods = 1;
    ++SparseRuns;
    const uint32_t Leave = std::max<uint32_t>(1, Best->Sparse(Periods));
    if (Best->LastRun == Ran) Best->Due = Ran + uint64_t(Leave) * Best->Period, Best->Periods = Leave;
  } else {
    Best->Due += Best->Period;
    Best->Callback();
  }
  --Best->Running;
  if (Best->Stopped && Best->Running == 0) FEntries.erase(BestId);
  return true;
}

void HeadlessApp::ProcessMessages() {}

void HeadlessApp::KeyEvent(int Vk, bool Down) {
  const bool Was = FKeys.IsDown(Vk);
  FKeys.Set(Vk, Down);
  if (Down && !Was && OnKeyDown) OnKeyDown(Vk, FKeys.IsDown(vk::Menu));
}

void HeadlessApp::WaitUntil(double DeadlineMs) {
  // Callers wait until the clock is strictly past the deadline.
  const double Next = std::floor(DeadlineMs) + 1;
  if (Next > FClock.Millis()) FClock.AdvanceTo(uint64_t(Next));
}

void HeadlessApp::ShowMessage(const std::string& Caption, const std::string& Text, bool,
                              const std::string& Detail) {
  PrintMessage(Caption, Text, Detail);
  Messages.emplace_back(Caption, Text);
  Details.push_back(Detail);
}

void HeadlessVideo::SetWindowed(int W, int H) {
  FullScreen = false;
  ClientWidth = W, ClientHeight = H;
}

bool HeadlessVideo::SetFullScreen(int W, int H) {
  FullScreen = true;
  ClientWidth = W, ClientHeight = H;
  return true;
}

void HeadlessVideo::Present(const uint16_t* Rows, int W, int H, int PitchBytes, const Rect& Dest) {
  Width = W, Height = H;
  Picture.resize(size_t(W) * size_t(H));
  const auto* Row = reinterpret_cast<const uint8_t*>(Rows);
  for (int Y = 0; Y < H; ++Y, Row += PitchBytes)
    std::memcpy(&Picture[size_t(Y) * size_t(W)], Row, size_t(W) * 2);
  LastDest = Dest;
  ++PresentCount;
  if (OnPresent) OnPresent();
}

HeadlessBackend::HeadlessBackend() {
  auto T = std::make_unique<VirtualTimers>();
  auto C = std::make_unique<VirtualClock>(*T);
  FApp = std::make_unique<HeadlessApp>(*C, FKeys);
  FTimers = std::move(T);
  FClock = std::move(C);
  FVideo = std::make_unique<HeadlessVideo>();
}

HeadlessBackend& InstallHeadless() {
  auto B = std::make_unique<HeadlessBackend>();
  HeadlessBackend& Ref = *B;
  Install(std::move(B));
  return Ref;
}

}  // namespace platform::headless
