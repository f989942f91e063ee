// The time source of the whole runtime. Game code reads time only through this,
// so the headless backend can run every frame on a virtual clock.
#pragma once
#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the clock was made (the multimedia clock's unit).
  virtual uint32_t Millis() const = 0;
  // Sleeps at least Ms milliseconds. The virtual clock advances instead, running the
  // timers that fall due on the way.
  virtual void Sleep(uint32_t Ms) = 0;
  // The local date and time as a save records it: days since 30 December 1899, the time of day
  // as the fraction. The machine's own clock; the virtual clock gives a fixed date plus its own
  // time, so a scripted run writes the same save every time.
  virtual double LocalDateTime() const;
};

// The machine's local date and time in the unit of Clock::LocalDateTime.
double MachineLocalDateTime();

}  // namespace platform
