// A small map world for the map tests: a fresh database whose tile set passability and terrains
// each test paints, a map tree, one map unit written into a game folder of its own and set up by
// the map state, the system state, one actor in the party, the hero and the three vehicles, and
// the headless keyboard read through the input object.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "data/LD_ChipSet.h"
#include "data/LD_DataBase.h"
#include "data/LD_Event.h"
#include "data/LD_Folder.h"
#include "data/LD_Ground.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Player.h"
#include "game/LGD_Host.h"
#include "game/LGD_Map.h"
#include "game/LGD_Panorama.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_Ship.h"
#include "game/LGD_System.h"
#include "media/MultiInput.h"
#include "platform/headless/Headless.h"
#include "tests/testkit/TestHost.h"
#include "tests/testkit/TestKit.h"

namespace worldkit {

// Lower tiles used by the tests: plain tiles 5000 + n, with the flags the test gives their blocks.
constexpr int32_t Floor = 5000, Wall = 5001, Water = 5002, Damaging = 5003, Healing = 5004;
constexpr int32_t OpenUpper = 10000, CounterUpper = 10001, RoofUpper = 10002, ClosedUpper = 10003;

struct TWorld {
  testkit::TempDir Dir;
  platform::headless::HeadlessBackend& B = platform::headless::InstallHeadless();
  std::unique_ptr<TLcfDataBase> Db = std::make_unique<TLcfDataBase>();
  TLcfChipSet& ChipSets = *LcfChipSet;
  TLcfGround& Grounds = *LcfGround;
  TLcfMonGroup& Troops = *LcfMonGroup;
  TLcfMapTree Tree;
  std::unique_ptr<TLcfgSystem> System;
  std::unique_ptr<TLcfgPlayer> Actors;
  std::unique_ptr<TLcfgPartyInfo> Party;
  TLcfMap Unit;    // the current map unit, as the game holds it
  TLcfMap Source;  // what the test paints and writes into the game folder
  std::unique_ptr<TMultiInput> Input;
  std::unique_ptr<TLcfgScreen> Screen;
  std::unique_ptr<TLcfgMap> Map;
  std::unique_ptr<TLcfgPanorama> Panorama;
  std::unique_ptr<TLcfgParty> Hero;
  std::unique_ptr<TLcfgShip> Boat, Ship, Airship;
  std::deque<int> Draws;  // scripted random numbers; empty: 0
  // The world's answer: the scripted random numbers.
  testkit::TInstalledHost Host;

  TWorld(int32_t Width = 20, int32_t Height = 15, uint8_t Looping = 0) {
    SetGameFolder(Dir.Path().string() + "/");
    LcfMapTree = &Tree;
    LcfMap = &Unit;
    TLcfChipSetItem& C = *ChipSets.FindOrCreate(1);
    C.LowerFlags.fill(0x0F);
    C.UpperFlags.fill(0x1F);
    C.Terrain.fill(1);
    C.LowerFlags[size_t(LowerChipBlock(Wall))] = 0;
    C.UpperFlags[size_t(UpperChipBlock(CounterUpper))] = 0x1F | 0x40;
    C.UpperFlags[size_t(UpperChipBlock(RoofUpper))] = 0x0F;  // not above: decides alone
    C.UpperFlags[size_t(UpperChipBlock(ClosedUpper))] = 0x00;
    C.Terrain[size_t(LowerChipBlock(Water))] = 2;
    C.Terrain[size_t(LowerChipBlock(Damaging))] = 3;
    C.Terrain[size_t(LowerChipBlock(Healing))] = 4;
    Grounds.FindOrCreate(1);
    TLcfGroundItem& Sea = *Grounds.FindOrCreate(2);
    Sea.BoatPassage = Sea.ShipPassage = true;
    Sea.AirshipLanding = false;
    Grounds.FindOrCreate(3)->Damage = 7;
    Grounds.FindOrCreate(4)->Damage = -50;
    TLcfMapTreeItem& Entry = *Tree.FindOrCreate(1);
    Entry.EncounterRate = 0;
    Source.Clear();
    Source.ChipSetId = 1;
    Source.Width = Width;
    Source.Height = Height;
    Source.SetLooping(Looping);
    Source.LowerLayer.Resize(Width, Height);
    Source.UpperLayer.Resize(Width, Height);
    for (int32_t Y = 0; Y < Height; ++Y)
      for (int32_t X = 0; X < Width; ++X) {
        Source.LowerLayer.SetTile(X, Y, Floor);
        Source.UpperLayer.SetTile(X, Y, OpenUpper);
      }
    Input = std::make_unique<TMultiInput>();
    MultiInput = Input.get();
    Answer(Host);
    System = std::make_unique<TLcfgSystem>();
    LcfgSystem = System.get();
    TLcfPlayerItem& Actor = *LcfPlayer->Find(1);
    for (int L = 0; L < 99; ++L) Actor.Params[size_t(L)] = 100;  // 100 hit points at every level
    Actors = std::make_unique<TLcfgPlayer>();
    LcfgPlayer = Actors.get();
    Party = std::make_unique<TLcfgPartyInfo>();
    LcfgPartyInfo = Party.get();
    Party->Clear();
    Party->AddMember(1);
    Screen = MakeRecord<TLcfgScreen>();
    LcfgScreen = Screen.get();
    Map = std::make_unique<TLcfgMap>();
    LcfgMap = Map.get();
    Panorama = MakeRecord<TLcfgPanorama>();
    LcfgPanorama = Panorama.get();
    Hero = std::make_unique<TLcfgParty>();
    LcfgParty = Hero.get();
    Boat = std::make_unique<TLcfgShip>(TLcfgShip::Boat);
    Ship = std::make_unique<TLcfgShip>(TLcfgShip::Ship);
    Airship = std::make_unique<TLcfgShip>(TLcfgShip::Airship);
    LcfgBoat = Boat.get();
    LcfgShip = Ship.get();
    LcfgAirship = Airship.get();
  }
  ~TWorld() {
    LcfgBoat = LcfgShip = LcfgAirship = nullptr;
    LcfgParty = nullptr;
    LcfgPanorama = nullptr;
    LcfgMap = nullptr;
    LcfgScreen = nullptr;
    LcfMap = nullptr;
    LcfgPartyInfo = nullptr;
    LcfgPlayer = nullptr;
    LcfgSystem = nullptr;
    LcfMapTree = nullptr;
    SetGameFolder("");
    MultiInput = nullptr;
    Input.reset();
    Airship.reset();
    Ship.reset();
    Boat.reset();
    Hero.reset();
    Map.reset();
    Party.reset();
    Actors.reset();
    System.reset();
    Db.reset();
    platform::Install(nullptr);
  }
  // Gives Other the world's answers, for a test that installs a host of its own.
  void Answer(testkit::TTestHost& Other) {
    Other.Random = [this](int N) {
      if (Draws.empty()) return 0;
      const int V = Draws.front();
      Draws.pop_front();
      return N > 0 ? V % N : 0;
    };
  }
  TLcfChipSetItem& ChipSet() { return *ChipSets.Find(1); }
  void Lower(int32_t X, int32_t Y, int32_t Tile) { Source.LowerLayer.SetTile(X, Y, Tile); }
  void Upper(int32_t X, int32_t Y, int32_t Tile) { Source.UpperLayer.SetTile(X, Y, Tile); }

  // An event with one page: by default a sheet character on the hero's layer, started by the
  // decision key, with a command list of one command besides its end.
  TLcfEventPageItem& AddEvent(int32_t X, int32_t Y, uint8_t Trigger = 0, uint8_t Layer = 1) {
    TLcfEventItem& E = *Source.Events.Add();
    E.X = X;
    E.Y = Y;
    TLcfEventPageItem& P = *E.Pages.FindOrCreate(1);
    P.CharSetName = "";
    P.CharSetIndex = 0;
    P.Trigger = Trigger;
    P.Layer = Layer;
    P.MoveFrequency = 3;
    P.MoveSpeed = 3;
    TLcfEventScriptLine& Line = P.Script.Add();
    Line.Code = 10110;
    Line.Text = "Hi";
    return P;
  }

  // Writes the map unit and puts the hero on it at (X, Y).
  void Enter(int32_t X, int32_t Y) {
    Source.SaveToFile(GameFolder + MapUnitFileName(1));
    Hero->SetPosition(1, X, Y);
  }

  // One frame as the map scene runs it: keys are polled, then every character is updated.
  void Frame() {
    B.Clock().Sleep(17);
    Input->Update();
    Map->ClearUpdatedFlags();
    Map->UpdateCharacters();
  }
  void Key(int Vk, bool Down) { B.Keys().Set(Vk, Down); }
  // Frames until the hero stands (at most Limit).
  void WalkOut(int Limit = 64) {
    for (int I = 0; I < Limit && (I == 0 || Hero->MoveLeft > 0); ++I) Frame();
  }
};

// The main interpreter over a world, with the test's own host standing in for the scene.
template <class THost>
class TScripterWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LcfgScripter = &S;
    W.Answer(Host);
    SetLcfgHost(&Host);
  }
  void TearDown() override {
    SetLcfgHost(nullptr);
    LcfgScripter = nullptr;
  }
  // Runs List on the main interpreter until it ends, at most 1000 frames.
  void Run(const TLcfEventScriptList& List) {
    S.PushFrame(0, List);
    for (int I = 0; I < 1000 && S.IsRunning(); ++I) S.UpdateMain();
  }
  int32_t Var(int32_t Id) { return W.System->GetVariable(Id); }

  TWorld W;
  TLcfgScripter S;
  THost Host;
};

}  // namespace worldkit
