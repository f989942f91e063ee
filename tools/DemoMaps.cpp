// The demo game's map tree "KAVREN.lmt" and its two map units: the village "Map0001.lmu", where
// the party starts, and the field "Map0002.lmu", larger than the screen, with a lake and random
// encounters. Tiles are painted with the "World" tile set's named tiles; water and autotiles are
// then fitted to their neighbours by the layer's own fitting.
#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "data/Edition.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "tools/DemoBattle.h"
#include "tools/DemoData.h"
#include "tools/DemoGame.h"
#include "tools/DemoImages.h"
#include "tools/DemoMedia.h"
#include "tools/DemoPrimeBattle.h"
#include "tools/DemoPrimeMenu.h"
#include "tools/DemoPrimeWorld.h"
#include "tools/DemoScript.h"

namespace demo {

namespace {

constexpr int32_t Autotile(TAutotileBlock B) { return 4000 + 50 * B; }
constexpr int32_t Plain(TLowerTile T) { return 5000 + T; }
constexpr int32_t Upper(int32_t U) { return UpperChipId(U); }
constexpr int32_t ShallowWater = 0;    // block 0: shores of sand
constexpr int32_t GrassyWater = 1000;  // block 1: shores of grass
constexpr int32_t DeepWater = 2000;
constexpr int32_t Whirlpool = 3000;
constexpr int32_t WindyFlowers = 3100;

// Page settings beyond the defaults (started by the decision key, standing, below the hero).
constexpr uint8_t ByHeroTouch = 1;
constexpr uint8_t BelowHero = 0, WithHero = 1;
constexpr uint8_t Wandering = 1;
constexpr uint8_t Fixed = 4;  // neither turns nor steps: an object shows one stage

// Every water and autotile cell takes the variant that shows which neighbours are of another
// kind. Animated tiles have no variants and stay as painted.
void FitLowerLayer(TLcfMap& Map) {
  TLcfMapLayer& L = Map.LowerLayer;
  for (int32_t Y = 0; Y < L.Height; ++Y)
    for (int32_t X = 0; X < L.Width; ++X) {
      const int32_t Id = L.GetTile(X, Y);
      const int32_t Block = LowerChipBlock(Id);
      if (Block < 3 || (Block >= 6 && Block < 18)) L.FitTile(X, Y, true, 0xFF, Id);
    }
}

void NewMap(TLcfMap& Map, int32_t Width, int32_t Height, int32_t Fill) {
  Map.Clear();
  Map.ChipSetId = 1;
  Map.Width = Width;
  Map.Height = Height;
  Map.LowerLayer.Resize(Width, Height);
  Map.UpperLayer.Resize(Width, Height);
  for (int32_t Y = 0; Y < Height; ++Y)
    for (int32_t X = 0; X < Width; ++X) Map.LowerLayer.SetTile(X, Y, Fill);
}

// Rows of one character a cell, by a legend of tile ids; cells of other characters are left.
struct TLegend {
  char Key;
  int32_t Id;
};
void PaintRows(TLcfMapLayer& Layer, std::initializer_list<const char*> Rows,
               std::initializer_list<TLegend> Legend) {
  int32_t Y = 0;
  for (const char* Row : Rows) {
    for (int32_t X = 0; Row[X]; ++X)
      for (const TLegend& L : Legend)
        if (Row[X] == L.Key) Layer.SetTile(X, Y, L.Id);
    ++Y;
  }
}

// A cell of the ellipse with centre (CX, CY) and radii RX, RY.
bool InEllipse(int32_t X, int32_t Y, double CX, double CY, double RX, double RY) {
  const double DX = (X - CX) / RX, DY = (Y - CY) / RY;
  return DX * DX + DY * DY <= 1;
}

void PaintEllipse(TLcfMapLayer& Layer, double CX, double CY, double RX, double RY, int32_t Id) {
  for (int32_t Y = 0; Y < Layer.Height; ++Y)
    for (int32_t X = 0; X < Layer.Width; ++X)
      if (InEllipse(X, Y, CX, CY, RX, RY)) Layer.SetTile(X, Y, Id);
}

// A map event with one page standing at (X, Y), shown by character Index of Sheet (no sheet:
// nothing shown).
TLcfEventPageItem& AddEvent(TLcfMap& Map, const char* Name, int32_t X, int32_t Y, const char* Sheet,
                            int32_t Index) {
  TLcfEventItem* E = Map.Events.Add();
  E->Name = Name;
  E->X = X;
  E->Y = Y;
  TLcfEventPageItem& Page = *E->Pages.ItemById(1);
  if (Sheet) {
    Page.CharSetName = Sheet;
    Page.CharSetIndex = Index;
    Page.Layer = WithHero;
  }
  return Page;
}

// Steps onto it and the party is on the other map.
void AddTouchTeleport(TLcfMap& Map, int32_t X, int32_t Y, int32_t ToMap, int32_t ToX, int32_t ToY,
                      int32_t Facing) {
  TLcfEventPageItem& Page = AddEvent(Map, "Weg", X, Y, nullptr, 0);
  Page.Trigger = ByHeroTouch;
  Page.Layer = BelowHero;
  TScript(Page.Script).Teleport(0, ToMap, ToX, ToY, Facing).End();
}

// Object Index of the Objects sheet on a page, showing stage Stage (its direction row), not
// moving.
TLcfEventPageItem& ObjectPage(TLcfEventPageItem& Page, TObjectCharacter Index, int32_t Stage) {
  Page.CharSetName = ObjectSheetName;
  Page.CharSetIndex = Index;
  Page.Direction = TDirection(Stage);  // the sheet row the stage is drawn in
  Page.AnimationType = Fixed;
  Page.Layer = WithHero;
  return Page;
}

// Map 1, the village: two houses, a pond, a garden, and the road east to the field.
void PaintVillage(TLcfMap& Map) {
  NewMap(Map, StartMapWidth, StartMapHeight, Autotile(BlockGrass));
  PaintRows(Map.LowerLayer,
            {
                "....................",  // 0
                "..rrrrrr....rrrrrr..",  // 1
                "..rrrrrr....rrrrrr..",  // 2
                "..bbdbbb....ssdsss..",  // 3
                "....p.........p.....",  // 4
                "....p.........p.....",  // 5
                "....p.........p.....",  // 6
                "....pppppppppppppppp",  // 7
                "..........p.........",  // 8
                "..wwww....p..faf....",  // 9
                ".wwwwww...p..afa....",  // 10
                ".wwwwww...p..faf....",  // 11
                "..wwww..............",  // 12
                "....................",  // 13
                "....................",  // 14
            },
            {{'r', Autotile(BlockRoof)},
             {'b', Plain(LowerBrickWall)},
             {'s', Plain(LowerStoneWall)},
             {'d', Plain(LowerDoorWall)},
             {'p', Autotile(BlockDirt)},
             {'w', GrassyWater},
             {'f', Plain(LowerFlowers)},
             {'a', WindyFlowers}});
  if (PrimeRules()) PaintPrimeMeadow(Map);
  FitLowerLayer(Map);
  PaintRows(Map.UpperLayer,
            {
                "TTTTTTTTTTTTTTTTTTTT",  // 0
                "T..................T",  // 1
                "T..................T",  // 2
                "T..................T",  // 3
                "T.R..............P.T",  // 4
                "T..................T",  // 5
                "T..............C...T",  // 6: the trader's counter
                "T...................",  // 7: the road leaves east
                "T..................T",  // 8
                "T..................T",  // 9
                "T.......B..........T",  // 10
                "T..................T",  // 11
                "T..................T",  // 12
                "T..B............B..T",  // 13
                "TTTTTTTTTTTTTTTTTTTT",  // 14
            },
            {{'T', Upper(UpperTreeTop)},
             {'B', Upper(UpperBush)},
             {'R', Upper(UpperBarrel)},
             {'C', Upper(UpperCounter)},
             {'P', Upper(UpperPot)}});
}

void AddVillageEvents(TLcfMap& Map) {
  // The elder talks, answers by the chest switch, and calls the blessing.
  TLcfEventPageItem& Elder = AddEvent(Map, "Aeltester", 8, 9, PeopleSheetName, 0);
  Elder.MoveType = Wandering;
  // He strolls: seconds between his steps and a slow walk, so that a player who walks up to him
  // finds him still there.
  Elder.MoveFrequency = 1;
  Elder.MoveSpeed = 2;
  TScript(Elder.Script)
      .Face(0, FaceSetName, 8)
      .Message(0, {"Willkommen im Dorf, Reisende!"})
      .IfSwitch(0, ChestSwitch)
      .Message(1, {"Ihr habt die Truhe im Garten gefunden?", "Gut gemacht."})
      .Else(0)
      .Message(1, {"Im Garten steht eine alte Truhe.", "Schaut doch einmal hinein."})
      .BranchEnd(0)
      .Message(0, {"Der Weg nach Osten fuehrt aufs Feld.", "Nehmt meinen Segen mit."})
      .Face(0, "", 0)
      .CallCommonEvent(0, BlessingCommonEvent)
      .End();

  // The innkeeper by the left house.
  TLcfEventPageItem& Inn = AddEvent(Map, "Wirt", 3, 5, PeopleSheetName, 2);
  TScript(Inn.Script)
      .Face(0, FaceSetName, 10)
      .Line(CmdInn, 0, "", {0, 10})
      .Line(CmdInnStayed, 0, "", {})
      .Message(1, {"Guten Morgen! Gut geschlafen?"})
      .Line(CmdInnDeclined, 0, "", {})
      .Message(1, {"Dann vielleicht ein andermal."})
      .Line(CmdInnEnd, 0, "", {})
      .End();

  // The trader by the right house sells the three items.
  TLcfEventPageItem& Shop = AddEvent(Map, "Haendler", 15, 5, PeopleSheetName, 1);
  TScript(Shop.Script)
      .Line(CmdShop, 0, "", {0, 0, 0, 0, PotionItem, SwordItem, ArmourItem})
      .Line(CmdShopTraded, 0, "", {})
      .Face(1, FaceSetName, 9)
      .Message(1, {"Beehrt mich bald wieder!"})
      .Line(CmdShopNothingTraded, 0, "", {})
      .Line(CmdShopEnd, 0, "", {})
      .End();

  // The chest: opening it turns its switch on and counts the gold found; then it stays open.
  TLcfEventPageItem& Closed = ObjectPage(AddEvent(Map, "Truhe", 17, 12, nullptr, 0), ObjectChest, 0);
  TScript(Closed.Script)
      .PlaySound(0, "Decision")
      .Switch(0, ChestSwitch, true)
      .AddToVariable(0, GoldFoundVariable, 50)
      .GainGold(0, 50)
      .Message(0, {"In der Truhe liegen 50 G!"})
      .End();
  TLcfEventPageItem& Open = ObjectPage(*Map.Events.ItemById(Map.Events.Count())->Pages.Add(), ObjectChest, 3);
  Open.Condition.Flags = 1;  // switch A
  Open.Condition.SwitchAId = ChestSwitch;
  TScript(Open.Script).Message(0, {"Die Truhe ist leer.", "Bisher gefunden: \\V[1] G"}).End();

  AddTouchTeleport(Map, 19, 7, FieldMapId, 1, 15, 2);

  // A waymark by the pond: reading it opens the save screen (saving returns to the map).
  TLcfEventPageItem& Mark = ObjectPage(AddEvent(Map, "Wegstein", 7, 13, nullptr, 0), ObjectChest, 3);
  TScript(Mark.Script)
      .Message(0, {"Hier koennt ihr eure Reise festhalten."})
      .Line(CmdCallSaveMenu, 0, "", {})
      .End();

  // An unseen scribe in the top left corner asks the first member's name.
  TLcfEventPageItem& Scribe = AddEvent(Map, "Schreiber", 1, 1, nullptr, 0);
  TScript(Scribe.Script).Line(CmdNameInput, 0, "", {1, 0, 1}).Message(0, {"\\N[1], so sei es."}).End();
}

// Map 2, the field: meadows, a lake with a sand beach, deep water and a whirlpool, scattered
// trees and stones, the road from the village, a sign and the crystal.
void PaintField(TLcfMap& Map) {
  NewMap(Map, FieldMapWidth, FieldMapHeight, Autotile(BlockGrass));
  TLcfMapLayer& L = Map.LowerLayer;
  PaintEllipse(L, 8, 5, 4, 2, Autotile(BlockMeadow));
  PaintEllipse(L, 12, 24, 5, 3, Autotile(BlockMeadow));
  PaintEllipse(L, 30, 8, 8, 5.9, Autotile(BlockSand));
  PaintEllipse(L, 30, 8, 6.5, 4.5, ShallowWater);
  PaintEllipse(L, 30, 8, 3.5, 2.2, DeepWater);
  L.SetTile(30, 8, Whirlpool);
  PaintEllipse(L, 6, 23, 2, 1.5, Autotile(BlockStone));
  for (int32_t X = 0; X <= 28; ++X) L.SetTile(X, 15, Autotile(BlockDirt));
  L.SetTile(28, 14, Autotile(BlockDirt));
  FitLowerLayer(Map);

  TLcfMapLayer& U = Map.UpperLayer;
  for (int32_t X = 0; X < Map.Width; ++X) {
    U.SetTile(X, 0, Upper(UpperTreeTop));
    U.SetTile(X, Map.Height - 1, Upper(UpperTreeTop));
  }
  for (int32_t Y = 0; Y < Map.Height; ++Y) {
    if (Y != 15) U.SetTile(0, Y, Upper(UpperTreeTop));
    U.SetTile(Map.Width - 1, Y, Upper(UpperTreeTop));
  }
  // Single trees, bushes and stones on open grass away from the road.
  for (int32_t Y = 2; Y < Map.Height - 2; ++Y)
    for (int32_t X = 2; X < Map.Width - 2; ++X) {
      if (std::abs(Y - 15) < 2 || L.GetTile(X, Y) != Autotile(BlockGrass)) continue;
      // A scrambled cell number, so that the trees do not line up.
      const uint32_t K = ((uint32_t(X) * 73856093u) ^ (uint32_t(Y) * 19349663u)) % 23u;
      if (K == 0u) U.SetTile(X, Y, Upper(UpperTreeTop));
      if (K == 11u) U.SetTile(X, Y, Upper(UpperBush));
      if (K == 17u) U.SetTile(X, Y, Upper(8 + (X + Y) % 6));
    }
}

void AddFieldEvents(TLcfMap& Map) {
  AddTouchTeleport(Map, 0, 15, StartMapId, 18, 7, 4);

  TLcfEventPageItem& Sign = ObjectPage(AddEvent(Map, "Schild", 3, 14, nullptr, 0), ObjectSign, 0);
  TScript(Sign.Script).Message(0, {"Westen: Dorf", "Osten: Kristallsee", "Vorsicht vor den Blobs!"}).End();

  // The crystal is guarded: walking into it starts a battle with the troop; beaten, it is gone.
  TLcfEventPageItem& Crystal = ObjectPage(AddEvent(Map, "Kristall", 34, 18, nullptr, 0), ObjectCrystal, 0);
  Crystal.Trigger = ByHeroTouch;
  Crystal.AnimationType = 2;  // faces one way, glitters in place
  TScript(Crystal.Script)
      .Message(0, {"Der Kristall wird von Blobs bewacht!"})
      // Troop by constant, default backdrop, escape with its own case, defeat with its own
      // case, no first strike, normal battle condition.
      .Line(CmdBattle, 0, "", {0, BlobTroop, 0, 2, 1, 0, 0})
      .Line(CmdBattleVictory, 0, "", {})
      .Switch(1, CrystalSwitch, true)
      .AddToVariable(1, VictoriesVariable, 1)
      .Message(1, {"Der Kristall zerfaellt zu Staub."})
      .Line(CmdBattleEscape, 0, "", {})
      .Message(1, {"Ihr seid entkommen."})
      .Line(CmdBattleDefeat, 0, "", {})
      .RecoverParty(1)
      // On the lake's sand, looking over the water: no event lies ahead, so the key that closes
      // the message, or one more, starts nothing.
      .Teleport(1, FieldMapId, WakeX, WakeY, 1)
      .Message(1, {"Ihr erwacht am Ufer des Sees."})
      .Line(CmdBattleEnd, 0, "", {})
      .End();
  // The village's trial calls the crystal's fight by this id.
  if (Map.Events.Count() != CrystalEvent)
    throw std::logic_error("the crystal is not event " + std::to_string(CrystalEvent));
  TLcfEventPageItem& Gone = *Map.Events.ItemById(CrystalEvent)->Pages.Add();
  Gone.Condition.Flags = 1;
  Gone.Condition.SwitchAId = CrystalSwitch;
}

void SaveMap(TLcfMap& Map, const std::filesystem::path& Folder, int32_t Id) {
  Map.SetId(Id);
  Map.SaveToFile((Folder / MapUnitFileName(Id)).string());
}

}  // namespace

void WriteStartMap(const std::filesystem::path& Folder) {
  TLcfMap Map;
  PaintVillage(Map);
  AddVillageEvents(Map);
  if (PrimeRules()) AddPrimeWorldEvents(Map);
  AddShowEvent(Map);
  if (PrimeRules()) AddPrimeMenuEvents(Map);
  if (PrimeRules()) AddPrimeBattleEvents(Map);
  if (!PrimeRules()) AddBattleTrialEvents(Map);
  SaveMap(Map, Folder, StartMapId);
}

void WriteFieldMap(const std::filesystem::path& Folder) {
  TLcfMap Map;
  PaintField(Map);
  AddFieldEvents(Map);
  SaveMap(Map, Folder, FieldMapId);
}

// The root entry (id 0, the game) holds the two maps. Each map decides its own music,
// backdrop and permissions, so no walk up the tree has to reach the root.
void WriteMapTree(const std::filesystem::path& Folder) {
  TLcfMapTree Tree;
  TLcfMapTreeItem* Root = Tree.FindOrCreate(0);
  Root->Name = GameTitle(Edition());
  struct {
    int32_t Id;
    const char* Name;
    int32_t EncounterRate;
  } const Maps[] = {{StartMapId, "Dorf", 0}, {FieldMapId, "Feld", 25}};
  for (const auto& M : Maps) {
    TLcfMapTreeItem* E = Tree.FindOrCreate(M.Id);
    E->Name = M.Name;
    E->ParentId = 0;
    E->Depth = 1;
    E->MusicKind = 2;
    E->Music.FileName = FieldMusicName;
    E->BackdropKind = 2;
    E->Backdrop = BackdropName;
    E->TeleportPermission = 1;
    E->EscapePermission = 1;
    E->SavePermission = 1;
    E->EncounterRate = M.EncounterRate;
    if (M.EncounterRate > 0) E->Encounters.Add()->TroopId = BlobTroop;
    if (PrimeRules() && M.Id == StartMapId) AddPrimeEncounters(*E);
  }
  for (int32_t I = 0; I < Tree.Count(); ++I) Tree.TreeOrder.push_back(Tree.Items(I));
  Tree.ActiveEntry = StartMapId;
  Tree.StartPositions.Clear();
  Tree.StartPositions.PartyMap = StartMapId;
  Tree.StartPositions.PartyX = 10;
  Tree.StartPositions.PartyY = 12;
  Tree.SaveToFile((Folder / MapTreeFile).string());
}

}  // namespace demo
