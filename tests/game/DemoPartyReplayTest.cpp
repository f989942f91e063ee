// Saves from an older version of the game, loaded by the whole program in each edition: a party
// naming an actor the database no longer has (the game's maker deleted it after the save was
// written) or one actor twice, a system graphic the game folder no longer holds, an item or a
// skill the database lacks. The load leaves each out with one line on stderr that names the save,
// and the game goes on with what is left, up to a battle and after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/data/HandBytes.h"
#include "tests/game/DemoWays.h"
#include "tests/game/ReplayRun.h"

namespace {

using namespace gametest;

const TWay& WayOf(TEdition E) {
  static const TWay Nova = NovaWay(), Prime = PrimeWay();
  return E == TEdition::Prime ? Prime : Nova;
}

std::string EditionName(TEdition E) { return E == TEdition::Prime ? "Prime" : "Nova"; }

// Whether every pixel of a captured screen is the first one's: a black or blank screen.
bool OneColour(const std::vector<uint8_t>& Shot) {
  if (Shot.empty()) return true;
  const size_t Bpp = Shot.size() / (320 * 240);
  for (size_t K = Bpp; K + Bpp <= Shot.size(); K += Bpp)
    if (!std::equal(Shot.begin(), Shot.begin() + long(Bpp), Shot.begin() + long(K))) return false;
  return true;
}

// The run shows what IntoABattle captures: the map, a battle that is not the map, and the game
// after it, none of them missing or blank; so that two runs compared shot by shot compare games.
void ExpectTheBattleShown(const TReplayRun& Run) {
  for (const char* Shot : {"map", "battle", "after"}) {
    EXPECT_TRUE(Run.Captured(Shot)) << Shot << ": not captured";
    EXPECT_FALSE(OneColour(Run.Shot(Shot))) << Shot << ": a blank screen";
  }
  EXPECT_NE(Run.Shot("battle"), Run.Shot("map")) << "no battle";
}

// A save names actors that the database no longer has, or one actor twice: the load leaves them
// out of the party with a line each, and the game is the game of the party left, up to a battle
// and after it.
struct TPartyCase {
  const char* Name;
  TEdition Edition;
  std::vector<uint16_t> Named, Kept;  // the save's party, and the party the game must play
  bool DeletedActorsRecord;           // the actor list holds actor 9999's record too
  std::vector<const char*> Lines;     // on stderr, after the save's file name
};

void PrintTo(const TPartyCase& C, std::ostream* Out) { *Out << EditionName(C.Edition) << C.Name; }

class DemoPartyLoad : public testing::TestWithParam<TPartyCase> {};

TEST_P(DemoPartyLoad, TheGameIsTheGameOfThePartyLeft) {
  const TPartyCase& C = GetParam();
  const TWay& Way = WayOf(C.Edition);
  testkit::TempDir Root;
  const std::vector<uint8_t> Save = SaveMadeByTheGame(Root, Way);
  ASSERT_FALSE(Save.empty());
  TReplayRun Named(Root.Path(), "named", Way.Edition), Kept(Root.Path(), "kept", Way.Edition);
  const std::vector<uint8_t> WithRecord = C.DeletedActorsRecord ? WithActorRecord(Save, 9999) : Save;
  PutSave(Named, WithMembers(WithRecord, C.Named));
  PutSave(Kept, WithMembers(Save, C.Kept));
  ASSERT_EQ(Kept.Play(Way.IntoABattle, Way.BattleFrames), 0) << Kept.Err;
  EXPECT_EQ(Kept.Err, "");
  ExpectTheBattleShown(Kept);
  ASSERT_EQ(Named.Play(Way.IntoABattle, Way.BattleFrames), 0) << Named.Err;
  std::string Lines;
  for (const char* Line : C.Lines) Lines += std::string("Save01.lsd: ") + Line + "\n";
  EXPECT_EQ(Named.Err, Lines);
  for (const char* Shot : {"map", "battle", "after"})
    EXPECT_TRUE(Named.Shot(Shot) == Kept.Shot(Shot)) << Shot << ": not the game of the party left";
}

const char* const Deleted = "actor 9999 is not in the database, left out of the party";

// clang-format off
INSTANTIATE_TEST_SUITE_P(BothEditions, DemoPartyLoad, testing::ValuesIn(std::vector<TPartyCase>{
    {"DeletedAfterAKnownOne", TEdition::Nova, {1, 9999}, {1}, false, {Deleted}},
    {"OnlyADeletedOne", TEdition::Nova, {9999}, {}, false, {Deleted}},
    {"DeletedBeforeAKnownOne", TEdition::Nova, {9999, 1}, {1}, false, {Deleted}},
    {"DeletedWithItsRecord", TEdition::Nova, {1, 9999}, {1}, true, {Deleted}},
    {"EachTwice", TEdition::Nova, {1, 1, 2, 2}, {1, 2}, false,
     {"actor 1 is in the party more than once, kept once", "actor 2 is in the party more than once, kept once"}},
    {"DeletedAfterAKnownOne", TEdition::Prime, {1, 9999}, {1}, false, {Deleted}},
    {"OnlyADeletedOne", TEdition::Prime, {9999}, {}, false, {Deleted}},
    {"DeletedBeforeAKnownOne", TEdition::Prime, {9999, 1}, {1}, false, {Deleted}},
    {"DeletedWithItsRecord", TEdition::Prime, {1, 9999}, {1}, true, {Deleted}},
    {"EachTwice", TEdition::Prime, {1, 1, 2, 2}, {1, 2}, false,
     {"actor 1 is in the party more than once, kept once", "actor 2 is in the party more than once, kept once"}},
}), [](const testing::TestParamInfo<TPartyCase>& I) { return EditionName(I.param.Edition) + I.param.Name; });
// clang-format on

// A save from an older version of the game names a system graphic (with its own background mode
// and font) that the game folder no longer holds: the save loads with the database's look, as if
// the override had been cleared, and one line names the save and the graphic.
class DemoSystemGraphicLoad : public testing::TestWithParam<TEdition> {};

TEST_P(DemoSystemGraphicLoad, AGraphicTheGameNoLongerHoldsIsDroppedAtLoad) {
  const std::string Line = "Save01.lsd: system graphic \"Gone\" is not in the game, the database's is used\n";
  const TWay& Way = WayOf(GetParam());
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
  ExpectTheBattleShown(Kept);
  ASSERT_EQ(Named.Play(Way.IntoABattle, Way.BattleFrames), 0) << Named.Err;
  EXPECT_EQ(Named.Err, Line);
  for (const char* Shot : {"map", "battle", "after"})
    EXPECT_TRUE(Named.Shot(Shot) == Kept.Shot(Shot)) << Shot << ": not the database's look";
}

INSTANTIATE_TEST_SUITE_P(BothEditions, DemoSystemGraphicLoad,
                         testing::Values(TEdition::Nova, TEdition::Prime),
                         [](const testing::TestParamInfo<TEdition>& I) { return EditionName(I.param); });

// A save from an older version of the game lists an item (first in the inventory) or a skill
// (first of the first actor's) that the database no longer has. The load leaves it out with a
// line, and where it was listed, in the menu or in a battle, the game goes on with what is left;
// the choice of an item or skill the database lacks is refused as well (the battlers' own checks).
struct TChoiceCase {
  const char* Name;
  TEdition Edition;
  bool Item;                      // else the skill
  bool InBattle;                  // else in the menu, opened on the map
  std::vector<const char*> Keys;  // one every 20 frames
};

void PrintTo(const TChoiceCase& C, std::ostream* Out) { *Out << EditionName(C.Edition) << C.Name; }

class DemoLackedChoice : public testing::TestWithParam<TChoiceCase> {};

TEST_P(DemoLackedChoice, AnItemOrSkillTheDatabaseLacksIsRefusedWhereItIsChosen) {
  const TChoiceCase& C = GetParam();
  const TWay& Way = WayOf(C.Edition);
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
  testkit::TempDir Root;
  const std::vector<uint8_t> Save = SaveMadeByTheGame(Root, Way);
  ASSERT_FALSE(Save.empty());
  TReplayRun Run(Root.Path(), "run", Way.Edition);
  PutSave(Run, C.Item ? WithFields(Save, 109, GoneItem) : WithFirstActor(Save, GoneSkill));
  std::string Script = C.InBattle ? Way.Walk : Way.Loaded + Press(Way.LoadedAt, "Escape");
  uint32_t F = (C.InBattle ? Way.FightAt : Way.LoadedAt + 40);
  for (const char* Key : C.Keys) Script += Press(F += 20, Key);
  EXPECT_EQ(Run.Play(Script + Capture(F + 100, "end"), F + 150), 0) << Run.Err;
  EXPECT_EQ(Run.Err, C.Item
                         ? "Save01.lsd: item 777 is not in the database, left out of the inventory\n"
                         : "Save01.lsd: skill 888 is not in the database, left out of the skills learned\n");
  EXPECT_TRUE(Run.Captured("end")) << "the game ended before its last frame";
  EXPECT_FALSE(OneColour(Run.Shot("end"))) << "a blank screen";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(BothEditions, DemoLackedChoice, testing::ValuesIn(std::vector<TChoiceCase>{
    {"SkillInTheMenu", TEdition::Nova, false, false, {"Down", "Enter", "Enter", "Enter", "Enter"}},
    {"ItemInTheMenu", TEdition::Nova, true, false, {"Enter", "Enter", "Enter", "Enter"}},
    {"ItemInABattle", TEdition::Nova, true, true, {"Down", "Down", "Down", "Enter", "Enter", "Enter", "Enter"}},
    {"SkillInABattle", TEdition::Nova, false, true, {"Down", "Enter", "Enter", "Enter", "Enter"}},
    {"SkillInTheMenu", TEdition::Prime, false, false, {"Down", "Enter", "Enter", "Enter", "Enter"}},
    {"ItemInABattle", TEdition::Prime, true, true, {"Enter", "Down", "Down", "Down", "Enter", "Enter", "Enter", "Enter"}},
    {"SkillInABattle", TEdition::Prime, false, true, {"Enter", "Down", "Enter", "Enter", "Enter", "Enter"}},
}), [](const testing::TestParamInfo<TChoiceCase>& I) { return EditionName(I.param.Edition) + I.param.Name; });
// clang-format on

}  // namespace
