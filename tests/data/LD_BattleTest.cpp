// Battle animations, battle settings with the battle layout, battler animation sets.
#include <gtest/gtest.h>

#include "data/LD_Animation.h"
#include "data/LD_Battle.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_DataBase.h"
#include "data/LD_Ground.h"
#include "tests/data/RecordChecks.h"

using namespace hand;

namespace {

// A sound record whose chunk 1 holds the file name "(OFF)"; a cleared timing holds it as its chunk
// 2.
const Bytes OffRecord = Str(1, "(OFF)") + End;
// A pattern whose chunk 1 holds a list of count 0, so it has no cells; V(0) is the single byte 0.
const Bytes ClearedPattern = Blk(1, V(0)) + End;

// Collects each item's Id in list order, so a test can check which items a load kept and in what
// order.
std::vector<int32_t> Ids(const TCatalog& L) {
  std::vector<int32_t> Out;
  for (int32_t I = 0; I < L.Count(); ++I) Out.push_back(L.Items(I)->Id());
  return Out;
}

}  // namespace

// Each expected byte string is spelt out chunk by chunk; a cleared cell saves only the end marker,
// so none of its chunks are written once cleared.
TEST(LcfAnimation, ClearedRecords) {
  EXPECT_EQ(ClearedBytes<TLcfAnimationTimingItem>(), Blk(2, OffRecord) + Byte(3, 0) + End);
  CheckDefaults<TLcfAnimationTimingItem>({{{1, 0}, {4, 31}, {5, 31}, {6, 31}, {7, 31}, {8, 0}}, {}});
  EXPECT_EQ(ClearedBytes<TLcfAnimationCellItem>(), End);
  CheckDefaults<TLcfAnimationCellItem>(
      {{{2, 0}, {3, 0}, {4, 0}, {5, 100}, {6, 100}, {7, 100}, {8, 100}, {9, 100}, {10, 0}}, {{1, true}}});
  EXPECT_EQ(ClearedBytes<TLcfAnimationPatternItem>(), ClearedPattern);
  std::vector<std::pair<uint32_t, Bytes>> Frames;
  for (uint32_t Id = 1; Id <= 20; ++Id) Frames.push_back({Id, ClearedPattern});
  // A cleared animation saves 20 patterns, ids 1 to 20, each the empty ClearedPattern; FrameCount
  // reads that count back as 20.
  EXPECT_EQ(ClearedBytes<TLcfAnimationItem>(),
            Blk(6, V(0)) + Byte(9, 0) + Byte(10, 2) + Blk(12, List(Frames)) + End);
  CheckDefaults<TLcfAnimationItem>({{}, {{3, false}}});
  EXPECT_EQ(Loaded<TLcfAnimationItem>(End)->FrameCount(), 20);
}

TEST(LcfAnimation, LoadsHandWrittenAnimation) {
  // Timing chunks: 1 the frame, 2 a nested sound record, 3 the flash scope, 4 to 7 the flash
  // values, 8 the shake.
  const Bytes Timing = Int(1, 4) + Blk(2, Str(1, "Slash") + End) + Byte(3, 1) + Int(4, 10) + Int(5, 20) +
                       Int(6, 30) + Int(7, 25) + Int(8, 2) + End;
  const Bytes Cell = Bool(1, false) + Int(2, 7) + Int(3, -16) + Int(4, 8) + Int(5, 150) + Int(6, 90) +
                     Int(7, 80) + Int(8, 70) + Int(9, 60) + Int(10, 25) + End;
  // Chunk 12 holds two patterns: pattern 1 lists cell 1 (empty) and cell 2 (the hand-written
  // Cell), and pattern 2 is empty. Patterns.ItemAt(0)->Cells.ItemAt(1) is therefore Cell, and
  // pattern 2 has no cells.
  const Bytes B = Str(1, "Cut") + Str(2, "Sword") + Bool(3, true) + Blk(6, List({{1, Timing}})) + Byte(9, 1) +
                  Byte(10, 0) + Blk(12, List({{1, Blk(1, List({{1, End}, {2, Cell}})) + End}, {2, End}})) +
                  End;
  auto A = Loaded<TLcfAnimationItem>(B);
  EXPECT_EQ(A->Name, "Cut");
  EXPECT_EQ(A->SheetName, "Sword");
  EXPECT_TRUE(A->LargeCells);
  EXPECT_EQ(A->Scope, 1);
  EXPECT_EQ(A->Position, 0);
  ASSERT_EQ(A->Timings.Count(), 1);
  const TLcfAnimationTimingItem* T = A->Timings.ItemAt(0);
  EXPECT_EQ(T->Frame, 4);
  EXPECT_EQ(T->Sound.FileName, "Slash");
  EXPECT_EQ(T->FlashScope, 1);
  // Chunks 4 to 7 fill the flash array in order: 10, 20, 30, 25.
  EXPECT_EQ(T->Flash, (std::array<int32_t, 4>{10, 20, 30, 25}));
  EXPECT_EQ(T->Shake, 2);
  EXPECT_EQ(A->FrameCount(), 2);
  const TLcfAnimationCellItem* C = A->Patterns.ItemAt(0)->Cells.ItemAt(1);
  EXPECT_FALSE(C->Visible);
  EXPECT_EQ(C->Cell, 7);
  EXPECT_EQ(C->X, -16);
  EXPECT_EQ(C->Y, 8);
  EXPECT_EQ(C->Zoom, 150);
  // Chunk 5 sets Zoom to 150, and chunks 6 to 9 fill Tone in order.
  EXPECT_EQ(C->Tone, (std::array<int32_t, 4>{90, 80, 70, 60}));
  EXPECT_EQ(C->Transparency, 25);
  EXPECT_EQ(A->Patterns.ItemAt(1)->Cells.Count(), 0);
}

TEST(LcfAnimation, ListLoadingKeepsItemsAndDropsTheRest) {
  TLcfAnimation L;
  // SetCount(5) gives items with ids 1 to 5. Loading a three-item list keeps item 1 as the very
  // same object and drops ids 4 and 5.
  L.SetCount(5);
  TLcfAnimationItem* First = L.ItemById(1);
  Load(L, List({{1, Str(1, "A") + End}, {2, End}, {3, Str(1, "C") + End}}));
  EXPECT_EQ(Ids(L), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(L.ItemById(1), First);
  EXPECT_EQ(First->Name, "A");
  EXPECT_EQ(L.ItemById(3)->Name, "C");

  // Ids with a gap: an item the stream does not hold goes.
  Load(L, List({{1, End}, {5, Str(1, "E") + End}}));
  EXPECT_EQ(Ids(L), (std::vector<int32_t>{1, 5}));
  // Item 1 was loaded from End alone and now has an empty name, not the "A" it held before.
  EXPECT_EQ(L.ItemById(1)->Name, "");
  EXPECT_EQ(L.ItemById(5)->Name, "E");

  // A list that gaps, shrinking.
  Load(L, List({{5, End}}));
  EXPECT_EQ(Ids(L), (std::vector<int32_t>{5}));

  // The count byte is changed from 1 to 2, so the stream promises two items but holds one. The
  // reader throws EReadError, and the list is left empty.
  Bytes Short = List({{1, End}});
  Short[0] = 2;
  EXPECT_THROW(Load(L, Short), EReadError);
  EXPECT_EQ(L.Count(), 0);
}

TEST(LcfBattle, ClearedRecordAndHandWrittenSettings) {
  // A cleared command still writes chunk 1, even with an empty name.
  EXPECT_EQ(ClearedBytes<TLcfBattleCMDItem>(), Str(1, "") + End);
  CheckDefaults<TLcfBattleCMDItem>({{{2, 0}}, {}});
  // A cleared battle setting holds one command, id 1, with an empty name, and writes no other
  // chunk.
  EXPECT_EQ(ClearedBytes<TLcfBattle>(), Blk(10, List({{1, Str(1, "") + End}})) + End);
  CheckDefaults<TLcfBattle>({{{2, 0}, {6, 0}, {7, 0}, {16, 1}, {20, 0}, {26, 1}, {27, 0}, {28, 0}, {29, 0}},
                             {{9, true}, {24, false}, {25, false}}});

  // Chunks 4 and 15 both appear, with the values 3 and 1.
  const Bytes B = Int(2, 1) + Int(4, 3) + Int(6, 6) + Int(7, 7) + Bool(9, false) +
                  Blk(10, List({{1, Str(1, "Fight") + End}, {2, Str(1, "Run") + Int(2, 3) + End}})) +
                  Int(15, 1) + Int(16, 16) + Int(20, 20) + Bool(24, true) + Bool(25, true) + Int(26, 26) +
                  Int(27, 27) + Int(28, 28) + Int(29, 2) + End;
  auto S = Loaded<TLcfBattle>(B);
  EXPECT_EQ(S->ExtraConditions, 1);
  EXPECT_EQ(S->DefeatContinues, 1);  // chunk 15, read after chunk 4
  EXPECT_EQ(S->Setting6, 6);
  EXPECT_EQ(S->Layout, 7);
  EXPECT_FALSE(S->Flag9);
  ASSERT_EQ(S->Commands.Count(), 2);
  EXPECT_EQ(S->Commands.ItemById(2)->Name, "Run");
  // ItemAt(1) is the command with id 2, whose chunk 2 was 3.
  EXPECT_EQ(S->Commands.ItemAt(1)->Kind, 3);
  EXPECT_EQ(S->DefeatValue, 16);
  EXPECT_EQ(S->WindowSize, 20);
  EXPECT_TRUE(S->TranslucentWindows);
  EXPECT_TRUE(S->DefeatTeleport);
  EXPECT_EQ(S->DefeatMap, 26);
  EXPECT_EQ(S->DefeatX, 27);
  EXPECT_EQ(S->DefeatY, 28);
  EXPECT_EQ(S->DefeatDirection, 2);
  // One field, written under both chunks.
  const Bytes Out = Save(*S);
  // The 3 from chunk 4 is gone: the save writes 1 under chunk 4 as well as chunk 15.
  EXPECT_TRUE(Contains(Out, Int(4, 1)));
  EXPECT_TRUE(Contains(Out, Int(15, 1)));
}

TEST(LcfBattle, PlacementOverTheBattleConditions) {
  // Db is made before LcfGround and LcfBattle are read. Terrain 1 gets its own placement base,
  // angle and depth, so cases with terrain 1 differ from those with terrain 0.
  TLcfDataBase Db;
  LcfGround->ItemById(1)->PlacementBase = 130;
  LcfGround->ItemById(1)->PlacementAngle = 200;
  LcfGround->ItemById(1)->PlacementDepth = 20000;
  const TLcfBattle& B = *LcfBattle;
  // Half width 12, count 3; layout 0 without a terrain gives spreads of 10 (index 1) and 16 (index 0).
  using enum TBattleCondition;
  struct TCase {
    TBattleCondition Condition;
    int32_t Index, Terrain, Layout;
    int32_t BattlerX, EnemyX, BattlerY, EnemyY;
  } Cases[] = {
      {Normal, 1, 0, 0, 274, 70, 127, 146},     {Initiative, 1, 0, 0, 274, 70, 127, 146},
      {BackAttack, 1, 0, 0, 46, 250, 127, 146}, {Surround, 1, 0, 0, 46, 176, 112, 146},
      {Surround, 0, 0, 0, 268, 144, 112, 112},  {Pincer, 1, 0, 0, 160, 38, 127, 146},
      {Pincer, 0, 0, 0, 160, 276, 112, 112},    {Normal, 1, 1, 0, 271, 73, 137, 147},
      {Pincer, 1, 1, 0, 160, 41, 137, 130},     {Normal, 1, 0, 2, 268, 76, 139, 132 + 17},
  };
  // Each case calls the four placement methods with half width 12 and count 3, varying condition,
  // index, terrain and layout.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "condition " << int(C.Condition) << " index " << C.Index << " terrain "
                                    << C.Terrain << " layout " << C.Layout);
    EXPECT_EQ(B.BattlerX(C.Condition, C.Layout, 12, C.Index, 3, C.Terrain), C.BattlerX);
    EXPECT_EQ(B.EnemyX(C.Condition, C.Layout, 12, C.Index, 3, C.Terrain), C.EnemyX);
    EXPECT_EQ(B.BattlerY(C.Condition, C.Layout, C.Index, 3, C.Terrain), C.BattlerY);
    EXPECT_EQ(B.EnemyY(C.Condition, C.Layout, C.Index, 3, C.Terrain), C.EnemyY);
  }
  // A pincer puts battlers at one x whatever the index.
  for (int32_t Index = 0; Index < 8; ++Index) EXPECT_EQ(B.BattlerX(Pincer, 0, 20, Index, 7, 0), 152);
  // Indexes outside the tables read 0 and never fault.
  EXPECT_EQ(TLcfBattle::FormationA(8, 0), 0);
  EXPECT_EQ(TLcfBattle::FormationB(-1, 0), 0);
  EXPECT_EQ(TLcfBattle::FormationC(0, 8), 0);
  EXPECT_EQ(TLcfBattle::FormationD(7, -1), 0);
  EXPECT_EQ(TLcfBattle::SideS1(8), 0);
  // Index 9 with count 9 lies outside the formation tables, yet EnemyX still returns a value, 28,
  // instead of faulting.
  EXPECT_EQ(B.EnemyX(Normal, 0, 12, 9, 9, 0), 28);
  // Terrain 2 throws ELcfTableError, unlike the out-of-range formation indexes above, which read
  // 0.
  EXPECT_THROW(B.BattlerX(Normal, 0, 12, 0, 0, 2), ELcfTableError);
}

TEST(LcfBattle, ATerrainsPlacementAtTheEndsOfItsRangeStaysFarOffTheScreen) {
  TLcfDataBase Db;
  const TLcfBattle& B = *LcfBattle;
  using enum TBattleCondition;
  struct TCase {
    int32_t Base, Angle;
    bool Below;
  } Cases[] = {
      {INT32_MAX, 1571, true}, {INT32_MAX, -1571, true}, {INT32_MIN, -1571, false}, {INT32_MIN, 1571, false}};
  // For each extreme base and each sign of angle, three placements are checked: a battler and an
  // enemy in a normal battle, and an enemy with index 1 of 3 in a pincer.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "base " << C.Base << " angle " << C.Angle);
    LcfGround->ItemById(1)->PlacementBase = C.Base;
    LcfGround->ItemById(1)->PlacementAngle = C.Angle;
    for (int32_t Y :
         {B.BattlerY(Normal, 0, 0, 1, 1), B.EnemyY(Normal, 0, 0, 1, 1), B.EnemyY(Pincer, 0, 1, 3, 1)}) {
      // Far off the screen on the side of the base, and a battler's height can still be taken away.
      EXPECT_GE(C.Below ? Y : -Y, 1 << 29) << Y;
      // The upper bound 1 << 30 keeps the result well inside int32 on that side; Y is negated when
      // the base is INT32_MIN.
      EXPECT_LE(C.Below ? Y : -Y, 1 << 30) << Y;
    }
  }
}

TEST(LcfBattle, RowOf) {
  using enum TBattleCondition;
  // Under a pincer the row alternates with the index: 0 and 2 go to row 1, and 1 goes to row 0.
  EXPECT_EQ(TLcfBattle::RowOf(Pincer, 0), 1);
  EXPECT_EQ(TLcfBattle::RowOf(Pincer, 1), 0);
  EXPECT_EQ(TLcfBattle::RowOf(Pincer, 2), 1);
  // Initiative, back attack and surround put index 1 in row 1.
  for (TBattleCondition C : {Initiative, BackAttack, Surround}) EXPECT_EQ(TLcfBattle::RowOf(C, 1), 1);
  // A stray number read from data places as a normal battle does.
  for (TBattleCondition C : {Normal, TBattleCondition(5)}) EXPECT_EQ(TLcfBattle::RowOf(C, 0), 0);
}

TEST(LcfAnimation2, DefaultSetHasNamedPosesAndWeapons) {
  const char* Names[12] = {"Basis Operation (Warten)",
                           "Rechts angreifen",
                           "Links angreifen",
                           "Spez. Technik",
                           "Tod",
                           "Schaden",
                           "Status",
                           "Verteidiugng",
                           "Nach Links laufen",
                           "Nach rechts laufen",
                           "Gewonnen",
                           "Items"};
  // A cleared set holds 32 poses and 32 weapons. Only the first 12 poses write a name in chunk 1;
  // the other poses and all weapons save just End.
  std::vector<std::pair<uint32_t, Bytes>> Poses, Weapons;
  for (uint32_t Id = 1; Id <= 32; ++Id) {
    Poses.push_back({Id, (Id <= 12 ? Str(1, Names[Id - 1]) : Bytes{}) + End});
    Weapons.push_back({Id, End});
  }
  EXPECT_EQ(ClearedBytes<TLcfAnimation2Item>(), Blk(10, List(Poses)) + Blk(11, List(Weapons)) + End);
  CheckDefaults<TLcfAnimation2Item>({{{2, 20}}, {}});
  CheckDefaults<TLcfBattleMyCharacterItem>({{{3, 0}, {4, 0}, {5, 1}}, {}});
  CheckDefaults<TLcfCBAWeaponItem>({{{3, 0}}, {}});
  // ItemAt(12) is pose 13, the first past the named ones, so its name is empty.
  EXPECT_EQ(Loaded<TLcfAnimation2Item>(End)->Poses.ItemAt(12)->Name, "");
}

TEST(LcfAnimation2, LoadsHandWrittenSet) {
  // Pose chunks: 1 name, 2 sheet, 3 index, 4 ShowsAnimation, 5 BattleAnimationId.
  const Bytes Pose = Str(1, "Stand") + Str(2, "Knight") + Int(3, 2) + Int(4, 1) + Int(5, 0) + End;
  // Weapon chunks: 1 name, 2 sheet, 3 index.
  const Bytes Weapon = Str(1, "Blade") + Str(2, "Weapons") + Int(3, 4) + End;
  auto A = Loaded<TLcfAnimation2Item>(Str(1, "Knight") + Int(2, 5) + Blk(10, List({{1, Pose}})) +
                                      Blk(11, List({{1, End}, {2, Weapon}})) + End);
  EXPECT_EQ(A->Name, "Knight");
  EXPECT_EQ(A->Speed, 5);
  ASSERT_EQ(A->Poses.Count(), 1);
  const TLcfBattleMyCharacterItem* P = A->Poses.ItemAt(0);
  EXPECT_EQ(P->Name, "Stand");
  EXPECT_EQ(P->SheetName, "Knight");
  EXPECT_EQ(P->Index, 2);
  EXPECT_EQ(P->ShowsAnimation, 1);
  EXPECT_EQ(P->BattleAnimationId, 0);
  ASSERT_EQ(A->Weapons.Count(), 2);
  // ItemAt(1) is the weapon with id 2; weapon 1 was loaded from End alone.
  const TLcfCBAWeaponItem* W = A->Weapons.ItemAt(1);
  EXPECT_EQ(W->Name, "Blade");
  EXPECT_EQ(W->SheetName, "Weapons");
  EXPECT_EQ(W->Index, 4);
}

// A pose left at its defaults is a cell of its sheet; chunk 4 makes it the battle animation of
// chunk 5.
TEST(LcfAnimation2, APoseIsACellUnlessMarkedAsABattleAnimation) {
  // Loaded from End alone, a pose's BattleAnimationId is 1 and ShowsAnimation is 0.
  const auto Default = Loaded<TLcfBattleMyCharacterItem>(End);
  EXPECT_FALSE(Default->ShowsAnimation != 0);
  EXPECT_EQ(Default->BattleAnimationId, 1);
  // Chunk 4 set to 1 marks the pose as an animation, and chunk 5 picks animation 7.
  const auto Marked = Loaded<TLcfBattleMyCharacterItem>(Int(4, 1) + Int(5, 7) + End);
  EXPECT_TRUE(Marked->ShowsAnimation != 0);
  EXPECT_EQ(Marked->BattleAnimationId, 7);
}
