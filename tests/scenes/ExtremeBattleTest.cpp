// One battle of each edition, in the whole program, on a database at the ends of what its values
// can hold: enemies of attack and spirit 9,999 and experience and gold at the 32-bit maximum,
// actors at their highest parameters, and weapons whose attributes the enemies take at 1,000
// percent or at the 32-bit maximum, and maxima below zero. Every hit must take what one hit may
// take and no more, every HP and SP stay between 0 and its maximum, and the rewards end at their
// limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "data/Edition.h"
#include "data/LD_Attrib.h"
#include "data/LD_Battle.h"
#include "data/LD_Item.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_System.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "platform/KeyState.h"
#include "tests/data/EditionGuard.h"
#include "tests/scenes/GameRig.h"

namespace {

enum : int32_t { Edge = 1, Storm = 2, Rift = 3, Void = 4 };
enum : int32_t { Sword = 1, RiftBlade = 2 };

// The database of the battle test, on the minimal game the rig writes: two actors at their
// highest parameters, one with a sword of two attributes at 1,000 percent, one with a blade of
// two attributes at the 32-bit maximum, against two enemies of HP Cap, the most one hit takes,
// whose maximum SP is the lowest 32-bit number, and a third whose maximum HP is: a maximum below
// zero counts as zero, so the third has fallen before the battle starts.
void MakeExtremeDatabase(int32_t MaxHp, int32_t Cap) {
  const auto Attribute = [](int32_t Id, TAttribKind Kind, int32_t Rate) {
    TLcfAttribItem& A = *LcfAttrib->FindOrCreate(Id);
    A.Name = "Attribute" + std::to_string(Id);
    A.Kind = uint8_t(Kind);
    A.Rates.fill(Rate);
  };
  Attribute(Edge, TAttribKind::Physical, 1000);
  Attribute(Storm, TAttribKind::Magical, 1000);
  Attribute(Rift, TAttribKind::Physical, INT32_MAX);
  Attribute(Void, TAttribKind::Magical, INT32_MAX);

  const auto Weapon = [](int32_t Id, std::vector<uint8_t> Attributes) {
    TLcfItemItem& W = *LcfItem->FindOrCreate(Id);
    W.Name = "Weapon" + std::to_string(Id);
    W.ItemType = 1;
    W.HitRate = 100;  // never misses: every blow lands
    W.Bonuses = {999, 0, 0, 0};
    W.AttributeFlags.Values = std::move(Attributes);
  };
  Weapon(Sword, {1, 1, 0, 0});
  Weapon(RiftBlade, {0, 0, 1, 1});

  // The newer edition's actors fight by the commands of the battle settings: attack alone.
  if (!PrimeRules()) {
    LcfBattle->Commands.Clear();
    TLcfBattleCMDItem& Attack = *LcfBattle->Commands.Add();
    Attack.Name = "Attack";
    Attack.Kind = 0;
  }
  LcfSystem->TestPlayers.Clear();
  for (const int32_t Id : {1, 2}) {
    TLcfPlayerItem& A = *LcfPlayer->FindOrCreate(Id);
    A.Name = Id == 1 ? "Ada" : "Bo";
    A.CriticalHits = true;
    A.CriticalChance = 1;  // every blow is critical: the damage tripled first
    for (int32_t Level = 1; Level <= 99; ++Level) {
      A.SetParamAtLevel(0, Level, MaxHp);
      A.SetParamAtLevel(1, Level, 999);
      for (int32_t P = 2; P <= 5; ++P) A.SetParamAtLevel(P, Level, 999);
    }
    A.BattleCommands = {1, -1, -1, -1, -1, -1, -1};
    TLcfTestPlayerItem& T = *LcfSystem->TestPlayers.Add();
    T.ActorId = Id;
    T.Level = 1;
    T.Equip = {Id == 1 ? Sword : RiftBlade, 0, 0, 0, 0};
  }

  TLcfMonsterItem& Titan = *LcfMonster->FindOrCreate(1);
  Titan.Name = "Titan";
  Titan.Params = {Cap, INT32_MIN, 9999, 1, 9999, 1};
  Titan.Exp = INT32_MAX;
  Titan.Gold = INT32_MAX;
  TLcfMonsterItem& Shade = *LcfMonster->FindOrCreate(2);
  Shade.Name = "Shade";
  Shade.Params = {INT32_MIN, -1, 9999, 1, 9999, 1};
  TLcfMonGroupItem& Troop = *LcfMonGroup->FindOrCreate(1);
  Troop.Members.Clear();
  for (const auto& [Id, X] : {std::pair{1, 100}, {1, 200}, {2, 260}}) {
    TLcfMonGroupMonsterItem& M = *Troop.Members.Add();
    M.MonsterId = Id;
    M.X = X;
    M.Y = 110;
  }
}

struct TEditionCase {
  const char* Name;
  TEdition Edition;
  int32_t MaxHp, Cap;  // an actor's highest max HP; the most one hit takes
  int32_t ExpLimit;
  std::vector<std::string> Args;
};

void PrintTo(const TEditionCase& C, std::ostream* Out) { *Out << C.Name; }

class ExtremeBattle : public ::testing::TestWithParam<TEditionCase> {};

INSTANTIATE_TEST_SUITE_P(
    Editions, ExtremeBattle,
    ::testing::Values(
        TEditionCase{
            "Newer", TEdition::Nova, 9999, 9999, 9999999, {"BattleTest", "", "Window", "1", "0", "0", "0"}},
        TEditionCase{"Older", TEdition::Prime, 999, 999, 999999, {"BattleTest", "", "Window", "1"}}),
    [](const ::testing::TestParamInfo<TEditionCase>& I) { return std::string(I.param.Name); });

TEST_P(ExtremeBattle, EveryHitTakesWhatOneHitMayAndTheRewardsEndAtTheirLimits) {
  const TEditionCase& C = GetParam();
  EditionGuard Guard{C.Edition};
  gametest::GameRig R;
  R.MaxFrames = 4000;
  R.OnShown = [&](TFormLcfGameMain&) { MakeExtremeDatabase(C.MaxHp, C.Cap); };
  std::vector<int32_t> Losses;  // every fall of an enemy's HP, in order
  std::vector<int32_t> Last;
  int32_t Exp = -1, Gold = -1;
  bool Fought = false;
  R.OnFrame = [&] {
    const uint32_t F = R.Frame % 16;
    if (F == 0 || F == 3) R.B.App().KeyEvent(platform::vk::Return, F == 0);
    if (!LcfgSystem.IsPublished() || !LcfgSystem->InScene(TSceneId::Battle)) return;
    Fought = true;
    if (Last.size() != size_t(LcfgMonster->MemberCount()))
      Last.assign(size_t(LcfgMonster->MemberCount()), -1);
    for (int32_t I = 0; I < LcfgMonster->MemberCount(); ++I) {
      const TLcfgMonsterItem& E = *LcfgMonster->GetMember(I);
      EXPECT_GE(E.Hp, 0);
      EXPECT_LE(E.Hp, E.GetMaxHp());
      EXPECT_GE(E.Sp, 0);
      EXPECT_LE(E.Sp, E.GetMaxSp());
      if (Last[size_t(I)] > E.Hp) Losses.push_back(Last[size_t(I)] - E.Hp);
      Last[size_t(I)] = E.Hp;
    }
    for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I) {
      const TLcfgPlayerItem& A = *LcfgPartyInfo->GetMember(I);
      EXPECT_GE(A.Hp, 0);
      EXPECT_LE(A.Hp, A.GetMaxHp());
      EXPECT_GE(A.Sp, 0);
      EXPECT_LE(A.Sp, A.GetMaxSp());
    }
    if (LcfgPartyInfo->MemberCount() > 0) {
      Exp = LcfgPartyInfo->GetMember(0)->GetExp();
      Gold = LcfgPartyInfo->Gold;
    }
  };
  EXPECT_EQ(R.Run(C.Args), 0);
  EXPECT_LT(R.Frame, R.MaxFrames) << "the battle ended and the program closed by itself";
  EXPECT_TRUE(Fought);
  // Each actor's blow took one enemy's whole HP, the most one hit takes: the sword's rates of
  // 1,000 percent and the blade's at the 32-bit maximum alike.
  EXPECT_EQ(Losses, (std::vector<int32_t>{C.Cap, C.Cap}));
  EXPECT_EQ(Exp, C.ExpLimit) << "two enemies' experience at the 32-bit maximum, held at the limit";
  EXPECT_EQ(Gold, TLcfgPartyInfo::MaxGold);
}

}  // namespace
