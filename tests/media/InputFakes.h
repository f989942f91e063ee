// Fake devices for the input tests: focus that a test switches, a joystick it moves, and timers
// that either run by hand or on a free-running thread.
#pragma once
#include <atomic>
#include <functional>
#include <thread>

#include "platform/App.h"
#include "platform/Joystick.h"
#include "platform/Timers.h"

namespace inputfakes {

class FakeApp final : public platform::App {
 public:
  void ProcessMessages() override {}
  void WaitUntil(double) override {}
  void WaitMessage() override {}
  bool Active() const override { return ActiveFlag.load(); }
  bool Terminating() const override { return false; }
  void Terminate() override {}
  void ShowMessage(const std::string&, const std::string&, bool, const std::string&) override {}
  std::atomic<bool> ActiveFlag{true};
};

class FakeJoystick final : public platform::Joystick {
 public:
  int DeviceCount() override { return Devices; }
  bool GetRange(int Number, Range& R) override {
    if (Number >= Devices) return false;
    R = Bounds;
    return true;
  }
  bool ReadPosition(int Number, Position& P) override {
    if (OnRead) OnRead();
    if (Number >= Devices || !Readable) return false;
    P = Now;
    return true;
  }
  int Devices = 0;
  bool Readable = true;
  Range Bounds{0, 65535, 0, 65535};
  Position Now{32767, 32767, 0};
  std::function<void()> OnRead;  // before every read, as a slow device takes time
};

// One timer, run by the test calling Tick (the headless backend's way) or, once RunThread is
// called, by a thread of its own as often as it can (the real backend's way, without the waits).
class FakeTimers final : public platform::Timers {
 public:
  ~FakeTimers() override { StopThread(); }
  int Start(uint32_t, platform::TimerThread, platform::TimerCallback Callback) override {
    if (Refuse) return 0;
    FCallback = std::move(Callback);
    return 1;
  }
  void Stop(int) override {
    StopThread();
    FCallback = nullptr;
  }
  void RunDueMainTimers() override {}
  void Tick() {
    if (FCallback) FCallback();
  }
  void RunThread() {
    FThread = std::thread([this] {
      while (!FStopping.load()) {
        FCallback();
        Ticks.fetch_add(1);
        std::this_thread::yield();
      }
    });
  }
  bool Refuse = false;
  std::atomic<uint64_t> Ticks{0};  // polls finished on the thread

 private:
  void StopThread() {
    FStopping = true;
    if (FThread.joinable()) FThread.join();
  }
  platform::TimerCallback FCallback;
  std::thread FThread;
  std::atomic<bool> FStopping{false};
};

}  // namespace inputfakes
