// fuzz-save-seeds GAME DIR: writes into DIR, for each map of the game in the folder GAME, a save
// of a new game whose hero stands on that map: seeds for fuzz_save that hold the actors, the
// party, the map's events and the common events of a real game.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "data/LD_DataFile.h"
#include "data/LD_Folder.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "fuzz/FuzzGame.h"
#include "game/LGD_Party.h"
#include "game/SaveData.h"

int main(int Argc, char** Argv) {
  if (Argc != 3) {
    std::fprintf(stderr, "usage: fuzz-save-seeds GAME DIR\n");
    return 2;
  }
  try {
    OpenFuzzGame(Argv[1]);
    const std::filesystem::path Out = Argv[2];
    std::filesystem::create_directories(Out);
    std::filesystem::path Game = std::filesystem::path(Argv[1]).lexically_normal();
    if (!Game.has_filename()) Game = Game.parent_path();
    const std::string Name = Game.filename().string();
    TLcfgSaveData Save;
    const TLcfMapStartPosition& Start = LcfMapTree->StartPositions;
    for (int32_t I = 0; I < LcfMapTree->Count(); ++I) {
      const int32_t Id = LcfMapTree->Items(I)->Id();
      if (!std::filesystem::exists(GameFolder + MapUnitFileName(Id))) continue;
      Save.ResetAll();
      const bool StartMap = Id == Start.PartyMap;
      LcfgParty->SetPosition(Id, StartMap ? Start.PartyX : 0, StartMap ? Start.PartyY : 0);
      // At a fixed time, so that the same game gives the same seeds.
      LcfgSaveHeader->Fill(45000.5, PartyHeaderMembers());
      TByteWriter W;
      Save.WriteStream(W);
      WriteDataFile(
          (Out / (Name + "-" + std::filesystem::path(MapUnitFileName(Id)).stem().string() + ".lsd")).string(),
          W.Bytes());
    }
  } catch (const std::exception& E) {
    std::fprintf(stderr, "fuzz-save-seeds: %s\n", E.what());
    return 1;
  }
  return 0;
}
