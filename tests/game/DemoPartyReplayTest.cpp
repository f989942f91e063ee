// A save whose party names an actor the database no longer has (the game's maker deleted it after
// the save was written), loaded by the whole program in each edition and taken into a battle: the
// actor is left out of the party, one line on stderr names the save and the actor, and the battle
// is fought by the members that are left.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/data/HandBytes.h"
#include "tests/game/DemoWays.h"
#include "tests/game/ReplayRun.h"

namespace fs = std::filesystem;

namespace {

using namespace gametest;

// The save as the game wrote it, with the fields of its first actor (in chunk 108's list)
// changed by Edit.
template <typename TEdit>
std::vector<uint8_t> WithFirstActor(const std::vector<uint8_t>& Save, TEdit Edit) {
  return WithChunk(Save, 108, [&](const hand::Bytes& Body) {
    std::vector<std::pair<uint32_t, hand::Bytes>> Actors;
    for (auto [Id, Fields] : EntriesOf(Body)) {
      if (Actors.empty()) Edit(Fields);
      Actors.emplace_back(Id, RecordOf(Fields));
    }
    return hand::List(Actors);
  });
}

// The save as the game wrote it, with its party's member count and member block (chunk 109's
// fields 1 and 2) naming the actors Ids.
std::vector<uint8_t> WithMembers(const std::vector<uint8_t>& Save, const std::vector<uint16_t>& Ids) {
  return WithFields(Save, 109, [&](TChunks& Party) {
    using namespace hand;
    Party[1] = V(uint32_t(Ids.size()));
    Party[2].clear();
    for (const uint16_t A : Ids) Party[2] = Party[2] + U16({A});
  });
}

}  // namespace

TEST(DemoPartyReplay, AnActorTheDatabaseLacksIsLeftOutOfTheLoadedPartyAndTheBattleIsFoughtWithout) {
  const std::string Line = "Save01.lsd: actor 9999 is not in the database, left out of the party\n";
  struct TCase {
    std::vector<uint16_t> Named, Kept;  // the save's party, and the party the game must play
  };
  const TCase Cases[] = {{{1, 9999}, {1}}, {{9999}, {}}, {{9999, 1}, {1}}};
  for (const TWay& Way : {NovaWay(), PrimeWay()}) {
    testkit::TempDir Root;
    const std::vector<uint8_t> Save = SaveMadeByTheGame(Root, Way);
    ASSERT_FALSE(Save.empty());
    for (const TCase& C : Cases) {
      SCOPED_TRACE(testing::Message() << (Way.Edition == TEdition::Prime ? "prime" : "nova") << ", "
                                      << C.Named.size() << " named, " << C.Kept.size() << " kept");
      TReplayRun Named(Root.Path(), "named", Way.Edition), Kept(Root.Path(), "kept", Way.Edition);
      PutSave(Named, WithMembers(Save, C.Named));
      PutSave(Kept, WithMembers(Save, C.Kept));
      ASSERT_EQ(Kept.Play(Way.IntoABattle, Way.BattleFrames), 0) << Kept.Err;
      EXPECT_EQ(Kept.Err, "");
      EXPECT_NE(Kept.Shot("battle"), Kept.Shot("map")) << "no battle";
      ASSERT_EQ(Named.Play(Way.IntoABattle, Way.BattleFrames), 0) << Named.Err;
      EXPECT_EQ(Named.Err, Line);
      for (const char* Shot : {"map", "battle", "after"})
        EXPECT_TRUE(Named.Shot(Shot) == Kept.Shot(Shot)) << Shot << ": not the game of the party left";
      fs::remove_all(Named.Dir);
      fs::remove_all(Kept.Dir);
    }
  }
}

// A save from an older version of the game names a system graphic (with its own background mode
// and font) that the game folder no longer holds: the save loads with the database's look, as if
// the override had been cleared, and one line names the save and the graphic.
TEST(DemoPartyReplay, ASystemGraphicTheGameNoLongerHoldsIsDroppedAtLoad) {
  const std::string Line = "Save01.lsd: system graphic \"Gone\" is not in the game, the database's is used\n";
  for (const TWay& Way : {NovaWay(), PrimeWay()}) {
    SCOPED_TRACE(Way.Edition == TEdition::Prime ? "prime" : "nova");
    testkit::TempDir Root;
    const std::vector<uint8_t> Save = SaveMadeByTheGame(Root, Way);
    ASSERT_FALSE(Save.empty());
    TReplayRun Named(Root.Path(), "named", Way.Edition), Kept(Root.Path(), "kept", Way.Edition);
    PutSave(Kept, Save);
    PutSave(Named, WithFields(Save, 101, [](TChunks& System) {
              const std::string Gone = "Gone";
              System[21] = hand::Bytes(Gone.begin(), Gone.end());
              System[22] = hand::V(1);
              System[23] = hand::V(1);
            }));
    ASSERT_EQ(Kept.Play(Way.IntoABattle, Way.BattleFrames), 0) << Kept.Err;
    EXPECT_EQ(Kept.Err, "");
    ASSERT_EQ(Named.Play(Way.IntoABattle, Way.BattleFrames), 0) << Named.Err;
    EXPECT_EQ(Named.Err, Line);
    for (const char* Shot : {"map", "battle", "after"})
      EXPECT_TRUE(Named.Shot(Shot) == Kept.Shot(Shot)) << Shot << ": not the database's look";
  }
}

// A save from an older version of the game lists an item (first in the inventory) or a skill
// (first of the first actor's) that the database no longer has. Chosen in the menu or in a
// battle, it is refused as any item or skill that cannot be used: the game goes on.
TEST(DemoPartyReplay, AnItemOrSkillTheDatabaseLacksIsRefusedWhereItIsChosen) {
  const auto GoneItem = [](TChunks& Party) {
    using namespace hand;
    Party[11] = V(uint32_t(Party[12].size() / 2 + 1));
    Party[12] = U16({777}) + Party[12];
    Party[13] = Bytes{3} + Party[13];
    Party[14] = Bytes{0} + Party[14];
  };
  const auto GoneSkill = [](TChunks& Actor) {
    using namespace hand;
    Actor[52] = U16({888}) + Actor[52];
    Actor[51] = V(uint32_t(Actor[52].size() / 2));
  };
  struct TCase {
    TEdition Edition;
    bool Item;                      // else the skill
    bool InBattle;                  // else in the menu, opened on the map
    std::vector<const char*> Keys;  // one every 20 frames
  };
  const TCase Cases[] = {
      {TEdition::Nova, false, false, {"Down", "Enter", "Enter", "Enter", "Enter"}},
      {TEdition::Prime, false, false, {"Down", "Enter", "Enter", "Enter", "Enter"}},
      {TEdition::Prime, true, true, {"Enter", "Down", "Down", "Down", "Enter", "Enter", "Enter", "Enter"}},
      {TEdition::Prime, false, true, {"Enter", "Down", "Enter", "Enter", "Enter", "Enter"}},
  };
  for (const TWay& Way : {NovaWay(), PrimeWay()}) {
    testkit::TempDir Root;
    const std::vector<uint8_t> Save = SaveMadeByTheGame(Root, Way);
    ASSERT_FALSE(Save.empty());
    for (const TCase& C : Cases) {
      if (C.Edition != Way.Edition) continue;
      SCOPED_TRACE(testing::Message()
                   << (Way.Edition == TEdition::Prime ? "prime" : "nova") << ", "
                   << (C.Item ? "item" : "skill") << (C.InBattle ? " in a battle" : " in the menu"));
      TReplayRun Run(Root.Path(), "run", Way.Edition);
      PutSave(Run, C.Item ? WithFields(Save, 109, GoneItem) : WithFirstActor(Save, GoneSkill));
      std::string Script = C.InBattle ? Way.Walk : Way.Loaded + Press(Way.LoadedAt, "Escape");
      uint32_t F = (C.InBattle ? Way.FightAt : Way.LoadedAt + 40);
      for (const char* Key : C.Keys) Script += Press(F += 20, Key);
      EXPECT_EQ(Run.Play(Script + Capture(F + 100, "end"), F + 150), 0) << Run.Err;
      EXPECT_EQ(Run.Err, "");
      EXPECT_TRUE(Run.Captured("end")) << "the game ended before its last frame";
      fs::remove_all(Run.Dir);
    }
  }
}
