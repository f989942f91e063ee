#include "tools/DemoBattle.h"

#include "data/Edition.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_Event.h"
#include "data/LD_EventCommand.h"
#include "data/LD_Player.h"
#include "tools/DemoData.h"
#include "tools/DemoGame.h"
#include "tools/DemoScript.h"

namespace demo {

namespace {

constexpr int Cell = 48, HeroCount = 3, DeathPose = 4;

struct TClothes {
  uint8_t Hair, Coat, Trim;
};
constexpr TClothes Clothes[HeroCount] = {
    {Hair, Blue, Navy}, {Gold, Red, DarkBrown}, {Black, Green, DarkGreen}};

// A hero standing at the cell's left, facing left; Step swings the arm through three cells.
void PaintStanding(TCanvas& C, int X, int Y, const TClothes& L, int Step) {
  C.Ellipse(X + 24, Y + 45, 12, 3, Shadow);
  C.Fill(X + 18, Y + 32, 5, 12, DarkGrey);
  C.Fill(X + 26, Y + 32, 5, 12, DarkGrey);
  C.Fill(X + 16, Y + 18, 16, 16, L.Coat);
  C.Fill(X + 16, Y + 30, 16, 2, L.Trim);
  C.Disc(X + 23, Y + 11, 7, Skin);
  C.Ellipse(X + 25, Y + 6, 8, 4, L.Hair);
  C.Fill(X + 29, Y + 6, 3, 8, L.Hair);
  C.Put(X + 20, Y + 10, Black);
  C.Line(X + 17, Y + 20, X + 10 - 2 * Step, Y + 28 - 3 * Step, Skin);
  C.Line(X + 18, Y + 20, X + 11 - 2 * Step, Y + 28 - 3 * Step, L.Coat);
}

// The same hero lying on the ground, head to the left.
void PaintFallen(TCanvas& C, int X, int Y, const TClothes& L) {
  C.Ellipse(X + 24, Y + 42, 20, 4, Shadow);
  C.Fill(X + 14, Y + 34, 18, 8, L.Coat);
  C.Fill(X + 32, Y + 35, 12, 5, DarkGrey);
  C.Disc(X + 9, Y + 37, 5, Skin);
  C.Ellipse(X + 7, Y + 35, 4, 3, L.Hair);
}

}  // namespace

TCanvas PaintBattlers() {
  TCanvas C(3 * Cell, 2 * HeroCount * Cell);
  for (int Hero = 0; Hero < HeroCount; ++Hero)
    for (int Step = 0; Step < 3; ++Step) {
      PaintStanding(C, Step * Cell, Hero * Cell, Clothes[Hero], Step);
      PaintFallen(C, Step * Cell, (HeroCount + Hero) * Cell, Clothes[Hero]);
    }
  return C;
}

void AddBattlerSets() {
  if (PrimeRules()) return;
  for (int32_t Hero = 0; Hero < HeroCount && Hero < LcfPlayer->Count(); ++Hero) {
    TLcfAnimation2Item* Set = LcfAnimation2->Add();
    Set->Name = LcfPlayer->Items(Hero)->Name;
    for (int32_t Pose = 0; Pose < TLcfAnimation2Item::PoseCount; ++Pose) {
      TLcfBattleMyCharacterItem* Entry = Set->Poses.Items(Pose);
      Entry->SheetName = BattlerSheetName;
      Entry->Index = Pose == DeathPose ? HeroCount + Hero : Hero;
    }
    // Staggered down the right side, clear of the blobs and above the windows.
    TLcfPlayerItem* Actor = LcfPlayer->Items(Hero);
    Actor->BattlerAnimation = Set->Id();
    Actor->BattleX = Hero == 1 ? 288 : 264;
    Actor->BattleY = 76 + 28 * Hero;
  }
}

void AddBattleTrialEvents(TLcfMap& Village) {
  TLcfEventItem* E = Village.Events.Add();
  E->Name = "Pruefer";
  E->X = 10;
  E->Y = 14;
  TLcfEventPageItem& Page = *E->Pages.ItemById(1);
  Page.CharSetName = PeopleSheetName;
  Page.CharSetIndex = 3;
  Page.Layer = 1;
  Page.Trigger = 1;  // the hero walks into it
  // She asks first and says how it ends: a player who only walks about answers "Nein" (or
  // cancels) and never loses to the crystal's guards.
  TScript(Page.Script)
      .Message(0, {"Gegen die Waechter des Kristalls kaempfen?", "Diese Schlacht ist nicht zu gewinnen."})
      .Line(CmdShowChoices, 0, "Ja/Nein", {2})
      .Line(CmdChoiceCase, 0, "Ja", {0})
      // The whole party loses 9999 HP by a constant, which may not kill: each keeps 1.
      .Line(CmdChangeHp, 1, "", {0, 0, 1, 0, 9999, 0})
      // Beside the crystal, facing it.
      .Teleport(1, FieldMapId, 33, 18, 2)
      .Line(CmdChoiceCase, 0, "Nein", {1})
      .Line(CmdChoicesEnd, 0, "", {})
      .End();
}

}  // namespace demo
