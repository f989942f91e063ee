// Periodic callbacks in place of the multimedia timers (input poll, MIDI sequencer)
// and of the main thread's window timers (audio fades).
#pragma once
#include <cstdint>
#include <functional>
#include <utility>

namespace platform {

enum class TimerThread {
  Background,  // real: a thread of its own with a steady clock; headless: stepped by the virtual clock
  Main,        // run by the event pump (App::ProcessMessages) on the main thread
};

using TimerCallback = std::function<void()>;
// A background callback that may sleep through periods with nothing to do: it hears how many
// periods passed since it last ran (1 or more) and returns how many may pass before it must run
// again (0 or 1: the next period).
using SparseTimerCallback = std::function<uint32_t(uint32_t Periods)>;

class Timers {
 public:
  virtual ~Timers() = default;
  // Starts a periodic callback, first run one period from now. Returns an id above 0.
  // Callbacks must not throw.
  virtual int Start(uint32_t PeriodMs, TimerThread Where, TimerCallback Callback) = 0;
  // When Stop returns, the callback is not running and will not run again. Unknown ids are ignored.
  // Must not be called from the timer's own callback on a background thread.
  virtual void Stop(int Id) = 0;
  // Starts a background timer whose callback says when it must run next, on the same schedule
  // of periods as Start. A backend that does not sleep runs it every period, telling it of one.
  virtual int StartSparse(uint32_t PeriodMs, SparseTimerCallback Callback) {
    return Start(PeriodMs, TimerThread::Background, [Cb = std::move(Callback)] { Cb(1); });
  }
  // Makes a sparse timer run at its next period, however many it had asked to sleep through.
  // Unknown ids are ignored.
  virtual void Wake(int /*Id*/) {}
  // Runs the main-thread timers that are due; called by the event pump.
  virtual void RunDueMainTimers() = 0;
};

}  // namespace platform
