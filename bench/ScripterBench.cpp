// The event interpreter's throughput: a parallel common event that loops through variable
// operations and branches without a wait (10,000 commands a frame, the cap), printed as
// commands per second; and 100 parallel pages of 20 commands each turning once a frame,
// printed as a share of a 16.67 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "data/LD_CmnEvent.h"
#include "data/LD_DataBase.h"
#include "data/LD_EventCommand.h"
#include "game/LGD_CommonEvent.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "platform/headless/Headless.h"

namespace {

constexpr double FrameNs = 1e9 / 60;

TLcfEventScriptLine& Add(TLcfEventScriptList& L, int32_t Code, int32_t Indent, std::vector<int32_t> Args) {
  TLcfEventScriptLine& Line = L.Add();
  Line.Code = Code;
  Line.Indent = Indent;
  Line.SetArgCount(int32_t(Args.size()));
  for (size_t I = 0; I < Args.size(); ++I) Line.SetArgs(int32_t(I), Args[I]);
  return Line;
}

// Variable 1 counts up and wraps at 10,000; variable 2 adds what the branch chose.
TLcfEventScriptList CountingLoop() {
  TLcfEventScriptList L;
  Add(L, CmdLoopStart, 0, {});
  Add(L, CmdChangeVariables, 1, {0, 1, 1, 1, 0, 1});
  Add(L, CmdConditionalBranch, 1, {1, 1, 0, 10000, 1});
  Add(L, CmdChangeVariables, 2, {0, 1, 1, 0, 0, 0});
  Add(L, CmdElseCase, 1, {});
  Add(L, CmdChangeVariables, 2, {0, 2, 2, 1, 1, 1});
  Add(L, CmdBranchEnd, 1, {});
  Add(L, CmdLoopEnd, 0, {});
  Add(L, CmdEndOfList, 0, {});
  return L;
}

// Twenty commands of the usual kinds, with no wait: one turn a frame.
TLcfEventScriptList ParallelPage(int32_t Variable) {
  TLcfEventScriptList L;
  for (int I = 0; I < 4; ++I) {
    Add(L, CmdChangeVariables, 0, {0, Variable, Variable, 1, 0, 1});
    Add(L, CmdConditionalBranch, 0, {1, Variable, 0, 500, 3});
    Add(L, CmdChangeVariables, 1, {0, Variable, Variable, 0, 0, 0});
    Add(L, CmdBranchEnd, 0, {});
    Add(L, CmdChangeSwitches, 0, {0, Variable, 0, 2});
  }
  Add(L, CmdEndOfList, 0, {});
  return L;
}

struct TState {
  TState() {
    platform::headless::InstallHeadless();
    Db = std::make_unique<TLcfDataBase>();
    System = std::make_unique<TLcfgSystem>();
    LcfgSystem = System.get();
  }
  ~TState() { LcfgSystem = nullptr; }
  std::unique_ptr<TLcfDataBase> Db;
  std::unique_ptr<TLcfgSystem> System;
};

void BM_ParallelCommonEventLoop(benchmark::State& State) {
  TState Game;
  TLcfCommonEventItem& Source = *LcfCommonEvent->Add();
  Source.Trigger = TLcfgCommonEventItem::Parallel;
  Source.Script = CountingLoop();
  TLcfgCommonEvent Common;
  Common.Reset();
  for (auto _ : State) Common.Update();
  State.SetItemsProcessed(int64_t(State.iterations()) * TLcfgBaseScripter::MaxCommandsPerFrame);
  State.counters["commands_per_s"] = benchmark::Counter(
      double(State.iterations()) * TLcfgBaseScripter::MaxCommandsPerFrame, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParallelCommonEventLoop)->Unit(benchmark::kMicrosecond);

void BM_HundredParallelPages(benchmark::State& State) {
  TState Game;
  std::vector<std::unique_ptr<TLcfgRegularScripter>> Pages;
  std::vector<TLcfEventScriptList> Lists;
  for (int32_t I = 0; I < 100; ++I) Lists.push_back(ParallelPage(I + 1));
  for (int32_t I = 0; I < 100; ++I) {
    Pages.push_back(std::make_unique<TLcfgRegularScripter>());
    Pages.back()->PushScript(0, Lists[size_t(I)]);
  }
  const auto Start = std::chrono::steady_clock::now();
  for (auto _ : State)
    for (auto& P : Pages) P->Update();
  const double Ns =
      double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - Start)
                 .count()) /
      double(State.iterations());
  State.counters["share_of_frame_pct"] = Ns / FrameNs * 100;
}
BENCHMARK(BM_HundredParallelPages)->Unit(benchmark::kMicrosecond);

}  // namespace
