// The battle settings: battle commands, what a lost battle does, and the screen positions of
// battlers from the formation tables and the terrain.
#pragma once
#include <cstdint>
#include <string>

#include "data/LD_Table.h"
#include "data/ObjectView.h"

// How the party meets the troop: the battle condition, an integer the battle scene holds and
// the encounter, the event command and the command line write.
enum class TBattleCondition : int32_t { Normal, Initiative, BackAttack, Surround, Pincer };

// What a battle command of the database does; a skill subset lists the skills of its own type.
enum class TBattleCommandKind : int32_t { Attack, Skill, SkillSubset, Defend, Item, Escape };

class TLcfBattleCMDItem : public TCatalogRecord<TLcfBattleCMDItem> {
 public:
  using TCatalogRecord::TCatalogRecord;
  std::string Name;
  int32_t Kind;  // a TBattleCommandKind
  TBattleCommandKind CommandKind() const { return TBattleCommandKind(Kind); }
  static const TFieldTable<TLcfBattleCMDItem>& Fields();
};

using TLcfBattleCMD = TLcfTable<TLcfBattleCMDItem, &TTableMessages::BattleCMD>;

class TLcfBattle : public TCatalogRecord<TLcfBattle, TCatalogBaseItem> {
 public:
  int32_t ExtraConditions;  // non-zero: a surround and a pincer may occur
  // Non-zero: a lost battle does not end the game. Chunks 4 and 15 both hold it; the one read
  // last wins.
  int32_t DefeatContinues;
  int32_t Setting6;  // kept to be written back; the runtime does not use its meaning
  int32_t Layout;    // battle layout 0, 1 or 2: how the battle windows are arranged
  bool Flag9;        // kept to be written back; the runtime does not use its meaning
  TLcfBattleCMD Commands;
  int32_t DefeatValue;      // handed to the interpreter after a lost battle that goes on
  int32_t WindowSize;       // 1: the small battle windows
  bool TranslucentWindows;  // window backgrounds drawn translucent on the map and in battle
  bool DefeatTeleport;      // after such a battle the party goes to the place below
  int32_t DefeatMap;
  int32_t DefeatX, DefeatY;
  int32_t DefeatDirection;  // a TTeleportFacing value

  TLcfBattle() { Clear(); }

  // Screen positions (pixels on the 320 x 240 battle screen). Layout is the battle layout value,
  // Index and Count the formation table indexes, Terrain a terrain id or 0 or less for none.
  int32_t BattlerX(TBattleCondition Condition, int32_t Layout, int32_t HalfWidth, int32_t Index,
                   int32_t Count, int32_t Terrain) const;
  int32_t EnemyX(TBattleCondition Condition, int32_t Layout, int32_t HalfWidth, int32_t Index, int32_t Count,
                 int32_t Terrain) const;
  int32_t BattlerY(TBattleCondition Condition, int32_t Layout, int32_t Index, int32_t Count,
                   int32_t Terrain) const;
  int32_t EnemyY(TBattleCondition Condition, int32_t Layout, int32_t Index, int32_t Count,
                 int32_t Terrain) const;
  static int32_t RowOf(TBattleCondition Condition, int32_t Value);

  // The formation tables by [count][index], 0 outside 0..7; the side signs by index, 0 outside.
  static double FormationA(int32_t Count, int32_t Index);
  static double FormationB(int32_t Count, int32_t Index);
  static double FormationC(int32_t Count, int32_t Index);
  static int32_t FormationD(int32_t Count, int32_t Index);
  static int32_t SideS1(int32_t Index);
  static int32_t SideS2(int32_t Index);

  static const TFieldTable<TLcfBattle>& Fields();
};

extern TObjectView<TLcfBattle> LcfBattle;
