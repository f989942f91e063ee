// The actor share of a save-slot load, piece by piece: the reset of the whole list, one actor's
// Clear and the read of one saved actor record (which clears it first).
#include <benchmark/benchmark.h>

#include <memory>

#include "data/LD_DataBase.h"
#include "data/LD_Item.h"
#include "data/LD_Player.h"
#include "game/LGD_Player.h"
#include "game/SaveData.h"
#include "media/Chorale.h"
#include "platform/Audio.h"
#include "platform/headless/Headless.h"

namespace {

// Built once in headless mode. It holds a database of 128 named actors and 200 items, the save
// data, and Record, which holds actor 1's saved bytes for the read benchmark to load back.
struct TActors {
  std::unique_ptr<TLcfDataBase> Db;
  std::unique_ptr<TLcfgSaveData> Save;
  TByteWriter Record;

  TActors() {
    platform::headless::InstallHeadless();
    platform::headless::InstallHeadlessAudio();
    ChoraleCreate();
    Db = std::make_unique<TLcfDataBase>();
    LcfPlayer->SetCount(128);
    for (int32_t I = 0; I < LcfPlayer->Count(); ++I) LcfPlayer->Items(I)->Name = "Actor " + std::to_string(I);
    LcfItem->SetCount(200);
    Save = std::make_unique<TLcfgSaveData>();
    LcfgPlayer->GetById(1)->SaveToStream(Record);
  }
};

TActors& Actors() {
  // Created on first use and never freed, so the database and save data outlive every benchmark
  // that shares them.
  static TActors* A = new TActors;
  return *A;
}

void BM_ActorClear(benchmark::State& State) {
  Actors();
  TLcfgPlayerItem& R = *LcfgPlayer->GetById(1);
  for (auto _ : State) {
    R.Clear();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ActorClear);

void BM_ActorRead(benchmark::State& State) {
  TActors& A = Actors();
  TLcfgPlayerItem& R = *LcfgPlayer->GetById(1);
  for (auto _ : State) {
    // A fresh reader each iteration, so every load starts at the record's first byte.
    TByteReader Reader(A.Record.Bytes());
    R.LoadFromStream(Reader);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ActorRead);

void BM_ActorListReset(benchmark::State& State) {
  Actors();
  for (auto _ : State) {
    LcfgPlayer->ResetAll();
    benchmark::ClobberMemory();
  }
  // Counts each reset as 128 items, the actor count set in TActors.
  State.SetItemsProcessed(State.iterations() * 128);
}
BENCHMARK(BM_ActorListReset);

void BM_ActorListLoad(benchmark::State& State) {
  Actors();
  TByteWriter W;
  // The whole list is written once, outside the timed loop, so each iteration times only the load.
  LcfgPlayer->SaveToStream(W);
  for (auto _ : State) {
    TByteReader Reader(W.Bytes());
    LcfgPlayer->LoadFromStream(Reader);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * 128);
}
BENCHMARK(BM_ActorListLoad);

}  // namespace
