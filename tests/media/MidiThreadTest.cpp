// The sequencer on a real thread: loading, starting, stopping and the settings, called from
// the main thread while the 1 ms timer runs, must never deadlock or lose the list under it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include "AudioTestKit.h"
#include "media/MidiPlay.h"
#include "platform/Backend.h"

namespace {

using Steady = std::chrono::steady_clock;

class SteadyClock final : public platform::Clock {
 public:
  uint32_t Millis() const override {
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - FStart).count());
  }
  void Sleep(uint32_t Ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(Ms)); }

 private:
  Steady::time_point FStart = Steady::now();
};

// Each background timer on a thread of its own, as the real backend runs them.
class ThreadTimers final : public platform::Timers {
 public:
  ~ThreadTimers() override {
    while (!FThreads.empty()) Stop(FThreads.begin()->first);
  }
  int Start(uint32_t PeriodMs, platform::TimerThread, platform::TimerCallback Callback) override {
    auto T = std::make_unique<TThread>();
    TThread* Raw = T.get();
    Raw->Worker = std::thread([Raw, PeriodMs, Callback = std::move(Callback)] {
      auto Next = Steady::now();
      while (!Raw->Stopping) {
        Next += std::chrono::milliseconds(PeriodMs);
        std::this_thread::sleep_until(Next);
        if (!Raw->Stopping) Callback();
      }
    });
    FThreads[FNextId] = std::move(T);
    return FNextId++;
  }
  void Stop(int Id) override {
    auto It = FThreads.find(Id);
    if (It == FThreads.end()) return;
    It->second->Stopping = true;
    It->second->Worker.join();
    FThreads.erase(It);
  }
  void RunDueMainTimers() override {}

 private:
  struct TThread {
    std::atomic<bool> Stopping{false};
    std::thread Worker;
  };
  std::map<int, std::unique_ptr<TThread>> FThreads;
  int FNextId = 1;
};

class ThreadBackend final : public platform::Backend {
 public:
  ThreadBackend() {
    FClock = std::make_unique<SteadyClock>();
    FTimers = std::make_unique<ThreadTimers>();
  }
  bool IsHeadless() const override { return false; }
};

}  // namespace

TEST(MidiSequencerThread, LoadPlayStopAndSettingsNeverDeadlock) {
  platform::Install(std::make_unique<ThreadBackend>());
  platform::headless::InstallHeadlessAudio();
  // Dense system-exclusive and tempo traffic from the first tick, and a short loop.
  std::vector<uint8_t> Track;
  for (int I = 0; I < 40; ++I)
    Track.insert(Track.end(), {0x01, 0xF0, 0x03, 0x7E, 0x01, 0xF7, 0x00, 0xFF, 0x51, 0x03, 0x00, 0x10,
                               uint8_t(I), 0x00, 0x90, uint8_t(40 + I), 100});
  Track.insert(Track.end(), {0x00, 0xFF, 0x2F, 0x00});
  const auto File = audiotest::Smf(0, 96, {Track});
  {
    TMidiPlayer Player;
    const auto Deadline = Steady::now() + std::chrono::milliseconds(600);
    int Rounds = 0;
    while (Steady::now() < Deadline) {
      Player.LoadFromMemory(File, "dense.mid");
      Player.Play();
      Player.SetSpeed(10000);
      std::this_thread::sleep_for(std::chrono::milliseconds(Rounds % 4 * 60));
      Player.SetVolume(Rounds % 100);
      Player.SetBalance(Rounds % 100);
      Player.FadeOut(Rounds % 3 * 100);
      (void)Player.Position();
      if (Rounds % 2) Player.Stop();
      ++Rounds;
    }
    EXPECT_GT(Rounds, 3);
  }  // destroyed while the sequencer may be inside a tick
  platform::Install(nullptr);
  platform::InstallAudio(nullptr);
}
