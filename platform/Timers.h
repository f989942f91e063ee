// Periodic callbacks in place of the multimedia timers (input poll, MIDI sequencer)
// and of the main thread's window timers (audio fades).
#pragma once
#include <cstdint>
#include <functional>

namespace platform {

enum class TimerThread {
  Background,  // real: a thread of its own with a steady clock; headless: stepped by the virtual clock
  Main,        // run by the event pump (App::ProcessMessages) on the main thread
};

using TimerCallback = std::function<void()>;

class Timers {
 public:
  virtual ~Timers() = default;
  // Starts a periodic callback, first run one period from now. Returns an id above 0.
  // Callbacks must not throw.
  virtual int Start(uint32_t PeriodMs, TimerThread Where, TimerCallback Callback) = 0;
  // When Stop returns, the callback is not running and will not run again. Unknown ids are ignored.
  // Must not be called from the timer's own callback on a background thread.
  virtual void Stop(int Id) = 0;
  // Runs the main-thread timers that are due; called by the event pump.
  virtual void RunDueMainTimers() = 0;
};

}  // namespace platform
