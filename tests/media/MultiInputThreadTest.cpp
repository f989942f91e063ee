// The poll on a thread of its own against Update on this one, as in the real backend. Run under
// ThreadSanitizer by scripts/test.
#include <gtest/gtest.h>

#include <chrono>

#include "media/MultiInput.h"
#include "platform/KeyState.h"
#include "tests/media/InputFakes.h"

namespace {

using namespace std::chrono_literals;

constexpr int KeyZ = platform::vk::KeyA + ('Z' - 'A');

// Every tap must come out of Update exactly once: an edge ORed in by the poll while Update takes
// the accumulator belongs to the next frame, never lost and never doubled.
TEST(TMultiInputThreads, EveryTapIsReportedExactlyOnce) {
  platform::KeyState Keys;
  inputfakes::FakeApp App;
  inputfakes::FakeTimers Timers;
  inputfakes::FakeJoystick Joystick;
  TMultiInput Input(Keys, App, Timers, Joystick);
  Timers.RunThread();

  const uint32_t Decision = 1u << InputDecision;
  const auto Deadline = [] { return std::chrono::steady_clock::now() + 10s; };
  for (int Tap = 0; Tap < 2000; ++Tap) {
    Keys.Set(KeyZ, true);
    Keys.Set(KeyZ, false);
    int Reports = 0;
    for (const auto Until = Deadline(); Reports == 0;) {
      Input.Update();
      if (Input.NewlyPressed() & Decision) ++Reports;
      ASSERT_LT(std::chrono::steady_clock::now(), Until) << "tap " << Tap << " lost";
    }
    // Wait until a whole poll has run after the report (one that began before it may have
    // stored the key as held after Update read the live bits), watching for a second report.
    const uint64_t Seen = Timers.Ticks.load();
    for (const auto Until = Deadline(); Timers.Ticks.load() < Seen + 2 || (Input.State() & Decision);) {
      Input.Update();
      if (Input.NewlyPressed() & Decision) ++Reports;
      ASSERT_LT(std::chrono::steady_clock::now(), Until);
    }
    ASSERT_EQ(Reports, 1) << "tap " << Tap;
  }
}

}  // namespace
