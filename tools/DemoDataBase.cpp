// The demo game's database "KAVREN.ldb": the system settings naming the demo's media, three
// heroes in two classes, a few items and a skill, the enemy Blob and its troop, the meadow
// terrain, the battle animation, the tile set "World" with the passability its painter meant,
// the vocabulary, switches, variables and the one common event.
#include <string>

#include "data/Edition.h"
#include "data/LD_Animation.h"
#include "data/LD_Attrib.h"
#include "data/LD_Battle.h"
#include "data/LD_ChipSet.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_DataBase.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Switch.h"
#include "data/LD_System.h"
#include "data/LD_Variable.h"
#include "data/LD_Vocabulary.h"
#include "tools/DemoBattle.h"
#include "tools/DemoData.h"
#include "tools/DemoGame.h"
#include "tools/DemoImages.h"
#include "tools/DemoPrimeBattle.h"
#include "tools/DemoScript.h"

namespace demo {

namespace {

// Passability bits of a tile set entry: the four sides (down, left, right, up), and drawn above
// the characters.
constexpr uint8_t Walkable = 0x0F;
constexpr uint8_t Blocked = 0x00;
constexpr uint8_t UpperClear = 0x1F;  // an empty upper tile: the lower tile decides
constexpr uint8_t Counter = 0x40;     // in the way, but events are talked to across it

void SetMusic(TLcfMusic& M, const char* Name) {
  M.Clear();
  M.FileName = Name;
}

void SetSound(TLcfSound& S, const char* Name) {
  S.Clear();
  S.FileName = Name;
}

void WriteSystem() {
  TLcfSystem& S = *LcfSystem;
  S.TitlePicture = TitleName;
  S.GameOverPicture = GameOverName;
  S.SystemGraphic = SystemName;
  S.SystemGraphic2 = System2Name;
  S.Party = {1, 2};
  // Items, skills, equipment, status and save (menu command ids).
  S.MenuCommands = {1, 2, 3, 5, 4};
  SetMusic(S.Music[0], TitleMusicName);
  SetMusic(S.Music[1], BattleMusicName);
  for (size_t I = 0; I < SystemSoundNames.size(); ++I) SetSound(S.Sounds[I], SystemSoundNames[I]);
  // Map leave and enter fade; a battle starts with a mosaic and random blocks and ends fading.
  S.Transitions = {0, 0, 17, 1, 0, 0};
  S.BattleTestBackdrop = BackdropName;
  for (int32_t Actor : {1, 2}) {
    TLcfTestPlayerItem* P = S.TestPlayers.Add();
    P->ActorId = Actor;
    P->Level = 5;
    P->Equip = {Actor == 1 ? SwordItem : 0, 0, ArmourItem, 0, 0};
  }
}

// Terms by chunk id: battle messages (1 to 39), inn and shop texts, commands and labels.
struct TTerm {
  int32_t Id;
  const char* Text;
};
constexpr TTerm Terms[] = {
    {2, "Ihr greift zuerst an!"},
    {4, "Die Flucht misslingt!"},
    {5, "Sieg!"},
    {6, "Die Gruppe ist besiegt..."},
    {7, "Erfahrung erhalten."},
    {8, "Gefunden:"},
    {9, "."},
    {10, " gefunden."},
    {11, " greift an!"},
    {12, "Kritischer Treffer!"},
    {13, "Ein schwerer Treffer!"},
    {14, " wehrt ab."},
    {15, " beobachtet."},
    {16, " sammelt Kraft."},
    {17, " explodiert!"},
    {18, " flieht."},
    {19, " verwandelt sich."},
    {20, " Schaden!"},
    {21, " bleibt unverletzt."},
    {22, " Schaden!"},
    {23, " bleibt unverletzt."},
    {24, " wirkt nicht."},
    {25, " wirkt nicht."},
    {26, " wirkt nicht."},
    {27, " weicht aus."},
    {28, " benutzt."},
    {29, " geheilt."},
    {30, " steigt."},
    {31, " sinkt."},
    {32, " entzogen."},
    {33, " entzogen."},
    {34, " widersteht besser."},
    {35, " widersteht schlechter."},
    {36, "erreicht!"},
    {37, " gelernt."},
    {38, "Monster tauchen auf!"},
    {39, "Verfehlt!"},
    // Shop set 0: greeting, again, buy, sell, leave, buy prompt, quantity, thanks, sell
    // prompt, quantity, thanks.
    {41, "Willkommen!"},
    {42, "Noch etwas?"},
    {43, "Kaufen"},
    {44, "Verkaufen"},
    {45, "Gehen"},
    {46, "Was darf es sein?"},
    {47, "Wie viele?"},
    {48, "Danke sehr!"},
    {49, "Was verkaufst du?"},
    {50, "Wie viele?"},
    {51, "Danke sehr!"},
    // Inn set 0: greeting before the price, after it, the question, stay, decline.
    {80, "Eine Nacht kostet "},
    {81, "."},
    {82, "Moechtet ihr bleiben?"},
    {83, "Bleiben"},
    {84, "Gehen"},
    {92, "Besitz"},
    {93, "Ausgeruestet"},
    {95, "G"},
    {101, "Kampf"},
    {102, "Auto"},
    {103, "Flucht"},
    {104, "Angriff"},
    {105, "Abwehr"},
    {106, "Items"},
    {107, "Technik"},
    {108, "Ausruestung"},
    {110, "Speichern"},
    {112, "Ende"},
    {114, "Neues Spiel"},
    {115, "Laden"},
    {117, "Beenden"},
    {118, "Status"},
    {119, "Reihe"},
    {120, "Ordnung"},
    {121, "Warten an"},
    {122, "Warten aus"},
    {123, "Stufe"},
    {124, "LP"},
    {125, "MP"},
    {126, "Normal"},
    {127, "Erf"},
    {128, "St"},
    {129, "LP"},
    {130, "MP"},
    {131, "MP-Kosten"},
    {132, "Angriff"},
    {133, "Abwehr"},
    {134, "Geist"},
    {135, "Tempo"},
    {136, "Waffe"},
    {137, "Schild"},
    {138, "Ruestung"},
    {139, "Helm"},
    {140, "Zubehoer"},
    {146, "Wohin speichern?"},
    {147, "Welchen Stand laden?"},
    {148, "Datei"},
    {151, "Das Spiel beenden?"},
    {152, "Ja"},
    {153, "Nein"},
};

void WriteVocabulary() {
  for (const TTerm& T : Terms) {
    // The shop and inn texts have no setter of their own; the record's field description
    // reaches every text by its chunk id.
    TCatalogVarData D;
    LcfVocabulary->DefineField(T.Id, D, false);
    // The older edition's vocabulary has no place for some of the terms.
    if (D.Data != nullptr) *static_cast<std::string*>(D.Data) = T.Text;
  }
}

// A parameter at level L: Base at level 1, growing by Gain a level.
void SetCurve(TLcfParamCurves& Curves, int32_t Param, int32_t Base, int32_t Gain) {
  for (int32_t L = 1; L <= 99; ++L)
    Curves[static_cast<size_t>(Param * 99 + L - 1)] = uint16_t(Base + Gain * (L - 1));
}

struct TGrowth {
  int32_t Base[6], Gain[6];  // max HP, max SP, attack, defence, spirit, agility
};
constexpr TGrowth Fighter = {{48, 6, 14, 12, 8, 10}, {14, 2, 3, 3, 1, 2}};
constexpr TGrowth Mage = {{32, 24, 8, 8, 16, 12}, {9, 5, 1, 2, 4, 2}};

void SetCurves(TLcfParamCurves& Curves, const TGrowth& G) {
  for (int32_t P = 0; P < 6; ++P) SetCurve(Curves, P, G.Base[P], G.Gain[P]);
}

// The newer edition's experience curve (base, increase, correction) of every class and actor:
// level 2 at 50 experience, level 3 at 120. A troop of two blobs gives 20, so the third won fight
// lifts the party a level, the sixth the next: a player sees a level rise early, and then more
// slowly. The older edition's actors keep their default curve.
constexpr int32_t ExpCurve[3] = {30, 20, 0};

template <class TRecord>
void SetExpCurve(TRecord& R) {
  R.ExpBase = ExpCurve[0];
  R.ExpInflation = ExpCurve[1];
  R.ExpCorrection = ExpCurve[2];
}

// Battle commands 1..5: attack, skill, defend, item, escape.
constexpr TLcfBattleCommands Commands = {1, 2, 3, 4, 5, -1, -1};

void WriteBattleSettings() {
  struct {
    const char* Name;
    int32_t Kind;
  } const List[] = {{"Angriff", 0}, {"Technik", 1}, {"Abwehr", 3}, {"Items", 4}, {"Flucht", 5}};
  LcfBattle->Commands.Clear();
  for (const auto& C : List) {
    TLcfBattleCMDItem* Item = LcfBattle->Commands.Add();
    Item->Name = C.Name;
    Item->Kind = C.Kind;
  }
}

void WriteClasses() {
  LcfJob->Clear();
  for (const auto& [Name, Growth] : {std::pair{"Kaempfer", &Fighter}, {"Magier", &Mage}}) {
    TLcfJobItem* J = LcfJob->Add();
    J->Name = Name;
    SetCurves(J->Params, *Growth);
    J->BattleCommands = Commands;
    SetExpCurve(*J);
    if (Growth == &Mage) {
      TLcfJobLearningItem* L = J->Learning.Add();
      L->Level = 1;
      L->SkillId = 1;
    }
  }
}

void WriteActors() {
  struct {
    const char* Name;
    const char* Title;
    int32_t ClassId;
    bool Armed;
  } const List[] = {{"Alex", "Held", 1, true}, {"Mira", "Magierin", 2, false}, {"Bruno", "Schmied", 1, true}};
  LcfPlayer->Clear();
  int32_t Index = 0;
  for (const auto& A : List) {
    TLcfPlayerItem* P = LcfPlayer->Add();
    P->Name = A.Name;
    P->Title = A.Title;
    P->CharSetName = HeroSheetName;
    P->CharSetIndex = Index;
    P->FaceName = FaceSetName;
    P->FaceIndex = Index;
    P->FinalLevel = 50;
    P->ClassId = A.ClassId;
    SetCurves(P->Params, A.ClassId == 2 ? Mage : Fighter);
    // The older edition's actors have no class and curves of their own, to level 50.
    const TGrowth& Growth = A.ClassId == 2 ? Mage : Fighter;
    for (int32_t Param = 0; Param < 6; ++Param)
      for (int32_t L = 1; L <= 50; ++L)
        SetPrimeParamCurveAt(P->PrimeParams, Param, L, Growth.Base[Param] + Growth.Gain[Param] * (L - 1));
    P->SetInitialEquipment(0, A.Armed ? SwordItem : 0);
    P->SetInitialEquipment(2, ArmourItem);
    P->BattleCommands = Commands;
    if (!PrimeRules()) SetExpCurve(*P);
    if (A.ClassId == 2) {
      TLcfPlayerLearningItem* L = P->Learning.Add();
      L->Level = 1;
      L->SkillId = 1;
    }
    ++Index;
  }
}

void WriteSkillsAndItems() {
  LcfSkill->Clear();
  TLcfSkillItem* Heal = LcfSkill->Add();
  Heal->Name = "Heilung";
  Heal->Description = "Heilt einen Verbuendeten.";
  // The older battle's line: the caster's name, then this.
  Heal->UseMessage1 = " wirkt Heilung!";
  Heal->Cost = 5;
  Heal->Scope = 3;  // one ally
  Heal->Animation = HealAnimation;
  Heal->Power = 30;             // power
  Heal->EffectFlags[0] = true;  // restores hit points
  SetSound(Heal->Sound, "ItemUse");

  LcfItem->Clear();
  TLcfItemItem* Potion = LcfItem->Add();
  Potion->Name = "Trank";
  Potion->Description = "Heilt 50 LP.";
  Potion->ItemType = 6;
  Potion->Price = 20;
  Potion->Recovery[1] = 50;  // hit points healed
  TLcfItemItem* Sword = LcfItem->Add();
  Sword->Name = "Schwert";
  Sword->Description = "Eine einfache Klinge.";
  Sword->ItemType = 1;
  Sword->Price = 120;
  Sword->Bonuses[0] = 10;
  Sword->Animation = BurstAnimation;
  TLcfItemItem* Armour = LcfItem->Add();
  Armour->Name = "Lederruestung";
  Armour->Description = "Leichter Schutz.";
  Armour->ItemType = 3;
  Armour->Price = 80;
  Armour->Bonuses[1] = 8;
}

void WriteEnemies() {
  LcfMonster->Clear();
  TLcfMonsterItem* Blob = LcfMonster->Add();
  Blob->Name = "Blob";
  Blob->GraphicName = MonsterName;
  Blob->Params = {30, 0, 12, 6, 5, 8};
  Blob->Exp = 10;
  Blob->Gold = 15;
  Blob->DropItem = PotionItem;
  Blob->DropChance = 30;

  LcfMonGroup->Clear();
  TLcfMonGroupItem* Troop = LcfMonGroup->Add();
  Troop->Name = "Zwei Blobs";
  for (const auto& [X, Y] : {std::pair{120, 104}, {196, 116}}) {
    TLcfMonGroupMonsterItem* M = Troop->Members.Add();
    M->MonsterId = 1;
    M->X = X;
    M->Y = Y;
  }
}

void WriteTerrainAndConditions() {
  TLcfGroundItem* Meadow = LcfGround->ItemById(1);
  Meadow->Name = "Wiese";
  Meadow->Backdrop = BackdropName;

  TLcfAttribItem* Blow = LcfAttrib->ItemById(1);
  Blow->Name = "Schlag";

  TLcfStatusItem* Down = LcfStatus->ItemById(1);
  Down->Name = "K.O.";
  Down->Messages[0] = " faellt um.";
  Down->Messages[1] = " ist besiegt.";
  Down->Messages[4] = " steht wieder auf.";
}

void WriteAnimations() {
  TLcfAnimationItem* Burst = LcfAnimation->ItemById(BurstAnimation);
  Burst->Name = AnimationName;
  Burst->SheetName = AnimationName;
  // One cell a frame through the ten cells of the sheet, growing.
  Burst->Patterns.Clear();
  for (int32_t F = 0; F < 10; ++F) {
    TLcfAnimationCellItem* Cell = Burst->Patterns.Add()->Cells.Add();
    Cell->Cell = F;
    Cell->Zoom = 80 + 4 * F;
  }
  // The hit sounds with a white flash on the target.
  TLcfAnimationTimingItem* Hit = Burst->Timings.Add();
  Hit->Frame = 2;
  SetSound(Hit->Sound, "EnemyDamage");
  Hit->FlashScope = 1;
  Hit->Flash = {31, 31, 31, 20};

  // The heal: sparkles over the middle of the one healed, with a chime and a green glow on it,
  // so that it never reads as the blow above.
  TLcfAnimationItem* Heal = LcfAnimation->FindOrCreate(HealAnimation);
  Heal->Name = HealAnimationName;
  Heal->SheetName = HealAnimationName;
  Heal->Position = uint8_t(TAnimationPosition::Middle);
  Heal->Patterns.Clear();
  for (int32_t F = 0; F < 10; ++F) Heal->Patterns.Add()->Cells.Add()->Cell = F;
  TLcfAnimationTimingItem* Chime = Heal->Timings.Add();
  Chime->Frame = 1;
  SetSound(Chime->Sound, HealSoundName);
  Chime->FlashScope = 1;
  Chime->Flash = {12, 31, 16, 16};
}

// Lower blocks: 0..2 water, 3..5 animated, 6..17 autotiles, 18.. the plain tiles.
void WriteChipSet() {
  TLcfChipSetItem* World = LcfChipSet->ItemById(1);
  World->Name = ChipSetName;
  World->ChipSetFile = ChipSetName;
  auto& Lower = World->LowerFlags;
  Lower.fill(Walkable);
  for (int32_t Water = 0; Water < 3; ++Water) Lower[size_t(Water)] = Blocked;
  Lower[3] = Blocked;  // whirlpool
  Lower[4] = Blocked;  // lava
  for (TAutotileBlock B : {BlockLava, BlockRoof, BlockWallTop})
    Lower[static_cast<size_t>(LowerChipBlock(4000 + 50 * B))] = Blocked;
  for (TLowerTile T : {LowerBrickWall, LowerStoneWall, LowerDoorWall, LowerDarkness})
    Lower[static_cast<size_t>(LowerChipBlock(5000 + T))] = Blocked;
  // Every upper tile but the empty one is a thing standing in the way.
  World->UpperFlags.fill(Blocked);
  World->UpperFlags[UpperEmpty] = UpperClear;
  // The trader's counter: the decision key reaches across it.
  World->UpperFlags[UpperCounter] = Counter;
}

void WriteNames() {
  LcfSwitch->Clear();
  for (const char* Name : {"Truhe offen", "Kristall frei"}) LcfSwitch->Add()->Name = Name;
  LcfVariable->Clear();
  for (const char* Name : {"Gold gefunden", "Siege"}) LcfVariable->Add()->Name = Name;
}

void WriteCommonEvent() {
  TLcfCommonEventItem* Blessing = LcfCommonEvent->ItemById(BlessingCommonEvent);
  Blessing->Name = "Segen";
  Blessing->Trigger = 5;  // runs only when called
  TScript(Blessing->Script)
      .PlaySound(0, "ItemUse")
      .RecoverParty(0)
      .Message(0, {"Ein warmes Licht umgibt euch.", "Alle sind wieder bei Kraeften."})
      .End();
}

}  // namespace

void WriteDataBase(const std::filesystem::path& Folder) {
  TLcfDataBase DataBase;
  DataBase.Reset();
  WriteSystem();
  WriteVocabulary();
  WriteBattleSettings();
  WriteClasses();
  WriteActors();
  AddBattlerSets();
  WriteSkillsAndItems();
  AddBattleData();
  WriteEnemies();
  if (PrimeRules()) AddPrimeBattleData();
  WriteTerrainAndConditions();
  WriteAnimations();
  WriteChipSet();
  WriteNames();
  WriteCommonEvent();
  DataBase.SaveToFile((Folder / DataBaseFile).string());
}

}  // namespace demo
