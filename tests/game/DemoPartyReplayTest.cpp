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
#include "tests/game/ReplayRun.h"

namespace {

using namespace gametest;

// The save as the game wrote it, with the body of its chunk Chunk replaced by Edit(body).
template <typename TEdit>
std::vector<uint8_t> WithChunk(const std::vector<uint8_t>& Save, uint32_t Chunk, TEdit Edit) {
  using namespace hand;
  Bytes Out(Save.begin(), Save.begin() + 1 + long(Save.at(0)));
  for (const auto& [Id, Body] : ChunksOf(Save)) Out = Out + Blk(Id, Id == Chunk ? Edit(Body) : Body);
  return Out;
}

hand::Bytes RecordOf(const TChunks& Fields) {
  using namespace hand;
  Bytes Record;
  for (const auto& [Field, Value] : Fields) Record = Record + Blk(Field, Value);
  return Record + End;
}

// The save as the game wrote it, with the fields of its record Chunk changed by Edit.
template <typename TEdit>
std::vector<uint8_t> WithFields(const std::vector<uint8_t>& Save, uint32_t Chunk, TEdit Edit) {
  return WithChunk(Save, Chunk, [&](const hand::Bytes& Body) {
    TChunks Fields = FieldsOf(Body);
    Edit(Fields);
    return RecordOf(Fields);
  });
}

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

void PutSave(const TReplayRun& Run, const std::vector<uint8_t>& Bytes) {
  std::ofstream(Run.Dir / "game" / "Save01.lsd", std::ios::binary)
      .write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
}

}  // namespace

namespace {

// Each edition's way to a save and from it into a battle, on the demo game made for it.
struct TWay {
  TEdition Edition;
  // From the program's start: a new game, saved in slot 1 by the game itself.
  std::string ToTheSave;
  uint32_t SaveFrames;
  // From the program's start: Continue, slot 1 loaded, the walk into an encounter, every command
  // confirmed as it comes; "map" is captured before the encounter, "battle" in it.
  std::string IntoABattle;
  uint32_t BattleFrames;
  // From the program's start: Continue, slot 1 loaded, the map shown from frame LoadedAt; and
  // the same walk as IntoABattle, its battle's first command asked from frame FightAt.
  std::string Loaded;
  uint32_t LoadedAt;
  std::string Walk;
  uint32_t FightAt;
};

std::string Enters(uint32_t From, uint32_t To) {
  std::string S;
  for (uint32_t F = From; F < To; F += 16) S += Press(F, "Enter");
  return S;
}

TWay NovaWay() {
  // Up out of the village onto the field; the menu's fifth command, save, slot 1. Loaded: down and
  // right until the blobs appear (at frame 810).
  std::string Save =
      Press(260, "Enter") + Hold(400, 436, "Up") + Hold(460, 528, "Right") + Press(640, "Escape");
  for (uint32_t K = 0; K < 4; ++K) Save += Press(690 + 10 * K, "Down");
  Save += Press(740, "Enter") + Press(840, "Enter");
  const std::string Loaded = Press(260, "Down") + Press(270, "Enter") + Press(360, "Enter");
  const std::string Walk = Loaded + Hold(520, 568, "Down") + Hold(580, 800, "Right");
  return {TEdition::Nova,
          Save,
          1000,
          Walk + Capture(780, "map") + Capture(900, "battle") + Enters(900, 3000) + Capture(3100, "after"),
          3200,
          Loaded,
          500,
          Walk,
          910};
}

TWay PrimeWay() {
  // Turned east to the examiner beside the start, his question answered, saved in slot 1.
  // Loaded: west, north to the road, east, north through the gate onto the meadow, then west and
  // east until a sprite appears (at frame 1150).
  const std::string Save = Press(400, "Enter") + Press(540, "Right") + Press(560, "Enter") +
                           Press(620, "Enter") + Press(780, "Enter") + Press(820, "Up") +
                           Press(880, "Enter") + Press(980, "Enter");
  const std::string Loaded = Press(400, "Down") + Press(410, "Enter") + Press(500, "Enter");
  std::string Play = Loaded + Press(640, "Left");
  uint32_t F = 680;
  for (const auto& [Key, Steps] : {std::pair{"Up", 5}, {"Right", 1}, {"Up", 4}})
    for (int K = 0; K < Steps; ++K, F += 16) Play += Press(F, Key);
  for (int K = 0; K < 8; ++K, F += 60) Play += Press(F, K % 2 == 0 ? "Left" : "Right");
  return {TEdition::Prime,
          Save,
          1200,
          Play + Capture(1000, "map") + Capture(1250, "battle") + Enters(1260, 3400) + Capture(3500, "after"),
          3600,
          Loaded,
          640,
          Play,
          1260};
}

// The save the game makes of itself on the way Way gives, which the tests rewrite; empty, with the
// failure said, when the game saved nothing.
std::vector<uint8_t> SaveMadeByTheGame(const testkit::TempDir& Root, const TWay& Way) {
  TReplayRun Made(Root.Path(), "made", Way.Edition);
  const int Status = Made.Play(Way.ToTheSave, Way.SaveFrames);
  EXPECT_EQ(Status, 0) << Made.Err;
  std::vector<uint8_t> Save = Status == 0 ? Made.Save(1) : std::vector<uint8_t>{};
  EXPECT_FALSE(Save.empty()) << "the game saved nothing";
  return Save;
}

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

// The save the game makes of itself, with actor Id's record (a copy of its first actor's) added
// to its actor list: an actor of an older version of the game, deleted from the database since.
std::vector<uint8_t> WithActorRecord(const std::vector<uint8_t>& Save, uint16_t Id) {
  return WithChunk(Save, 108, [&](const hand::Bytes& Body) {
    std::vector<std::pair<uint32_t, hand::Bytes>> Actors;
    for (const auto& [Actor, Fields] : EntriesOf(Body)) Actors.emplace_back(Actor, RecordOf(Fields));
    Actors.emplace_back(Id, Actors.front().second);
    return hand::List(Actors);
  });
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
