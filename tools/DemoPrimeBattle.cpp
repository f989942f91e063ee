#include "tools/DemoPrimeBattle.h"

#include "data/LD_ChipSet.h"
#include "data/LD_Event.h"
#include "data/LD_EventCommand.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "tools/DemoData.h"
#include "tools/DemoGame.h"
#include "tools/DemoImages.h"
#include "tools/DemoScript.h"

namespace demo {

namespace {

void AddTroop(int32_t Id, const char* Name, int32_t Enemy) {
  TLcfMonGroupItem* Troop = LcfMonGroup->FindOrCreate(Id);
  Troop->Name = Name;
  TLcfMonGroupMonsterItem* M = Troop->Members.Add();
  M->MonsterId = Enemy;
  M->X = 160;
  M->Y = 110;
}

TLcfEventPageItem& Touched(TLcfMap& Map, const char* Name, int32_t X, int32_t Y) {
  TLcfEventItem* E = Map.Events.Add();
  E->Name = Name;
  E->X = X;
  E->Y = Y;
  TLcfEventPageItem& Page = *E->Pages.ItemById(1);
  Page.CharSetName = PeopleSheetName;
  Page.CharSetIndex = 2;
  Page.Layer = 1;
  Page.Trigger = 1;  // the hero walks into it
  return Page;
}

}  // namespace

void AddPrimeBattleData() {
  TLcfMonsterItem* Sprite = LcfMonster->Add();
  Sprite->Name = "Wicht";
  Sprite->GraphicName = MonsterName;
  Sprite->Hue = 120;  // another hue
  Sprite->Params = {6, 0, 4, 1, 1, 3};
  Sprite->Exp = SpriteExp;
  Sprite->Gold = SpriteGold;
  Sprite->DropItem = PotionItem;
  Sprite->DropChance = 100;
  const int32_t SpriteId = Sprite->Id();
  AddTroop(SpriteTroop, "Ein Wicht", SpriteId);

  TLcfMonsterItem* Giant = LcfMonster->Add();
  Giant->Name = "Riese";
  Giant->GraphicName = MonsterName;
  Giant->Hue = 240;
  Giant->Params = {999, 0, 999, 999, 50, 400};
  AddTroop(GiantTroop, "Ein Riese", Giant->Id());
}

void AddPrimeEncounters(TLcfMapTreeItem& Village) { Village.Encounters.Add()->TroopId = SpriteTroop; }

void PaintPrimeMeadow(TLcfMap& Village) {
  for (int32_t Y = PrimeMeadowTop; Y <= PrimeMeadowBottom; ++Y)
    for (int32_t X = PrimeMeadowLeft; X <= PrimeMeadowRight; ++X)
      Village.LowerLayer.SetTile(X, Y, 4000 + 50 * BlockMeadow);
  for (int32_t X = PrimeMeadowLeft; X <= PrimeMeadowRight; ++X)
    if (X != PrimeMeadowGateX) Village.UpperLayer.SetTile(X, PrimeMeadowBottom + 1, UpperChipId(UpperBush));
}

void AddPrimeBattleEvents(TLcfMap& Map) {
  // Troop by constant, the map's backdrop, no escape, defeat allowed.
  TScript(Touched(Map, "Wicht", 10, 13).Script)
      .Line(CmdBattle, 0, "", {0, SpriteTroop, 0, 0, 1, 0})
      .Line(CmdBattleVictory, 0, "", {})
      .Line(CmdChangeVariables, 1, "", {0, PrimeBattleVariable, PrimeBattleVariable, 0, 0, 1})
      .Line(CmdBattleDefeat, 0, "", {})
      .Line(CmdBattleEnd, 0, "", {})
      .End();
  // Beaten, it is gone.
  TLcfEventPageItem& Gone = *Map.Events.ItemById(Map.Events.Count())->Pages.Add();
  Gone.Condition.Flags = 4;
  Gone.Condition.VariableId = PrimeBattleVariable;
  Gone.Condition.VariableValue = 1;

  TLcfEventPageItem& First = Touched(Map, "Riese", 10, 11);
  TScript(First.Script)
      .Line(CmdBattle, 0, "", {0, GiantTroop, 0, 0, 1, 0})
      .Line(CmdBattleVictory, 0, "", {})
      .Line(CmdBattleDefeat, 0, "", {})
      .Line(CmdChangeVariables, 1, "", {0, PrimeBattleVariable, PrimeBattleVariable, 0, 0, 2})
      .RecoverParty(1)
      .Line(CmdBattleEnd, 0, "", {})
      .End();
  // Once lost, the giant fights again without mercy: a defeat ends the game.
  TLcfEventItem& E = *Map.Events.ItemById(Map.Events.Count());
  TLcfEventPageItem& Second = *E.Pages.Add();
  Second.CharSetName = PeopleSheetName;
  Second.CharSetIndex = 2;
  Second.Layer = 1;
  Second.Trigger = 1;
  Second.Condition.Flags = 4;
  Second.Condition.VariableId = PrimeBattleVariable;
  Second.Condition.VariableValue = 2;
  TScript(Second.Script).Line(CmdBattle, 0, "", {0, GiantTroop, 0, 0, 0, 0}).End();

  // The meadow: the gate calms the sprites, the first tile inside stirs them up. Both lie below
  // the hero, stepped onto, and show nothing but the grass they lie on.
  const auto RateOnStep = [&Map](const char* Name, int32_t X, int32_t Y, int32_t Rate) {
    TLcfEventItem& E = *Map.Events.Add();
    E.Name = Name;
    E.X = X;
    E.Y = Y;
    TLcfEventPageItem& Page = *E.Pages.ItemById(1);
    Page.Trigger = 1;
    Page.Layer = 0;
    TScript(Page.Script).Line(CmdEncounterRate, 0, "", {Rate}).End();
  };
  RateOnStep("Gatter", PrimeMeadowGateX, PrimeMeadowGateY, 0);
  RateOnStep("Wiese", PrimeMeadowGateX, PrimeMeadowGateY - 1, PrimeMeadowRate);

  TLcfEventItem& Sign = *Map.Events.Add();
  Sign.Name = "Wiesenschild";
  Sign.X = PrimeMeadowSignX;
  Sign.Y = PrimeMeadowSignY;
  TLcfEventPageItem& Board = *Sign.Pages.ItemById(1);
  Board.CharSetName = ObjectSheetName;
  Board.CharSetIndex = ObjectSign;
  Board.AnimationType = 4;  // one stage, neither turning nor stepping
  Board.Layer = 1;
  TScript(Board.Script).Message(0, {"Wichtwiese", "Im hohen Gras lauern Wichte!"}).End();
}

}  // namespace demo
