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

// Who is who on the map: a sprite in green, a giant in grey stone, neither dressed as a villager
// (character indices of the people's sheet).
constexpr int32_t SpriteLook = 7, GiantLook = 4;

TLcfEventPageItem& Touched(TLcfMap& Map, const char* Name, int32_t X, int32_t Y, int32_t Look) {
  TLcfEventItem* E = Map.Events.Add();
  E->Name = Name;
  E->X = X;
  E->Y = Y;
  TLcfEventPageItem& Page = *E->Pages.ItemById(1);
  Page.CharSetName = PeopleSheetName;
  Page.CharSetIndex = Look;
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
  TScript(Touched(Map, "Wicht", SpriteX, SpriteY, SpriteLook).Script)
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

  // The giant asks before he fights, and says how it ends: a player who only walks about never
  // loses to him. Cancelling answers "Nein".
  TLcfEventPageItem& First = Touched(Map, "Riese", GiantX, GiantY, GiantLook);
  TScript(First.Script)
      .Message(0, {"Gegen den Riesen kaempfen?", "Diesen Kampf verlierst du."})
      .Line(CmdShowChoices, 0, "Ja/Nein", {2})
      .Line(CmdChoiceCase, 0, "Ja", {0})
      .Line(CmdBattle, 1, "", {0, GiantTroop, 0, 0, 1, 0})
      .Line(CmdBattleVictory, 1, "", {})
      .Line(CmdBattleDefeat, 1, "", {})
      .Line(CmdChangeVariables, 2, "", {0, PrimeBattleVariable, PrimeBattleVariable, 0, 0, 2})
      .RecoverParty(2)
      .Line(CmdBattleEnd, 1, "", {})
      .Line(CmdChoiceCase, 0, "Nein", {1})
      .Line(CmdChoicesEnd, 0, "", {})
      .End();
  // Once lost, the giant fights again without mercy: a defeat ends the game.
  TLcfEventItem& E = *Map.Events.ItemById(Map.Events.Count());
  TLcfEventPageItem& Second = *E.Pages.Add();
  Second.CharSetName = PeopleSheetName;
  Second.CharSetIndex = GiantLook;
  Second.Layer = 1;
  Second.Trigger = 1;
  Second.Condition.Flags = 4;
  Second.Condition.VariableId = PrimeBattleVariable;
  Second.Condition.VariableValue = 2;
  TScript(Second.Script)
      .Message(0, {"Noch einmal gegen den Riesen?", "Verlierst du, ist das Spiel aus."})
      .Line(CmdShowChoices, 0, "Ja/Nein", {2})
      .Line(CmdChoiceCase, 0, "Ja", {0})
      .Line(CmdBattle, 1, "", {0, GiantTroop, 0, 0, 0, 0})
      .Line(CmdChoiceCase, 0, "Nein", {1})
      .Line(CmdChoicesEnd, 0, "", {})
      .End();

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
