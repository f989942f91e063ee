#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/Headless.h"

using platform::TimerThread;
using platform::headless::HeadlessBackend;

TEST(VirtualClock, StandsStillUntilAskedAndRunsTimersInDueOrder) {
  HeadlessBackend B;
  auto& Clock = B.Clock();
  std::vector<std::pair<char, uint32_t>> Runs;
  B.GetTimers().Start(10, TimerThread::Background, [&] { Runs.push_back({'a', Clock.Millis()}); });
  B.GetTimers().Start(25, TimerThread::Main, [&] { Runs.push_back({'b', Clock.Millis()}); });
  EXPECT_EQ(Clock.Millis(), 0u);
  Clock.Sleep(30);
  EXPECT_EQ(Clock.Millis(), 30u);
  const std::vector<std::pair<char, uint32_t>> Want = {{'a', 10}, {'a', 20}, {'b', 25}, {'a', 30}};
  EXPECT_EQ(Runs, Want);
}

TEST(VirtualClock, TimerStoppedByAnotherCallbackDoesNotRun) {
  HeadlessBackend B;
  int Second = 0, RunsOfSecond = 0;
  B.GetTimers().Start(5, TimerThread::Background, [&] { B.GetTimers().Stop(Second); });
  Second = B.GetTimers().Start(5, TimerThread::Background, [&] { ++RunsOfSecond; });
  B.Clock().Sleep(20);
  EXPECT_EQ(RunsOfSecond, 0);
}

TEST(HeadlessApp, WaitUntilPassesTheDeadlineStrictly) {
  HeadlessBackend B;
  B.GetApp().WaitUntil(16.67);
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
    Started = B.GetTimers().Start(5, TimerThread::Background, [&] { ++RunsOfStarted; });
  });
  B.Clock().Sleep(20);
  EXPECT_EQ(Runs, 1);
  EXPECT_EQ(Seen, std::vector<int>{1});
  EXPECT_EQ(RunsOfStarted, 3);  // at 10, 15 and 20
  B.GetTimers().Stop(Started);
  B.Clock().Sleep(20);
  EXPECT_EQ(RunsOfStarted, 3);
}
