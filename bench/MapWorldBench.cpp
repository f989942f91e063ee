// One map frame of a busy map: 100 events walking random routes on a 100 x 100 looping map of
// autotiles under a looping, self-scrolling panorama, with the hero walking too. A frame is the
// characters' updates in the map's order and the panorama's scrolling, then the view drawn as the
// map scene draws it (panorama cells, lower and upper tiles, every character on screen). Printed
// as a share of a 16.67 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/LD_ChipSet.h"
#include "data/LD_DataBase.h"
#include "data/LD_DataFile.h"
#include "data/LD_Event.h"
#include "data/LD_Folder.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/Random.h"
#include "game/LGD_Map.h"
#include "game/LGD_Panorama.h"
#include "game/LGD_Party.h"
#include "game/SaveData.h"
#include "media/AuroraBitmap.h"
#include "media/AuroraBoard.h"
#include "media/AuroraPng.h"
#include "platform/headless/Headless.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t Side = 100;
constexpr int32_t EventCount = 100;
constexpr double FrameNs = 1e9 / 60;

void WriteImage(const fs::path& Path, int Width, int Height, uint32_t Seed, bool Holes) {
  TAuroraBitmap Bitmap;
  Bitmap.Reset(8, Width, Height);
  for (int I = 0; I < 256; ++I)
    Bitmap.Palette()[size_t(I)] = {uint8_t(I), uint8_t(I * 5), uint8_t(255 - I), 0};
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) {
      Seed = Seed * 1103515245 + 12345;
      const uint8_t V = uint8_t(Seed >> 24);
      Bitmap.ScanLine(Y)[X] = Holes && V < 40 ? 0 : uint8_t(V | 1);
    }
  fs::create_directories(Path.parent_path());
  const std::vector<uint8_t> Png = WritePng(Bitmap);
  WriteDataFile(Path.string(), Png);
}

// The game folder: a tile sheet, a character sheet, a panorama and the map.
struct TBusyMap {
  fs::path Folder = fs::temp_directory_path() / ("kavren-map-bench-" + std::to_string(::getpid()));
  std::unique_ptr<TLcfDataBase> DataBase;
  TLcfMapTree Tree;
  TLcfMap Unit;
  std::unique_ptr<TLcfgSaveData> Save;
  TAuroraBoard Board;

  TBusyMap() {
    platform::headless::InstallHeadless();
    SetGameFolder(Folder.string() + "/");
    WriteImage(Folder / "ChipSet" / "Tiles.png", 480, 256, 7, true);
    WriteImage(Folder / "CharSet" / "Walkers.png", 288, 256, 11, true);
    WriteImage(Folder / "Panorama" / "Sky.png", 320, 240, 13, false);
    DataBase = std::make_unique<TLcfDataBase>();
    LcfChipSet->ItemById(1)->ChipSetFile = "Tiles";
    LcfMapTree = &Tree;
    LcfMap = &Unit;
    Tree.FindOrCreate(1);

    TLcfMap Map;
    Map.ChipSetId = 1;
    Map.Width = Map.Height = Side;
    Map.SetLooping(3);
    Map.PanoramaShown = true;
    Map.PanoramaFile = "Sky";
    Map.PanoramaLoopH = Map.PanoramaLoopV = true;
    Map.PanoramaScrollH = true;
    Map.PanoramaSpeedH = 2;
    Map.LowerLayer.Resize(Side, Side);
    Map.UpperLayer.Resize(Side, Side);
    Randomize(5);
    for (int32_t Y = 0; Y < Side; ++Y)
      for (int32_t X = 0; X < Side; ++X) {
        // Autotiles in patches, water here and there, and plain tiles.
        const int32_t Kind = Random(10);
        const int32_t Tile = Kind < 6   ? 4000 + 50 * (Kind % 3) + Random(47)
                             : Kind < 8 ? 1000 + Random(47)
                                        : 5000 + Random(144);
        Map.LowerLayer.SetTile(X, Y, Tile);
        Map.UpperLayer.SetTile(X, Y, Random(20) == 0 ? 10001 + Random(143) : 10000);
      }
    for (int32_t I = 0; I < EventCount; ++I) {
      TLcfEventItem& E = *Map.Events.Add();
      E.X = Random(Side);
      E.Y = Random(Side);
      TLcfEventPageItem& P = *E.Pages.FindOrCreate(1);
      P.CharSetName = "Walkers";
      P.CharSetIndex = I % 8;
      P.MoveType = 6;  // its own route: a random step, over and over
      P.MoveFrequency = 8;
      P.MoveSpeed = 4;
      P.Layer = 1;
      TLcfMoveRouteItem Step;
      Step.Code = 8;
      P.MoveRoute.AddItem(Step);
      P.MoveRoute.Repeat = true;
      P.MoveRoute.Skip = true;
    }
    Map.SetId(1);
    Map.SaveToFile(GameFolder + MapUnitFileName(1));

    Save = std::make_unique<TLcfgSaveData>();
    LcfgParty->SetPosition(1, Side / 2, Side / 2);
    TLcfMoveRoute Wander;
    TLcfMoveRouteItem Step;
    Step.Code = 8;
    Wander.AddItem(Step);
    LcfgParty->SetForcedRoute(Wander, true, true, 8);
    Board.SetSize(320, 240);
  }
  ~TBusyMap() {
    Save.reset();
    LcfMap = nullptr;
    LcfMapTree = nullptr;
    DataBase.reset();
    SetGameFolder("");
    std::error_code Ec;
    fs::remove_all(Folder, Ec);
  }

  void Update() {
    LcfgMap->ClearUpdatedFlags();
    LcfgMap->UpdateCharacters();
    LcfgPanorama->UpdateAutoScroll();
  }

  // The view as the map scene draws it: 22 x 17 tiles from one left of and above the view.
  int Drawn = 0;
  void Draw(int Counter) {
    TLcfChipSetGraphic& Tiles = LcfgMap->ChipSetGraphic();
    const int32_t OX = LcfgMap->ScrollX() / 256, OY = LcfgMap->ScrollY() / 256;
    const int32_t PX = LcfgMap->ScrollX() % 256 / 16, PY = LcfgMap->ScrollY() % 256 / 16;
    for (int32_t Y = -1; Y < 16; ++Y)
      for (int32_t X = -1; X < 21; ++X) {
        const int32_t SX = X * 16 - PX, SY = Y * 16 - PY;
        const int32_t Lower = LcfgMap->LowerTileAt(LcfgMap->WrapX(OX + X), LcfgMap->WrapY(OY + Y));
        if (!Tiles.IsTileOpaque(Lower)) LcfgPanorama->DrawCell(Board, SX, SY, 0, 0);
        Tiles.DrawTile(Board, SX, Counter, Lower, 16, SY);
        Tiles.DrawTile(Board, SX, Counter,
                       LcfgMap->UpperTileAt(LcfgMap->WrapX(OX + X), LcfgMap->WrapY(OY + Y)), 16, SY);
      }
    const int32_t N = LcfgMap->CharacterCount();
    for (int32_t I = 0; I < N; ++I) {
      TLcfgCharacter* C = LcfgMap->CharacterAt(I);
      if (C->IsOnScreen()) {
        C->Draw(Board);
        ++Drawn;
      }
    }
  }
};

void BM_MapFrame(benchmark::State& State) {
  TBusyMap Map;
  for (int I = 0; I < 120; ++I) Map.Update();  // everyone under way
  int Counter = 0;
  double Ns = 0;
  for (auto _ : State) {
    const auto Start = std::chrono::steady_clock::now();
    Map.Update();
    Map.Draw(Counter++);
    Ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - Start).count();
    benchmark::DoNotOptimize(Map.Board.Bits());
    benchmark::ClobberMemory();
  }
  State.counters["share_of_frame_pct"] = Ns / double(State.iterations()) / FrameNs * 100;
  // What the frames held: characters drawn per frame, and how many events were under way at the end.
  State.counters["drawn_per_frame"] = double(Map.Drawn) / double(State.iterations());
  int Moving = 0;
  for (int32_t I = 0; I < LcfgMap->Events.Count(); ++I) Moving += LcfgMap->Events.Items(I)->MoveLeft > 0;
  State.counters["events_walking"] = Moving;
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
