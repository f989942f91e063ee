// Saving and loading a game of 5,000 switches, 5,000 variables, 200 inventory entries and 8, 32
// or 128 actors (the argument), with the hero on a map. The least work that gives the same
// result is moving the file's bytes as one block: the save is timed against writing them through
// the same atomic writer, the load against reading them whole. Each reports its fastest run
// divided by the fastest block run as RatioToBlock (the label names the baseline); the target is
// 10 at most, the same for every number of actors.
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
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_Player.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"
#include "media/Chorale.h"
#include "platform/Audio.h"
#include "platform/headless/Headless.h"

namespace {

constexpr int Slot = 1;

struct TGame {
  int32_t Actors;
  std::unique_ptr<TLcfDataBase> Db;
  TLcfMapTree Tree;
  TLcfMap Unit{0};
  std::unique_ptr<TLcfgSaveData> Save;
  std::vector<uint8_t> Bytes;

  explicit TGame(int32_t ActorCount) : Actors(ActorCount) {
    platform::headless::InstallHeadless();
    platform::headless::InstallHeadlessAudio();
    const auto Folder = std::filesystem::temp_directory_path() / "kavren-bench-save";
    std::filesystem::create_directories(Folder);
    SetGameFolder(Folder.string() + "/");
    ChoraleCreate();
    Db = std::make_unique<TLcfDataBase>();
    LcfPlayer->SetCount(Actors);
    for (int32_t I = 0; I < LcfPlayer->Count(); ++I) LcfPlayer->Items(I)->Name = "Actor " + std::to_string(I);
    LcfItem->SetCount(200);
    // The hero's map: a loaded save must stand on one.
    Tree.FindOrCreate(HeroMap);
    LcfMapTree = &Tree;
    TLcfMap(HeroMap).SaveToFile((Folder / MapUnitFileName(HeroMap)).string());
    LcfMap = &Unit;
    Save = std::make_unique<TLcfgSaveData>();
    LcfgParty->MapId = HeroMap;
    LcfgMap->SetupMap(false);
    for (int32_t Id = 1; Id <= 5000; ++Id) {
      LcfgSystem->SetSwitch(Id, uint8_t(Id % 3 == 0));
      LcfgSystem->SetVariable(Id, Id * 37 - 90000);
    }
    for (int32_t Id = 1; Id <= 4; ++Id) LcfgPartyInfo->AddMember(Id);
    for (int32_t Id = 1; Id <= 200; ++Id) LcfgPartyInfo->AddItem(Id, Id % 99 + 1);
    Save->SaveSlot(Slot);
    Bytes = ReadWholeFile(TLcfgSaveData::SlotPath(Slot));
  }
  ~TGame() {
    Save.reset();
    Db.reset();
    LcfMap = nullptr;
    LcfMapTree = nullptr;
    ChoraleRelease();
  }
  TGame(const TGame&) = delete;
  TGame& operator=(const TGame&) = delete;

  static constexpr int32_t HeroMap = 1;
};

// One game at a time: the game objects are globals. The last one is left to the end of the
// program, whose audio goes before static objects would.
TGame& Game(int32_t Actors) {
  static TGame* G = nullptr;
  if (!G || G->Actors != Actors) {
    delete G;
    G = new TGame(Actors);
  }
  return *G;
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

void WriteBlock(const TGame& G) { WriteDataFile(TLcfgSaveData::SlotPathForWriting(Slot + 1), G.Bytes); }
void ReadBlock() { benchmark::DoNotOptimize(ReadWholeFile(TLcfgSaveData::SlotPath(Slot)).size()); }

void Report(benchmark::State& State, const TGame& G, double Best, double Block, const char* Baseline) {
  State.counters["RatioToBlock"] = Best / Block;
  State.counters["Actors"] = G.Actors;
  State.counters["FileBytes"] = double(G.Bytes.size());
  State.SetLabel(Baseline);
  State.SetBytesProcessed(State.iterations() * int64_t(G.Bytes.size()));
}

void BM_SaveSlot(benchmark::State& State) {
  TGame& G = Game(int32_t(State.range(0)));
  const double Block = Fastest([&] { WriteBlock(G); }, 30);
  double Best = 1e18;
  for (auto _ : State) Best = std::min(Best, Fastest([&] { G.Save->SaveSlot(Slot); }, 1));
  Report(State, G, Best, Block, "baseline: writing the save's bytes through the atomic writer");
}
BENCHMARK(BM_SaveSlot)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

void BM_LoadSlot(benchmark::State& State) {
  TGame& G = Game(int32_t(State.range(0)));
  const double Block = Fastest(ReadBlock, 100);
  double Best = 1e18;
  for (auto _ : State) Best = std::min(Best, Fastest([&] { G.Save->LoadSlot(Slot); }, 1));
  Report(State, G, Best, Block, "baseline: reading the save's bytes whole");
}
BENCHMARK(BM_LoadSlot)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace
