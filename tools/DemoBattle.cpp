#include "tools/DemoBattle.h"

#include <iterator>

#include "data/Edition.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_CBAData.h"
#include "data/LD_Event.h"
#include "data/LD_EventCommand.h"
#include "data/LD_Item.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "tools/DemoData.h"
#include "tools/DemoGame.h"
#include "tools/DemoScript.h"

namespace demo {

namespace {

constexpr int Cell = 48, HeroCount = 3;

struct TClothes {
  uint8_t Hair, Coat, Trim;
};
constexpr TClothes Clothes[HeroCount] = {
    {Hair, Blue, Navy}, {Gold, Red, DarkBrown}, {Black, Green, DarkGreen}};

// The rows of the sheet, one per hero each: what a hero does in a pose of the battle.
enum TLook { Standing, Fallen, Striking, Casting, Hurt, Guarding, Walking, Cheering, LookCount };

// The set pose a skill shows ("Spez. Technik"), drawn as casting.
constexpr int32_t SkillSetPose = 3;

// The look of each pose of a battler set: idle, attack with either hand, skill, death, damage,
// condition, defence, the walks forward and back, victory, item; the rest stand.
TLook LookOfPose(int32_t Pose) {
  constexpr TLook Looks[] = {Standing, Striking, Striking, Casting, Fallen,   Hurt,
                             Hurt,     Guarding, Walking,  Walking, Cheering, Casting};
  return Pose >= 0 && Pose < int32_t(std::size(Looks)) ? Looks[Pose] : Standing;
}

// The body of a hero facing left at the cell's left: Lean moves the upper body (negative
// towards the enemies), Drop lowers it, Stride parts the legs.
void PaintBody(TCanvas& C, int X, int Y, const TClothes& L, int Lean, int Drop, int Stride) {
  C.Ellipse(X + 24, Y + 44, 12, 2, Shadow);
  C.Fill(X + 18 - Stride, Y + 32 + Drop, 5, 12 - Drop, DarkGrey);
  C.Fill(X + 26 + Stride, Y + 32 + Drop, 5, 12 - Drop, DarkGrey);
  C.Fill(X + 16 + Lean, Y + 18 + Drop, 16, 16, L.Coat);
  C.Fill(X + 16 + Lean, Y + 30 + Drop, 16, 2, L.Trim);
  C.Disc(X + 23 + Lean, Y + 11 + Drop, 7, Skin);
  C.Ellipse(X + 25 + Lean, Y + 6 + Drop, 8, 4, L.Hair);
  C.Fill(X + 29 + Lean, Y + 6 + Drop, 3, 8, L.Hair);
  C.Put(X + 20 + Lean, Y + 10 + Drop, Black);
}

// The front arm from the shoulder to (HandX, HandY) in the cell.
void PaintArm(TCanvas& C, int X, int Y, const TClothes& L, int Lean, int Drop, int HandX, int HandY) {
  C.Line(X + 17 + Lean, Y + 20 + Drop, X + HandX, Y + HandY, Skin);
  C.Line(X + 18 + Lean, Y + 20 + Drop, X + HandX + 1, Y + HandY, L.Coat);
}

// A sword from the hand to its tip, with its hilt.
void PaintSword(TCanvas& C, int X, int Y, int HandX, int HandY, int TipX, int TipY) {
  C.Line(X + HandX, Y + HandY, X + TipX, Y + TipY, LightGrey);
  C.Line(X + HandX + 1, Y + HandY, X + TipX + 1, Y + TipY, White);
  C.Disc(X + HandX, Y + HandY, 1, Gold);
}

// Cell Step (0..2) of a look. The battle cycles the cells 0, 1, 2, 1 (an attack 0, 1, 2).
// Everything stays inside the cell with a clear pixel around it: the battle shows a cell and
// nothing of its neighbours, so a stroke across the edge would float beside another hero.
void PaintLook(TCanvas& C, int X, int Y, const TClothes& L, TLook Look, int Step) {
  switch (Look) {
    case Standing:  // the arm swings slowly
      PaintBody(C, X, Y, L, 0, 0, 0);
      PaintArm(C, X, Y, L, 0, 0, 10 - 2 * Step, 28 - 3 * Step);
      return;
    case Fallen:  // lying on the ground, head to the left
      C.Ellipse(X + 24, Y + 42, 20, 4, Shadow);
      C.Fill(X + 14, Y + 34, 18, 8, L.Coat);
      C.Fill(X + 32, Y + 35, 12, 5, DarkGrey);
      C.Disc(X + 9, Y + 37, 5, Skin);
      C.Ellipse(X + 7, Y + 35, 4, 3, L.Hair);
      return;
    case Striking: {  // the sword raised behind, swung forward, brought down
      constexpr int Lean[3] = {3, -2, -4}, Stride[3] = {0, 2, 4};
      constexpr int Hand[3][2] = {{22, 10}, {8, 18}, {6, 28}}, Tip[3][2] = {{32, 1}, {1, 6}, {1, 42}};
      PaintBody(C, X, Y, L, Lean[Step], 0, Stride[Step]);
      PaintSword(C, X, Y, Hand[Step][0], Hand[Step][1], Tip[Step][0], Tip[Step][1]);
      PaintArm(C, X, Y, L, Lean[Step], 0, Hand[Step][0], Hand[Step][1]);
      return;
    }
    case Casting:  // both hands forward, a light growing between them
      PaintBody(C, X, Y, L, -1, 0, 1);
      C.Line(X + 28, Y + 20, X + 9, Y + 16, Skin);
      PaintArm(C, X, Y, L, -1, 0, 8, 20);
      C.Disc(X + 7, Y + 18, 2 + 2 * Step, Cyan);
      C.Disc(X + 7, Y + 18, 1 + Step, White);
      return;
    case Hurt:  // thrown back, the arm flung out
      PaintBody(C, X, Y, L, 4 + Step % 2, 2, 1);
      PaintArm(C, X, Y, L, 4 + Step % 2, 2, 40, 14);
      C.Line(X + 8, Y + 8 + 4 * Step, X + 12, Y + 10 + 4 * Step, Red);
      return;
    case Guarding:  // crouched behind a raised shield
      PaintBody(C, X, Y, L, -1, 4, 2);
      PaintArm(C, X, Y, L, -1, 4, 12, 24);
      C.Fill(X + 7, Y + 16, 7, 16, Brown);
      C.Frame(X + 7, Y + 16, 7, 16, Gold);
      return;
    case Walking:  // legs apart and together, the arm swinging with them
      PaintBody(C, X, Y, L, -1, Step == 1 ? 1 : 0, 3 * (Step - 1));
      PaintArm(C, X, Y, L, -1, 0, 10 + 4 * (Step - 1), 28);
      return;
    case Cheering:  // down, up and a hop, with the fist in the air
      PaintBody(C, X, Y, L, 0, 1 - Step, 0);
      PaintArm(C, X, Y, L, 0, 1 - Step, 14, 3 - Step);
      return;
    case LookCount:
      return;
  }
}

}  // namespace

TCanvas PaintBattlers() {
  TCanvas C(3 * Cell, LookCount * HeroCount * Cell);
  for (int Look = 0; Look < LookCount; ++Look)
    for (int Hero = 0; Hero < HeroCount; ++Hero)
      for (int Step = 0; Step < 3; ++Step)
        PaintLook(C, Step * Cell, (Look * HeroCount + Hero) * Cell, Clothes[Hero], TLook(Look), Step);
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
      Entry->Index = LookOfPose(Pose) * HeroCount + Hero;
    }
    // Staggered down the right side, clear of the blobs and above the windows.
    TLcfPlayerItem* Actor = LcfPlayer->Items(Hero);
    Actor->BattlerAnimation = Set->Id();
    Actor->BattleX = Hero == 1 ? 288 : 264;
    Actor->BattleY = 76 + 28 * Hero;
  }
}

void AddBattleData() {
  if (PrimeRules()) return;
  // An entry per hero, found by the actor's id: without one a hero using the skill keeps
  // whatever pose the last skill left, and stands.
  const auto ForEveryHero = [](TLcfCBAData& Data) {
    for (int32_t Hero = 1; Hero <= LcfPlayer->Count(); ++Hero)
      Data.FindOrCreate(Hero)->SkillPose = SkillSetPose;
  };
  for (int32_t K = 0; K < LcfSkill->Count(); ++K) ForEveryHero(LcfSkill->Items(K)->BattleData);
  for (int32_t K = 0; K < LcfItem->Count(); ++K) ForEveryHero(LcfItem->Items(K)->BattleData);
}

void AddBattleTrialEvents(TLcfMap& Village) {
  TLcfEventItem* E = Village.Events.Add();
  E->Name = "Pruefer";
  E->X = 10;
  E->Y = 14;
  TLcfEventPageItem& Page = *E->Pages.ItemById(1);
  // Once the crystal is free there are no guards left to try: she says so instead.
  TLcfEventPageItem& Over = *E->Pages.Add();
  Over.Condition.Flags = 1;
  Over.Condition.SwitchAId = CrystalSwitch;
  for (TLcfEventPageItem* P : {&Page, &Over}) {
    P->CharSetName = PeopleSheetName;
    P->CharSetIndex = 3;
    P->Layer = 1;
    P->Trigger = 1;  // the hero walks into it
  }
  // She asks first and says how it ends: a player who only walks about answers "Nein" (or
  // cancels) and never loses to the crystal's guards.
  TScript(Page.Script)
      .Message(0, {"Gegen die Waechter des Kristalls kaempfen?", "Diese Schlacht ist nicht zu gewinnen."})
      .Line(CmdShowChoices, 0, "Ja/Nein", {2})
      .Line(CmdChoiceCase, 0, "Ja", {0})
      // The whole party loses 9999 HP by a constant, which may not kill: each keeps 1.
      .Line(CmdChangeHp, 1, "", {0, 0, 1, 0, 9999, 0})
      // Beside the crystal, facing it, and straight into its own fight (page 1 of its event): the
      // weakened party never walks the field, where any blob would end the game.
      .Teleport(1, FieldMapId, 33, 18, 2)
      .Line(CmdCallEvent, 1, "", {1, CrystalEvent, 1})
      // However the fight ended, the trial is over: the party has its strength back.
      .RecoverParty(1)
      .Line(CmdChoiceCase, 0, "Nein", {1})
      .Line(CmdChoicesEnd, 0, "", {})
      .End();
  TScript(Over.Script)
      .Message(0, {"Die Waechter des Kristalls sind besiegt.", "Die Pruefung ist vorbei."})
      .End();
}

}  // namespace demo
