/*
 * Tests a headless backend whose virtual clock moves only when a test sleeps or waits on it. As
 * the clock moves, every timer that falls due runs in order of its due time. The headless audio
 * renders its mixer in step with that same clock and keeps the most recent output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/Audio.h"
#include "platform/headless/Headless.h"

using platform::TimerThread;
using platform::headless::HeadlessBackend;

TEST(VirtualClock, StandsStillUntilAskedAndRunsTimersInDueOrder) {
  HeadlessBackend B;
  auto& Clock = B.Clock();
  std::vector<std::pair<char, uint32_t>> Runs;
  // Timers repeat at their period, whichever thread kind they name.
  B.GetTimers().Start(10, TimerThread::Background, [&] { Runs.push_back({'a', Clock.Millis()}); });
  B.GetTimers().Start(25, TimerThread::Main, [&] { Runs.push_back({'b', Clock.Millis()}); });
  EXPECT_EQ(Clock.Millis(), 0u);
  Clock.Sleep(30);
  EXPECT_EQ(Clock.Millis(), 30u);
  // Sleeping 30 ms passes 10, 20, 25 and 30 in turn, so 'a' runs three times and 'b' runs once
  // between them.
  const std::vector<std::pair<char, uint32_t>> Want = {{'a', 10}, {'a', 20}, {'b', 25}, {'a', 30}};
  EXPECT_EQ(Runs, Want);
}

TEST(VirtualClock, TimerStoppedByAnotherCallbackDoesNotRun) {
  HeadlessBackend B;
  int Second = 0, RunsOfSecond = 0;
  // Both timers are due at 5 and run in the order they were started, so this one stops the second
  // before the second's turn.
  B.GetTimers().Start(5, TimerThread::Background, [&] { B.GetTimers().Stop(Second); });
  Second = B.GetTimers().Start(5, TimerThread::Background, [&] { ++RunsOfSecond; });
  B.Clock().Sleep(20);
  EXPECT_EQ(RunsOfSecond, 0);
}

TEST(HeadlessApp, WaitUntilPassesTheDeadlineStrictly) {
  HeadlessBackend B;
  B.GetApp().WaitUntil(16.67);
  // The clock goes to the first whole millisecond past the deadline: 16.67 becomes 17, and an
  // exact 33.0 becomes 34.
  EXPECT_EQ(B.Clock().Millis(), 17u);
  B.GetApp().WaitUntil(33.0);
  EXPECT_EQ(B.Clock().Millis(), 34u);
  B.GetApp().WaitUntil(10.0);  // already past: no move
  EXPECT_EQ(B.Clock().Millis(), 34u);
}

TEST(VirtualClock, ATimerThatStopsItselfFinishesItsRunAndRunsNoMore) {
  HeadlessBackend B;
  int Self = 0, Runs = 0, Started = 0, RunsOfStarted = 0;
  std::vector<int> Seen;
  Self = B.GetTimers().Start(5, TimerThread::Background, [&] {
    ++Runs;
    B.GetTimers().Stop(Self);
    Seen.push_back(Runs);  // the callback's own state is still there after the stop
    // A timer started from inside a callback counts its period from the moment it was started.
    Started = B.GetTimers().Start(5, TimerThread::Background, [&] { ++RunsOfStarted; });
  });
  B.Clock().Sleep(20);
  EXPECT_EQ(Runs, 1);
  EXPECT_EQ(Seen, std::vector<int>{1});
  EXPECT_EQ(RunsOfStarted, 3);  // at 10, 15 and 20
  B.GetTimers().Stop(Started);
  // Once stopped, the timer runs no more, however far the clock goes.
  B.Clock().Sleep(20);
  EXPECT_EQ(RunsOfStarted, 3);
}

// Following the clock keeps exactly the last stretch of what the mixer made, in order, however
// long the run and whether the stretch is reached or not.
TEST(HeadlessAudio, FollowingTheClockKeepsTheLastStretchOfWhatWasRendered) {
  auto& B = platform::headless::InstallHeadless();
  for (const size_t Keep : {size_t(0), size_t(441), size_t(4410)}) {
    SCOPED_TRACE(Keep);
    // A fresh audio per Keep, so no capture carries over between cases.
    auto& Audio = platform::headless::InstallHeadlessAudio();
    auto Saw = std::make_shared<platform::PcmData>();
    Saw->Channels = 2;
    Saw->Rate = platform::PcmOut::OutputRate;
    // A rising ramp of 1000 stereo frames, looped, so any dropped or reordered sample shows in the
    // comparison.
    for (int I = 0; I < 2 * 1000; ++I) Saw->Samples.push_back(int16_t(I * 13 - 8000));
    Audio.Mixer().Play(Audio.Mixer().CreateVoice(Saw), true);
    std::vector<int16_t> All;
    Audio.OnRendered = [&](const int16_t* Samples, size_t Frames) {
      All.insert(All.end(), Samples, Samples + 2 * Frames);
    };
    Audio.FollowClock(Keep);
    for (const uint32_t Ms : {5u, 40u, 100u, 1000u, 3000u, 10u}) {
      B.Clock().Sleep(Ms);
      // Keep counts frames, so 2 * Keep samples are kept: with Keep 441 that is 882, or everything
      // rendered so far if less; Keep 0 keeps nothing.
      const size_t Kept = std::min(All.size(), 2 * Keep);
      EXPECT_EQ(Audio.Captured(), std::vector<int16_t>(All.end() - long(Kept), All.end())) << Ms;
    }
    // Proves the kept stretch was actually overrun, so trimming was exercised.
    EXPECT_GT(All.size(), 2 * Keep);
    // Audio is removed before the next case installs its own; the backend goes only at the end.
    platform::InstallAudio(nullptr);
  }
  platform::Install(nullptr);
}
