/*
 * Holds the battle settings' chunk tables and the placement arithmetic for battlers and enemies.
 * Formation tables, indexed [count][index], give fractions. Spread turns FormationA into a
 * horizontal offset from a depth, and Row turns a fraction into a vertical position from a base
 * and an angle. Each takes its values from the terrain when one is named and from the layout's
 * defaults otherwise. The X and Y methods combine these per battle condition, and any index
 * outside 0..7 reads 0 from every table.
 */
#include "data/LD_Battle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "data/LD_Ground.h"

using namespace lcffield;

TObjectView<TLcfBattle> LcfBattle;

namespace {

// Row Count, entry Index: the depth fraction for Spread, and the row factor for BattlerY outside a
// surround.
constexpr double TableA[8][8] = {
    {0.5, 0, 0, 0, 0, 0, 0, 0},
    {0, 1.0, 0, 0, 0, 0, 0, 0},
    {0, 0.5, 1.0, 0, 0, 0, 0, 0},
    {0, 0.33, 0.66, 1.0, 0, 0, 0, 0},
    {0, 0.25, 0.5, 0.75, 1.0, 0, 0, 0},
    {0, 0, 0.5, 0.5, 1.0, 1.0, 0, 0},
    {0, 0.25, 0.33, 0.5, 0.66, 0.75, 1.0, 0},
    {0, 0, 0.33, 0.33, 0.66, 0.66, 1.0, 1.0},
};

constexpr double TableB[8][8] = {
    {0.5, 0, 0, 0, 0, 0, 0, 0},
    {0, 1.0, 0, 0, 0, 0, 0, 0},
    {0, 1.0, 0.5, 0, 0, 0, 0, 0},
    {0, 0.75, 0.25, 1.0, 0, 0, 0, 0},
    {0, 0.5, 1.0, 0.25, 0.75, 0, 0, 0},
    {0, 0.4, 0.8, 0.2, 0.6, 1.0, 0, 0},
    {0, 0.33, 0.66, 1.0, 0.25, 0.5, 1.0, 0},
    {0, 0.28, 0.56, 0.84, 0.14, 0.42, 0.7, 0.98},
};

constexpr double TableC[8][8] = {
    {0.5, 0, 0, 0, 0, 0, 0, 0},
    {0.5, 0.5, 0, 0, 0, 0, 0, 0},
    {0, 0.5, 1.0, 0, 0, 0, 0, 0},
    {0, 0, 1.0, 1.0, 0, 0, 0, 0},
    {0, 0.33, 0.5, 0.66, 1.0, 0, 0, 0},
    {0, 0, 0.5, 0.5, 1.0, 1.0, 0, 0},
    {0, 0.25, 0.33, 0.5, 0.66, 0.75, 1.0, 0},
    {0, 0, 0.33, 0.33, 0.66, 0.66, 1.0, 1.0},
};

// Pixel offsets added to an enemy's X in the normal, initiative and back-attack cases.
constexpr int32_t TableD[8][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},        {24, 0, 0, 0, 0, 0, 0, 0},        {48, 48, 0, 0, 0, 0, 0, 0},
    {48, 48, 0, 0, 0, 0, 0, 0},      {56, 56, 56, 8, 8, 0, 0, 0},      {56, 56, 56, 8, 8, 0, 0, 0},
    {64, 64, 64, 64, 16, 16, 16, 0}, {64, 64, 64, 64, 16, 16, 16, 16},
};

// S1 is -1 for even indexes and 1 for odd ones; S2 is its negation, so SideS2 < 0 picks the even
// indexes.
constexpr int32_t S1[8] = {-1, 1, -1, 1, -1, 1, -1, 1};
constexpr int32_t S2[8] = {1, -1, 1, -1, 1, -1, 1, -1};

bool InTable(int32_t I) { return I >= 0 && I < 8; }

template <class T>
T At(const T (&Table)[8][8], int32_t Count, int32_t Index) {
  // Out of range, the value-initialised T is 0 or 0.0.
  return InTable(Count) && InTable(Index) ? Table[Count][Index] : T{};
}

const TLcfGroundItem* TerrainOf(int32_t Terrain) {
  // A terrain id of 0 or less means no terrain, so Spread and Row fall back to the layout.
  return Terrain > 0 ? LcfGround->ItemById(Terrain) : nullptr;
}

// Depth is in thousandths of a pixel. For example, layout 0, no terrain, Count 2, Index 1: 16000 /
// 1000 * (1 - 0.5) = 8; layout 2 gives 12. Truncation is toward zero.
int32_t Spread(int32_t Layout, int32_t Index, int32_t Count, const TLcfGroundItem* Ground) {
  const int32_t Depth = Ground ? Ground->PlacementDepth : Layout == 2 ? 24000 : 16000;
  return static_cast<int32_t>(std::trunc(Depth / 1000.0 * (1 - TLcfBattle::FormationA(Count, Index))));
}

// Base + Trunc(Sin(Angle / 1000) * 120 * Factor), from the terrain or the layout.
int32_t Row(int32_t Layout, const TLcfGroundItem* Ground, double Factor) {
  const int32_t Base = Ground ? Ground->PlacementBase : Layout == 2 ? 132 : 112;
  const int32_t Angle = Ground ? Ground->PlacementAngle : Layout == 2 ? 196 : 392;
  // A terrain's base may be any number the data holds: the sum is taken wide and held far off the
  // screen either way, with room left for the offsets the battlers' own placement takes from it.
  constexpr int64_t FarOff = int64_t{1} << 30;
  // The angle is in thousandths of a radian. For example, layout 0 with no terrain and Factor 1:
  // sin(0.392) ≈ 0.382, times 120 gives 45.8, truncated to 45, so Y = 112 + 45 = 157.
  const int64_t Y = int64_t{Base} + static_cast<int64_t>(std::trunc(std::sin(Angle / 1000.0) * 120 * Factor));
  return static_cast<int32_t>(std::clamp(Y, -FarOff, FarOff));
}

}  // namespace

const TFieldTable<TLcfBattleCMDItem>& TLcfBattleCMDItem::Fields() {
  static const TFieldTable<TLcfBattleCMDItem> Table = {
      StrField(1, &TLcfBattleCMDItem::Name, TEmpty::Write),
      IntField(2, &TLcfBattleCMDItem::Kind, 0),
  };
  return Table;
}

const TFieldTable<TLcfBattle>& TLcfBattle::Fields() {
  using R = TLcfBattle;
  // Chunk 10 holds the commands; Flag9, DefeatValue and DefeatMap default to true, 1 and 1.
  static const TFieldTable<R> Table = {
      IntField(2, &R::ExtraConditions, 0),
      IntField(4, &R::DefeatContinues, 0),
      IntField(6, &R::Setting6, 0),
      IntField(7, &R::Layout, 0),
      BoolField(9, &R::Flag9, true),
      ListOf(10, &R::Commands, 1),
      IntField(15, &R::DefeatContinues, 0),
      IntField(16, &R::DefeatValue, 1),
      IntField(20, &R::WindowSize, 0),
      BoolField(24, &R::TranslucentWindows, false),
      BoolField(25, &R::DefeatTeleport, false),
      IntField(26, &R::DefeatMap, 1),
      IntField(27, &R::DefeatX, 0),
      IntField(28, &R::DefeatY, 0),
      IntField(29, &R::DefeatDirection, 0),
  };
  return Table;
}

double TLcfBattle::FormationA(int32_t Count, int32_t Index) { return At(TableA, Count, Index); }
double TLcfBattle::FormationB(int32_t Count, int32_t Index) { return At(TableB, Count, Index); }
double TLcfBattle::FormationC(int32_t Count, int32_t Index) { return At(TableC, Count, Index); }
int32_t TLcfBattle::FormationD(int32_t Count, int32_t Index) { return At(TableD, Count, Index); }
int32_t TLcfBattle::SideS1(int32_t Index) { return InTable(Index) ? S1[Index] : 0; }
int32_t TLcfBattle::SideS2(int32_t Index) { return InTable(Index) ? S2[Index] : 0; }

// Normal and initiative place battlers at the right: with HalfWidth 12 and S 8 the result is 296 -
// 12 - 8 = 276. A back attack mirrors them to the left. In a surround only even indexes move left,
// and a pincer puts every battler at 172 - HalfWidth.
int32_t TLcfBattle::BattlerX(TBattleCondition Condition, int32_t Layout, int32_t HalfWidth, int32_t Index,
                             int32_t Count, int32_t Terrain) const {
  const int32_t S = Spread(Layout, Index, Count, TerrainOf(Terrain));
  if (Condition == TBattleCondition::BackAttack) return S - HalfWidth + 48;
  if (Condition == TBattleCondition::Surround && SideS2(Index) < 0) return S + 24 + HalfWidth;
  if (Condition == TBattleCondition::Pincer) return 172 - HalfWidth;
  return 296 - HalfWidth - S;
}

// By default enemies stand at the left, shifted by FormationD; for example, Count 4, Index 0 adds
// 56. A surround alternates X between 144 (even) and 176 (odd). A pincer sends even indexes left
// and odd ones right.
int32_t TLcfBattle::EnemyX(TBattleCondition Condition, int32_t Layout, int32_t HalfWidth, int32_t Index,
                           int32_t Count, int32_t Terrain) const {
  const int32_t S = Spread(Layout, Index, Count, TerrainOf(Terrain));
  switch (Condition) {
    case TBattleCondition::BackAttack:
      return 320 - S - FormationD(Count, Index) - HalfWidth;
    case TBattleCondition::Surround:
      return SideS1(Index) * 16 + 160;
    case TBattleCondition::Pincer:
      return SideS2(Index) < 0 ? S + HalfWidth + 16 : 304 - S - HalfWidth;
    default:
      return S + FormationD(Count, Index) + HalfWidth;
  }
}

// Only a surround swaps TableA for TableC.
int32_t TLcfBattle::BattlerY(TBattleCondition Condition, int32_t Layout, int32_t Index, int32_t Count,
                             int32_t Terrain) const {
  const double T =
      Condition == TBattleCondition::Surround ? FormationC(Count, Index) : FormationA(Count, Index);
  return Row(Layout, TerrainOf(Terrain), T);
}

// TableC applies only when a terrain is named and the condition is a pincer; every other case uses
// TableB.
int32_t TLcfBattle::EnemyY(TBattleCondition Condition, int32_t Layout, int32_t Index, int32_t Count,
                           int32_t Terrain) const {
  const TLcfGroundItem* Ground = TerrainOf(Terrain);
  const double X =
      Ground && Condition == TBattleCondition::Pincer ? FormationC(Count, Index) : FormationB(Count, Index);
  return Row(Layout, Ground, X);
}

// Initiative, back attack and surround give row 1. A pincer alternates by Value: even gives 1 and
// odd gives 0. Normal gives 0.
int32_t TLcfBattle::RowOf(TBattleCondition Condition, int32_t Value) {
  switch (Condition) {
    case TBattleCondition::Initiative:
    case TBattleCondition::BackAttack:
    case TBattleCondition::Surround:
      return 1;
    case TBattleCondition::Pincer:
      return (Value + 1) % 2;
    default:
      return 0;
  }
}
