// The party: members, inventory with its use counters, gold, the two timers, counters, which
// items may be used where, exhaustion, and the party's save chunks.
#include "game/LGD_PartyInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "data/CatalogStream.h"
#include "data/LD_Folder.h"
#include "game/LoadNotes.h"
#include "tests/data/EditionGuard.h"
#include "tests/data/HandBytes.h"
#include "tests/game/GameStateFixture.h"
#include "tests/game/TestImages.h"

using namespace hand;
using gamestate::GameStateTest;

namespace {

class PartyTest : public GameStateTest {
 protected:
  std::vector<std::pair<int32_t, int32_t>> Inventory() const {
    std::vector<std::pair<int32_t, int32_t>> Out;
    for (int32_t K = 0; K < Party->ItemEntryCount(); ++K)
      Out.push_back({Party->GetItemId(K), Party->GetItemCount(K)});
    return Out;
  }
  using Items = std::vector<std::pair<int32_t, int32_t>>;
};

// ---- timers

TEST_F(PartyTest, ZeroSecondTimerStopsOnItsFirstFrame) {
  MakeState();
  int Refreshes = 0;
  Host.RefreshMapEvents = [&] { ++Refreshes; };
  Party->SetTimer(0, 0);
  Party->StartTimer(0, true, true);
  EXPECT_EQ(Party->TimerFrames[0], 59);
  Party->UpdateTimers();
  EXPECT_EQ(Party->TimerFrames[0], 58);
  EXPECT_EQ(Party->Timer1Seconds(), 0);
  EXPECT_FALSE(Party->TimerRunning[0]);
  EXPECT_FALSE(Party->TimerShown[0]);
  EXPECT_FALSE(Party->TimerInBattle[0]);
  EXPECT_EQ(Refreshes, 0);
  Party->UpdateTimers();
  EXPECT_EQ(Party->TimerFrames[0], 58) << "a stopped timer keeps its frames";
}

TEST_F(PartyTest, TenSecondTimerRefreshesEverySecondAndStopsAfter600Frames) {
  MakeState();
  std::vector<int32_t> RefreshedAt;
  Host.RefreshMapEvents = [&] { RefreshedAt.push_back(Party->TimerFrames[1]); };
  Party->SetTimer(1, 10);
  Party->StartTimer(1, false, false);
  ASSERT_EQ(Party->TimerFrames[1], 659);
  int Frames = 0;
  while (Party->TimerRunning[1]) {
    Party->UpdateTimers();
    ++Frames;
    ASSERT_LE(Frames, 1000);
  }
  EXPECT_EQ(Frames, 600);
  EXPECT_EQ(Party->TimerFrames[1], 59);
  EXPECT_EQ(RefreshedAt, (std::vector<int32_t>{599, 539, 479, 419, 359, 299, 239, 179, 119, 59}));
  EXPECT_EQ(Party->TimerFrames[0], 0) << "timer 1 was never started";
}

TEST_F(PartyTest, TimerSettingsAreClampedAndOnlyRunningTimersCount) {
  MakeState();
  // clang-format off
  const struct { int32_t Seconds, Frames; } Cases[] = {
      {0, 59}, {-1, 0}, {-100, 0}, {5999, 359999}, {6000, 359999}, {INT32_MAX, 359999}, {INT32_MIN, 0},
  };
  // clang-format on
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Seconds);
    Party->SetTimer(0, C.Seconds);
    EXPECT_EQ(Party->TimerFrames[0], C.Frames);
  }
  Party->SetTimer(7, 3);  // any timer number but 0 is timer 2
  EXPECT_EQ(Party->TimerFrames[1], 239);
  Party->UpdateTimers();
  EXPECT_EQ(Party->TimerFrames[1], 239) << "not started";
}

// ---- inventory

TEST_F(PartyTest, ItemCountsStopAt99AndEntriesStayInIdOrder) {
  MakeState();
  Party->AddItem(7, 60);
  Party->AddItem(7, 50);
  Party->AddItem(3, 1);
  Party->AddItem(12, 500);
  Party->AddItem(5, 2);
  EXPECT_EQ(Inventory(), (Items{{3, 1}, {5, 2}, {7, 99}, {12, 99}}));
  // Refused: id 0, no copies, an id the save cannot hold.
  Party->AddItem(0, 5);
  Party->AddItem(4, 0);
  Party->AddItem(4, -3);
  Party->AddItem(65536, 1);
  Party->AddItem(-2, 1);
  Party->AddItem(65535, 1);
  EXPECT_EQ(Inventory(), (Items{{3, 1}, {5, 2}, {7, 99}, {12, 99}, {65535, 1}}));

  Party->RemoveItem(5, 9);  // more than held: the entry goes
  Party->RemoveItem(4, 1);  // not held: nothing
  Party->RemoveItem(7, 0);  // no copies: nothing
  Party->RemoveItem(7, 10);
  EXPECT_EQ(Inventory(), (Items{{3, 1}, {7, 89}, {12, 99}, {65535, 1}}));
  EXPECT_EQ(Party->ItemCount(7), 89);
  EXPECT_EQ(Party->ItemCount(5), 0);
  EXPECT_EQ(Party->GetItemId(-1), 0);
  EXPECT_EQ(Party->GetItemCount(4), 0);
}

TEST_F(PartyTest, UsesConsumeOneCopyAtTheItemsLimit) {
  Item(1).Uses = 3;
  Item(2).Uses = 0;  // unlimited
  Item(3).Uses = 1;
  Item(3).InvokesSkill = true;  // invokes its skill: never consumed here
  MakeState();
  Party->AddItem(1, 2);
  Party->AddItem(2, 1);
  Party->AddItem(3, 1);
  Party->UseItem(1);
  Party->UseItem(1);
  EXPECT_EQ(Party->GetItemUses(0), 2);
  EXPECT_EQ(Party->ItemCount(1), 2);
  Party->UseItem(1);
  EXPECT_EQ(Party->ItemCount(1), 1) << "the third use takes one copy";
  EXPECT_EQ(Party->GetItemUses(0), 0) << "the next copy starts unused";
  Party->UseItem(1);
  Party->RemoveItem(1, 0);
  EXPECT_EQ(Party->GetItemUses(0), 1);
  Party->AddItem(1, 1);
  Party->RemoveItem(1, 1);
  EXPECT_EQ(Party->GetItemUses(0), 0) << "removing a copy resets the counter";
  for (int K = 0; K < 5; ++K) Party->UseItem(2);
  Party->UseItem(3);
  Party->UseItem(9);  // not held
  EXPECT_EQ(Inventory(), (Items{{1, 1}, {2, 1}, {3, 1}}));
}

TEST_F(PartyTest, EquippedItemsCountAsHeld) {
  Equipment(4, 1);
  Actor(2);
  MakeState();
  Party->AddMember(1);
  Party->AddMember(2);
  A(1).SetEquipmentRaw(0, 4);
  A(2).SetEquipmentRaw(0, 4);
  EXPECT_EQ(Party->EquippedCount(4), 2);
  EXPECT_EQ(Party->ItemCount(4), 0);
  EXPECT_TRUE(Party->HasItem(4));
  EXPECT_FALSE(Party->HasItem(5));
  EXPECT_FALSE(Party->HasItem(0)) << "an empty slot is not an item";
}

// ---- where items may be used

TEST_F(PartyTest, CanUseItemByScene) {
  // Skills: 1 normal healing the party, 2 normal on enemies, 3 teleport, 4 escape, 5 switch (map
  // only), 6 switch (battle too), 7 normal ally skill that does nothing, 8 type 9 (counts as normal).
  Skill(1).Scope = 4;
  Skill(1).EffectFlags[0] = true;
  Skill(2).Scope = 0;
  Skill(2).EffectFlags[0] = true;
  Skill(3).SkillType = 1;
  Skill(4).SkillType = 2;
  Skill(5).SkillType = 3;
  Skill(6).SkillType = 3;
  Skill(6).UsableInBattle = true;
  Skill(7).Scope = 3;
  Skill(8).SkillType = 9;
  Skill(8).Scope = 2;
  Skill(8).EffectFlags[1] = true;
  // Items: 1 medicine, 2 medicine for the map only (chunk 37), 3 book, 4 seed, 5 switch usable
  // on the map only, 6 switch usable in battle only, 7 weapon, 8..15 skill items of skills 1..8,
  // 16 a weapon that invokes skill 1, 17 a weapon that invokes skill 2.
  Equipment(1, 6);
  Equipment(2, 6).MenuOnly = true;
  Equipment(3, 7);
  Equipment(4, 8);
  Equipment(5, 10);
  Equipment(6, 10).UsableOnMap = false;
  Item(6).UsableInBattle = true;
  Equipment(7, 1);
  for (int32_t K = 1; K <= 8; ++K) Equipment(7 + K, 9).SkillId = K;
  Equipment(16, 1).InvokesSkill = true;
  Item(16).SkillId = 1;
  Equipment(17, 1).InvokesSkill = true;
  Item(17).SkillId = 2;
  MakeState();
  Party->AddMember(1);
  int32_t Teleports = 2, EscapeMap = 3;
  bool Airborne = false;
  Host.TeleportTargetCount = [&] { return Teleports; };
  Host.EscapeTargetMap = [&] { return EscapeMap; };
  Host.HeroAirborne = [&] { return Airborne; };

  // Menu, battle, map, for items 0..17.
  // clang-format off
  const struct { int32_t Item; bool Menu, Battle, Map; } Cases[] = {
      {0, false, false, false},
      {1, true, true, false},   {2, true, false, false},  {3, true, false, false},  {4, true, false, false},
      {5, true, false, false},  {6, false, true, false},  {7, false, false, false},
      {8, true, true, false},   // normal skill with an effect on the party
      {9, false, true, false},  // enemy scope: never in the menu
      {10, true, false, false}, // teleport
      {11, true, false, false}, // escape
      {12, true, false, false}, // switch skill usable on the map
      {13, true, true, false},  // switch skill usable in battle as well
      {14, false, true, false}, // ally skill without any effect
      {15, true, true, false},  // skill type above 3 counts as normal
      {16, true, true, false},  // invokes a party skill
      {17, false, true, false}, // invokes an enemy skill: no use in the menu
  };
  // clang-format on
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Item);
    SetScene(TSceneId::Menu);
    EXPECT_EQ(Party->CanUseItem(C.Item), C.Menu);
    SetScene(TSceneId::Battle);
    EXPECT_EQ(Party->CanUseItem(C.Item), C.Battle);
    SetScene(TSceneId::Map);
    EXPECT_EQ(Party->CanUseItem(C.Item), C.Map);
  }

  SetScene(TSceneId::Menu);
  // Teleporting needs a target besides the escape entry, escaping a target map, both the
  // permission and feet on the ground.
  Teleports = 1;
  EXPECT_FALSE(Party->CanUseItem(10));
  Teleports = 2;
  EscapeMap = 0;
  EXPECT_FALSE(Party->CanUseItem(11));
  EscapeMap = 3;
  Airborne = true;
  EXPECT_FALSE(Party->CanUseItem(10));
  EXPECT_FALSE(Party->CanUseItem(11));
  Airborne = false;
  System->TeleportAllowed = false;
  EXPECT_FALSE(Party->CanUseItem(10));
  System->EscapeAllowed = false;
  EXPECT_FALSE(Party->CanUseItem(11));
  // A normal skill item needs a member who may use it and can act.
  Item(8).ActorFlags.SetCount(1);
  Item(8).ActorFlags.Values[0] = 0;
  EXPECT_FALSE(Party->CanUseItem(8));
  Item(8).ActorFlags.Values[0] = 1;
  Condition(1);  // death: restriction 1
  A(1).SetStateCount(1, 1);
  EXPECT_FALSE(Party->CanUseItem(8));
}

// ---- members, counters and party values

TEST_F(PartyTest, AtMostFourDistinctMembers) {
  for (int32_t Id = 2; Id <= 6; ++Id) Actor(Id);
  LcfSystem->Party = {3, 9, 0, 1};  // 9 and 0 are not actors
  MakeState();
  EXPECT_EQ(Party->MemberCount(), 2);
  EXPECT_EQ(Party->MemberId(0), 3);
  EXPECT_EQ(Party->MemberId(1), 1);
  for (int32_t Id : {3, 2, 4, 5, 6}) Party->AddMember(Id);
  EXPECT_EQ(Party->MemberCount(), 4);
  EXPECT_FALSE(Party->IsMember(5));
  Party->RemoveMember(1);
  EXPECT_EQ(Party->MemberId(0), 3);
  EXPECT_EQ(Party->MemberId(1), 2);
  EXPECT_EQ(Party->MemberId(2), 4);
  EXPECT_EQ(Party->GetMember(2), &A(4));
  EXPECT_EQ(Party->GetMember(3), nullptr);
  EXPECT_EQ(Party->GetMember(-1), nullptr);
  Party->RemoveMember(1);  // no longer a member
  EXPECT_EQ(Party->MemberCount(), 3);
}

// An actor deleted from the database after a save was written, or named by an event: no member.
// The count, the slots and the look-ups agree on the members that are left.
TEST_F(PartyTest, AnActorTheDatabaseLacksIsNoMember) {
  for (int32_t Id = 2; Id <= 5; ++Id) Actor(Id);
  MakeState();
  const auto Members = [&] {
    std::vector<int32_t> Ids;
    for (int32_t K = 0; K < Party->MemberCount(); ++K) {
      const TLcfgPlayerItem* M = Party->GetMember(K);
      EXPECT_NE(M, nullptr) << "slot " << K;
      if (!M) continue;
      EXPECT_EQ(M->Id(), Party->MemberId(K));
      EXPECT_EQ(Party->MemberIndex(*M), K);
      Ids.push_back(M->Id());
    }
    EXPECT_EQ(Party->GetMember(Party->MemberCount()), nullptr);
    return Ids;
  };
  // clang-format off
  const struct { const char* Name; std::vector<uint16_t> Saved; std::vector<int32_t> Kept, LeftOut; } Loads[] = {
      {"a deleted actor after a known one", {1, 9999}, {1}, {9999}},
      {"only a deleted actor", {9999}, {}, {9999}},
      {"deleted actors among known ones", {9999, 2, 6, 3}, {2, 3}, {9999, 6}},
      {"five, one of them deleted", {6, 1, 2, 3, 4}, {1, 2, 3, 4}, {6}},
      {"actor id 0", {0, 5}, {5}, {0}},
      {"four known actors", {4, 3, 2, 1}, {4, 3, 2, 1}, {}},
      {"each twice", {1, 1, 2, 2}, {1, 2}, {}},
      {"five with repeats", {1, 1, 2, 2, 3}, {1, 2, 3}, {}},
      {"a deleted actor twice", {9999, 1, 9999}, {1}, {9999, 9999}},
  };
  // clang-format on
  for (const auto& C : Loads) {
    SCOPED_TRACE(C.Name);
    Bytes Ids;
    for (const uint16_t Id : C.Saved) Ids = Ids + U16({Id});
    Load(*Party, Int(1, int32_t(C.Saved.size())) + Blk(2, Ids) + End);
    EXPECT_EQ(Members(), C.Kept);
    EXPECT_EQ(Party->LeftOutByLoad(), C.LeftOut);
  }
  Party->Clear();
  EXPECT_TRUE(Party->LeftOutByLoad().empty()) << "a new game leaves no one out";

  // The save of an older version of the game holds the deleted actor's own record in its actor
  // list as well: the database alone tells that it is gone.
  Load(*Actors, List({{1, End}, {9999, Str(1, "Gone") + End}}));
  ASSERT_NE(Actors->Find(9999), nullptr);
  Load(*Party, Int(1, 2) + Blk(2, U16({9999, 1})) + End);
  EXPECT_EQ(Members(), std::vector<int32_t>{1});
  EXPECT_EQ(Party->LeftOutByLoad(), std::vector<int32_t>{9999});
  Party->AddMember(9999);
  EXPECT_EQ(Members(), std::vector<int32_t>{1});

  // Joining: only an actor of the database.
  const struct {
    int32_t Id;
    bool Joins;
  } Adds[] = {{9999, false}, {6, false}, {0, false}, {-1, false}, {65536 + 2, false}, {5, true}};
  for (const auto& C : Adds) {
    SCOPED_TRACE(C.Id);
    Party->Clear();
    Party->AddMember(C.Id);
    EXPECT_EQ(Members(), C.Joins ? (std::vector<int32_t>{1, C.Id}) : (std::vector<int32_t>{1}));
  }
}

// What a save from an older version of the game names that the database lacks, and a member
// named twice, is left out at the load with one note each, in both editions; the inventory's
// counts and use counters stay with their items.
TEST_F(PartyTest, ALoadLeavesOutWhatTheDatabaseLacksWithANote) {
  for (int32_t Id = 2; Id <= 3; ++Id) Actor(Id);
  Item(3);
  MakeState();
  const Bytes One = Int(1, 1) + Blk(2, U16({1}));
  // clang-format off
  const struct { const char* Name; Bytes Chunks; std::vector<int32_t> Members; Items Held; std::vector<std::string> Notes; } Cases[] = {
      {"members twice", Int(1, 4) + Blk(2, U16({1, 1, 2, 2})), {1, 2}, {},
       {"actor 1 is in the party more than once, kept once", "actor 2 is in the party more than once, kept once"}},
      {"a member three times", Int(1, 3) + Blk(2, U16({3, 1, 3, 3})), {3, 1}, {},
       {"actor 3 is in the party more than once, kept once"}},
      {"a deleted actor", Int(1, 2) + Blk(2, U16({9999, 1})), {1}, {},
       {"actor 9999 is not in the database, left out of the party"}},
      {"deleted items", One + Int(11, 4) + Blk(12, U16({1, 777, 3, 778})) + Blk(13, {2, 4, 3, 5}) + Blk(14, {0, 9, 1, 0}),
       {1}, {{1, 2}, {3, 3}},
       {"item 777 is not in the database, left out of the inventory",
        "item 778 is not in the database, left out of the inventory"}},
      {"items the database has", One + Int(11, 2) + Blk(12, U16({2, 3})) + Blk(13, {1, 3}) + Blk(14, {0, 1}),
       {1}, {{2, 1}, {3, 3}}, {}},
  };
  // clang-format on
  for (const TEdition E : {TEdition::Nova, TEdition::Prime}) {
    EditionGuard Guard(E);
    for (const auto& C : Cases) {
      SCOPED_TRACE(testing::Message() << (E == TEdition::Prime ? "prime, " : "nova, ") << C.Name);
      ClearLoadNotes();
      Load(*Party, C.Chunks + End);
      std::vector<int32_t> Members;
      for (int32_t K = 0; K < Party->MemberCount(); ++K) Members.push_back(Party->MemberId(K));
      EXPECT_EQ(Members, C.Members);
      EXPECT_EQ(Inventory(), C.Held);
      if (!C.Held.empty()) {
        EXPECT_EQ(Party->GetItemUses(1), 1) << "the use counter moved with its item";
      }
      EXPECT_EQ(LoadNotes(), C.Notes);
      // Joining takes each actor once too.
      Party->AddMember(C.Members.front());
      EXPECT_EQ(Party->MemberCount(), static_cast<int32_t>(C.Members.size()));
    }
  }
  ClearLoadNotes();
}

TEST_F(PartyTest, TurnsGoldAndCounters) {
  MakeState();
  // clang-format off
  const struct { int32_t A, B; std::vector<int32_t> Turns; } Cases[] = {
      {0, 3, {3}}, {2, 3, {3, 5, 7, 9}}, {3, 0, {0, 3, 6, 9}}, {1, 4, {4, 5, 6, 7, 8, 9, 10}},
  };
  // clang-format on
  for (const auto& C : Cases) {
    Party->ResetTurnCount();
    std::vector<int32_t> Held;
    for (int32_t T = 0; T <= 10; ++T, Party->IncTurnCount())
      if (Party->IsTurn(C.A, C.B)) Held.push_back(T);
    EXPECT_EQ(Held, C.Turns) << C.A << ", " << C.B;
  }
  Party->GainGold(999990);
  Party->GainGold(20);
  EXPECT_EQ(Party->Gold, 999999);
  Party->LoseGold(INT32_MAX);
  EXPECT_EQ(Party->Gold, 0);
  Party->GainGold(INT32_MAX);
  EXPECT_EQ(Party->Gold, 999999);
}

TEST_F(PartyTest, ExhaustionAndAveragesAreDefinedForEveryParty) {
  Actor(2).Params[99] = 8;  // max SP 8 at level 1
  LcfSystem->Party.clear();
  MakeState();
  EXPECT_EQ(Party->Exhaustion(), 100) << "an empty party";
  EXPECT_EQ(Party->AverageAgility(), 1);
  EXPECT_EQ(Party->AverageLevel(), 1);
  Party->AddMember(1);
  A(1).Hp = 100;
  A(1).Sp = 50;
  EXPECT_EQ(Party->Exhaustion(), 0);
  A(1).Hp = 50;
  A(1).Sp = 25;
  EXPECT_EQ(Party->Exhaustion(), 50);
  A(1).Hp = 250;  // above the maximum
  EXPECT_EQ(Party->Exhaustion(), 0);
  A(1).Hp = 0;
  A(1).Sp = 0;
  EXPECT_EQ(Party->Exhaustion(), 100);
  // Half a point rounds to even: (0 x 2 + 3 / 8) x 100 / 3 = 12.5 gives 12.
  Party->RemoveMember(1);
  Party->AddMember(2);
  A(2).Hp = 0;
  A(2).Sp = 3;
  EXPECT_EQ(Party->Exhaustion(), 88);
  Party->AddMember(1);
  A(1).Level = 4;
  A(2).Level = 1;
  EXPECT_EQ(Party->AverageLevel(), 2);
  EXPECT_EQ(Party->AverageAgility(), 10);
}

// ---- save chunks

TEST_F(PartyTest, ClearedPartyWritesCountsAndBlocks) {
  MakeState();
  Party->RemoveMember(1);
  EXPECT_EQ(Save(*Party),
            Int(1, 0) + Blk(2, {}) + Int(11, 0) + Blk(12, {}) + Blk(13, {}) + Blk(14, {}) + End);
}

TEST_F(PartyTest, LoadsHandWrittenChunksAndSavesThemBack) {
  Actor(3);
  Item(300);
  MakeState();
  int HeroRefreshes = 0;
  Host.RefreshHeroGraphic = [&] { ++HeroRefreshes; };
  const Bytes B = Int(1, 2) + Blk(2, U16({3, 1})) + Int(11, 2) + Blk(12, U16({4, 300})) + Blk(13, {5, 99}) +
                  Blk(14, {1, 0}) + Int(21, 1234) + Int(23, 100) + Bool(24, true) + Bool(25, true) +
                  Bool(26, true) + Int(27, 200) + Bool(28, true) + Bool(29, true) + Bool(30, true) +
                  Int(32, 5) + Int(33, 1) + Int(34, 2) + Int(35, 3) + Int(41, 7) + Int(42, 4242) + End;
  Load(*Party, B);
  EXPECT_EQ(HeroRefreshes, 1);
  EXPECT_EQ(Party->MemberCount(), 2);
  EXPECT_EQ(Party->GetMember(0), &A(3));
  EXPECT_EQ(Inventory(), (Items{{4, 5}, {300, 99}}));
  EXPECT_EQ(Party->GetItemUses(0), 1);
  EXPECT_EQ(Party->Gold, 1234);
  EXPECT_EQ(Party->TimerFrames, (std::array<int32_t, 2>{100, 200}));
  EXPECT_TRUE(Party->TimerRunning[0] && Party->TimerShown[0] && Party->TimerInBattle[0]);
  EXPECT_TRUE(Party->TimerRunning[1] && Party->TimerShown[1] && Party->TimerInBattle[1]);
  EXPECT_EQ(Party->Battles, 5);
  EXPECT_EQ(Party->Defeats, 1);
  EXPECT_EQ(Party->Escapes, 2);
  EXPECT_EQ(Party->Victories, 3);
  EXPECT_EQ(Party->BattleTurn, 7);
  EXPECT_EQ(Party->Steps, 4242);
  EXPECT_EQ(Save(*Party), B);
}

TEST_F(PartyTest, CountsNeverReachPastTheirBlocks) {
  // Six actors, so that the six members below are all actors of the database.
  for (int32_t Id = 2; Id <= 6; ++Id) Actor(Id);
  Item(2);
  MakeState();
  // clang-format off
  const struct { const char* Name; Bytes Chunks; size_t Members; Items Inventory; } Cases[] = {
      {"member count above its block", Int(1, 3) + Blk(2, U16({1})), 1, {}},
      {"member count below its block", Int(1, 1) + Blk(2, U16({1, 1, 1})), 1, {}},
      {"six members", Int(1, 6) + Blk(2, U16({1, 2, 3, 4, 5, 6})), 4, {}},
      {"members without a count", Blk(2, U16({1})), 0, {}},
      {"item count above the blocks", Int(11, 5) + Blk(12, U16({1, 2})) + Blk(13, {3, 4}) + Blk(14, {0, 0}),
       0, {{1, 3}, {2, 4}}},
      {"three arrays of different lengths", Int(11, 3) + Blk(12, U16({1, 2, 3})) + Blk(13, {7}) + Blk(14, {0, 0}),
       0, {{1, 7}}},
      {"no use counters", Int(11, 2) + Blk(12, U16({1, 2})) + Blk(13, {3, 4}), 0, {}},
      {"a negative count", Int(11, -1) + Blk(12, U16({1})) + Blk(13, {3}) + Blk(14, {0}), 0, {}},
      {"an odd byte in the id block", Int(11, 2) + Blk(12, {1, 0, 2}) + Blk(13, {3, 4}) + Blk(14, {0, 0}),
       0, {{1, 3}}},
  };
  // clang-format on
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Load(*Party, C.Chunks + End);
    EXPECT_EQ(static_cast<size_t>(Party->MemberCount()), C.Members);
    EXPECT_EQ(Inventory(), C.Inventory);
    EXPECT_EQ(Party->GetItemUses(Party->ItemEntryCount()), 0);
    // What is written back agrees with itself.
    const Bytes Again = Save(*Party);
    Load(*Party, Again);
    EXPECT_EQ(Save(*Party), Again);
  }
}

}  // namespace

// ---- faces

TEST_F(PartyTest, ALoadLeavesEveryFaceAsLoadingItAgainWould) {
  // Each 48 x 48 cell of the face set has its own index, so a sheet tells which face it holds.
  testkit::TempDir Dir;
  SetGameFolder((Dir.Path() / "Game").string() + "/");
  testkit::WriteGameImage(Dir, "FaceSet", "Faces", 192, 192,
                          [](int X, int Y) { return uint8_t(1 + X / 48 + Y / 48 * 4); });
  // Actors 1, 2 and 4 have faces, 3 and 5 none.
  for (int32_t Id = 1; Id <= 5; ++Id) Actor(Id).FaceName = Id == 3 || Id == 5 ? "" : "Faces";
  for (int32_t Id = 1; Id <= 5; ++Id) Actor(Id).FaceIndex = Id;
  MakeState();
  const auto Faces = [&] {
    std::vector<std::vector<uint8_t>> Out;
    for (int32_t Slot = 0; Slot < TLcfgPartyInfo::MaxMembers; ++Slot) {
      TAuroraSheet& F = Party->GetFaceSheet(Slot);
      std::vector<uint8_t> Bytes(F.ScanLine(0), F.ScanLine(0) + F.Width() * F.Height());
      for (const TPaletteEntry& E : F.Palette()) Bytes.insert(Bytes.end(), {E.Red, E.Green, E.Blue, E.Flags});
      Out.push_back(std::move(Bytes));
    }
    return Out;
  };
  struct TCase {
    std::vector<uint16_t> Starting, Before, Saved;  // the database's party, the party before, the save's
  };
  const TCase Cases[] = {
      {{}, {}, {}},          {{}, {1, 2, 4}, {}},         {{}, {}, {1, 2, 3, 4}},   {{1, 2}, {4}, {3}},
      {{1, 2, 4}, {}, {}},   {{3, 5}, {1, 2}, {1}},       {{1}, {2, 4}, {3, 5, 2}}, {{3}, {1, 2, 4, 5}, {4}},
      {{2, 4}, {3}, {2, 4}}, {{5}, {4, 1}, {5, 3, 1, 2}}, {{1, 2, 3, 4}, {}, {5}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Starting.size() << " starting, " << C.Before.size() << " before, "
                                    << C.Saved.size() << " saved");
    LcfSystem->Party = C.Saved;
    Party->Clear();
    TByteWriter Saved;
    Party->SaveToStream(Saved);
    LcfSystem->Party = C.Starting;
    while (Party->MemberCount() > 0) Party->RemoveMember(Party->MemberId(0));
    for (const uint16_t Id : C.Before) Party->AddMember(Id);
    const std::vector<uint8_t> Bytes = Saved.Take();
    TByteReader Reader(Bytes);
    Party->LoadFromStream(Reader);
    const auto Loaded = Faces();
    for (int32_t Slot = 0; Slot < TLcfgPartyInfo::MaxMembers; ++Slot) Party->LoadFace(Slot);
    EXPECT_EQ(Loaded, Faces());
  }
  SetGameFolder("");
}
