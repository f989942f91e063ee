// Saving and loading a game of 5,000 switches, 5,000 variables, 200 inventory entries and 8
// actors, each against moving the same bytes as one block: the save against writing the file's
// bytes through the same atomic writer, the load against reading them whole. Each reports its
// fastest run divided by the fastest block run as RatioToBlock; the target is 10 at most.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/LD_DataBase.h"
#include "data/LD_DataFile.h"
#include "data/LD_Folder.h"
#include "data/LD_Item.h"
#include "data/LD_Player.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"
#include "media/Chorale.h"
#include "platform/Audio.h"
#include "platform/headless/Headless.h"

namespace {

constexpr int Slot = 1;

struct TGame {
  std::unique_ptr<TLcfDataBase> Db;
  std::unique_ptr<TLcfgSaveData> Save;
  std::vector<uint8_t> Bytes;

  TGame() {
    platform::headless::InstallHeadless();
    platform::headless::InstallHeadlessAudio();
    const auto Folder = std::filesystem::temp_directory_path() / "kavren-bench-save";
    std::filesystem::create_directories(Folder);
    SetGameFolder(Folder.string() + "/");
    ChoraleCreate();
    Db = std::make_unique<TLcfDataBase>();
    LcfPlayer->SetCount(8);
    for (int32_t I = 0; I < LcfPlayer->Count(); ++I) LcfPlayer->Items(I)->Name = "Actor " + std::to_string(I);
    LcfItem->SetCount(200);
    Save = std::make_unique<TLcfgSaveData>();
    for (int32_t Id = 1; Id <= 5000; ++Id) {
      LcfgSystem->SetSwitch(Id, uint8_t(Id % 3 == 0));
      LcfgSystem->SetVariable(Id, Id * 37 - 90000);
    }
    for (int32_t Id = 1; Id <= 4; ++Id) LcfgPartyInfo->AddMember(Id);
    for (int32_t Id = 1; Id <= 200; ++Id) LcfgPartyInfo->AddItem(Id, Id % 99 + 1);
    Save->SaveSlot(Slot);
    Bytes = ReadWholeFile(TLcfgSaveData::SlotPath(Slot));
  }
};

TGame& Game() {
  static TGame G;
  return G;
}

// Nanoseconds for the fastest of Runs calls of F.
double Fastest(const std::function<void()>& F, int Runs) {
  double Best = 1e18;
  for (int I = 0; I < Runs; ++I) {
    const auto Start = std::chrono::steady_clock::now();
    F();
    benchmark::ClobberMemory();
    const std::chrono::duration<double, std::nano> Took = std::chrono::steady_clock::now() - Start;
    Best = std::min(Best, Took.count());
  }
  return Best;
}

void WriteBlock() { WriteDataFile(TLcfgSaveData::SlotPathForWriting(Slot + 1), Game().Bytes); }
void ReadBlock() { benchmark::DoNotOptimize(ReadWholeFile(TLcfgSaveData::SlotPath(Slot)).size()); }

void BM_WriteBlock(benchmark::State& State) {
  for (auto _ : State) WriteBlock();
  State.SetBytesProcessed(State.iterations() * int64_t(Game().Bytes.size()));
}
BENCHMARK(BM_WriteBlock)->Unit(benchmark::kMicrosecond);

void BM_SaveSlot(benchmark::State& State) {
  TGame& G = Game();
  const double Block = Fastest(WriteBlock, 30);
  double Best = 1e18;
  for (auto _ : State) Best = std::min(Best, Fastest([&] { G.Save->SaveSlot(Slot); }, 1));
  State.counters["RatioToBlock"] = Best / Block;
  State.SetBytesProcessed(State.iterations() * int64_t(G.Bytes.size()));
}
BENCHMARK(BM_SaveSlot)->Unit(benchmark::kMicrosecond);

void BM_ReadBlock(benchmark::State& State) {
  for (auto _ : State) ReadBlock();
  State.SetBytesProcessed(State.iterations() * int64_t(Game().Bytes.size()));
}
BENCHMARK(BM_ReadBlock)->Unit(benchmark::kMicrosecond);

void BM_LoadSlot(benchmark::State& State) {
  TGame& G = Game();
  const double Block = Fastest(ReadBlock, 100);
  double Best = 1e18;
  for (auto _ : State) Best = std::min(Best, Fastest([&] { G.Save->LoadSlot(Slot); }, 1));
  State.counters["RatioToBlock"] = Best / Block;
  State.SetBytesProcessed(State.iterations() * int64_t(G.Bytes.size()));
}
BENCHMARK(BM_LoadSlot)->Unit(benchmark::kMicrosecond);

}  // namespace
