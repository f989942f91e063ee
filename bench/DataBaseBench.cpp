// Loading a large database against the least work that sees every byte of it: reading the same
// file and summing its bytes. The load benchmark reports RatioToReadAndSum, its fastest load
// divided by the fastest read and sum (the label names the baseline), at 1, 4 and 16 times the
// records (the argument), so that a cost growing faster than the file shows; the target is 5 at
// most at every size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "data/LD_CmnEvent.h"
#include "data/LD_DataBase.h"
#include "data/LD_Item.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"

namespace {

// Scale times 5,000 items, 5,000 skills, 1,000 actors and 1,000 common events of 100 commands
// each, written by our own writer once per run.
std::string WriteDataBaseFile(int32_t Scale) {
  {
    const std::string P =
        (std::filesystem::temp_directory_path() / ("kavren-bench-KAVREN-" + std::to_string(Scale) + ".ldb"))
            .string();
    TLcfDataBase Db;
    LcfItem->SetCount(5000 * Scale);
    for (int32_t I = 0; I < LcfItem->Count(); ++I) {
      TLcfItemItem* Item = LcfItem->Items(I);
      Item->Name = "Item " + std::to_string(I);
      Item->Description = "Restores a little of something.";
      Item->ItemType = static_cast<uint8_t>(I % 10);
      Item->Price = I * 10;
      Item->Bonuses = {I % 7, I % 5, I % 3, 1};
      Item->ActorFlags.SetCount(8);
    }
    LcfSkill->SetCount(5000 * Scale);
    for (int32_t I = 0; I < LcfSkill->Count(); ++I) {
      TLcfSkillItem* Skill = LcfSkill->Items(I);
      Skill->Name = "Skill " + std::to_string(I);
      Skill->Description = "Hits one enemy with fire.";
      Skill->Cost = I % 50;
      Skill->Sound.FileName = "Fire1";
    }
    LcfPlayer->SetCount(1000 * Scale);
    for (int32_t I = 0; I < LcfPlayer->Count(); ++I) {
      TLcfPlayerItem* Actor = LcfPlayer->Items(I);
      Actor->Name = "Actor " + std::to_string(I);
      Actor->CharSetName = "Actor1";
      for (size_t K = 0; K < Actor->Params.size(); ++K) Actor->Params[K] = static_cast<uint16_t>(K * 3 + I);
    }
    LcfCommonEvent->SetCount(1000 * Scale);
    for (int32_t I = 0; I < LcfCommonEvent->Count(); ++I) {
      TLcfCommonEventItem* Event = LcfCommonEvent->Items(I);
      Event->Name = "Event " + std::to_string(I);
      Event->Script.Clear();
      for (int32_t K = 0; K < 100; ++K) {
        TLcfEventScriptLine& Line = Event->Script.Add();
        Line.Code = K % 3 == 0 ? 10110 : 10220;
        Line.Indent = K % 4;
        if (K % 3 == 0) Line.Text = "Hello there.";
        Line.SetArgCount(4);
        for (int32_t A = 0; A < 4; ++A) Line.SetArgs(A, K * A - 2);
      }
    }
    Db.SaveToFile(P);
    return P;
  }
}

const std::string& DataBaseFile(int32_t Scale) {
  static std::map<int32_t, std::string> Paths;
  auto It = Paths.find(Scale);
  if (It == Paths.end()) It = Paths.emplace(Scale, WriteDataBaseFile(Scale)).first;
  return It->second;
}

uint64_t ReadAndSum(const std::string& Path) {
  std::ifstream File(Path, std::ios::binary | std::ios::ate);
  std::vector<uint8_t> Bytes(static_cast<size_t>(File.tellg()));
  File.seekg(0);
  File.read(reinterpret_cast<char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  return std::accumulate(Bytes.begin(), Bytes.end(), uint64_t{0});
}

// Nanoseconds for one read and sum of Path: the best of several timed batches.
double ReadAndSumNanoseconds(const std::string& Path) {
  double Best = 1e18;
  for (int Round = 0; Round < 10; ++Round) {
    const auto Start = std::chrono::steady_clock::now();
    for (int I = 0; I < 10; ++I) benchmark::DoNotOptimize(ReadAndSum(Path));
    const std::chrono::duration<double, std::nano> Took = std::chrono::steady_clock::now() - Start;
    Best = std::min(Best, Took.count() / 10);
  }
  return Best;
}

void BM_ReadAndSum(benchmark::State& State) {
  const std::string& Path = DataBaseFile(int32_t(State.range(0)));
  for (auto _ : State) benchmark::DoNotOptimize(ReadAndSum(Path));
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(std::filesystem::file_size(Path)));
}
BENCHMARK(BM_ReadAndSum)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_LoadDataBase(benchmark::State& State) {
  const std::string& Path = DataBaseFile(int32_t(State.range(0)));
  const double Plain = ReadAndSumNanoseconds(Path);
  TLcfDataBase Db;
  // The fastest load against the fastest read, so that other work on the machine weighs on
  // neither side of the ratio.
  double Best = 1e18;
  for (auto _ : State) {
    const auto Start = std::chrono::steady_clock::now();
    Db.LoadFromFile(Path);
    benchmark::ClobberMemory();
    const std::chrono::duration<double, std::nano> Took = std::chrono::steady_clock::now() - Start;
    Best = std::min(Best, Took.count());
  }
  State.counters["RatioToReadAndSum"] = Best / Plain;
  State.counters["Scale"] = double(State.range(0));
  State.SetLabel("baseline: reading the file whole and summing its bytes");
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(std::filesystem::file_size(Path)));
}
BENCHMARK(BM_LoadDataBase)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
