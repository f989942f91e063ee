// The older edition's battles in rounds, played by the headless runner program on the demo game
// made for that edition: the sprite beaten (its report, then a save that holds the victory
// branch, the experience, the gold and the drop), a sprite met on a walk in the meadow and
// escaped from (counted as a battle and an escape, nothing gained), the giant lost to, each time
// after a "Ja" to his question, with defeat allowed (back on the map, the defeat counted) and then
// without (game over), and the
// battle test, which ends the program by itself. Saves are made through the village examiner's
// event beside the start.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/ReplayRun.h"
#include "tools/DemoData.h"
#include "tools/DemoPrimeBattle.h"

namespace {

using namespace gametest;

// The title's command window is open from this frame on; the map is shown 120 frames later.
constexpr uint32_t NewGame = 400;

// The examiner's event from a frame on, as the hero faces him: "yes", the key, saved in slot 1.
// The map is back 580 frames after it begins.
std::string ExamineAndSave(uint32_t F) {
  return Press(F, "Enter") + Press(F + 60, "Enter") + Press(F + 220, "Enter") + Press(F + 260, "Up") +
         Press(F + 320, "Enter") + Press(F + 420, "Enter");
}

// One key a step, 16 frames apart, from frame F on (F is left at the frame after the last).
std::string Walk(uint32_t& F, std::initializer_list<std::pair<const char*, int>> Steps) {
  std::string S;
  for (const auto& [Key, Count] : Steps)
    for (int K = 0; K < Count; ++K, F += 16) S += Press(F, Key);
  return S;
}

std::string Enters(uint32_t From, uint32_t To) {
  std::string S;
  for (uint32_t F = From; F <= To; F += 20) S += Press(F, "Enter");
  return S;
}

// The enemy stands at the backdrop's middle; the windows fill the screen's lowest 80 rows.
std::vector<uint8_t> EnemyArea(const std::vector<uint8_t>& Shot) { return Area(Shot, 120, 80, 80, 60); }
std::vector<uint8_t> WindowArea(const std::vector<uint8_t>& Shot) { return Area(Shot, 0, 160, 320, 80); }
// The village's upper rows, where nobody wanders: the same whenever the map is shown with the
// party away from the meadow; and their left part, up to the meadow, the same whatever the party
// does in it.
std::vector<uint8_t> VillageTop(const std::vector<uint8_t>& Shot) { return Area(Shot, 0, 0, 320, 100); }
std::vector<uint8_t> InnSide(const std::vector<uint8_t>& Shot) { return Area(Shot, 0, 0, 128, 100); }

uint32_t IntOr(const TChunks& Record, uint32_t Field, uint32_t Default = 0) {
  if (!Record.count(Field)) return Default;
  size_t P = 0;
  return ReadVarint(Record.at(Field), P);
}

// What a save tells of the battles: the party's counts, gold and potions, the two heroes' (actors
// 1 and 2) levels and experience, the battle variable.
struct TSaved {
  uint32_t Battles = 0, Victories = 0, Defeats = 0, Escapes = 0, Gold = 0, Potions = 0, Variable = 0;
  uint32_t Level[2] = {}, Exp[2] = {};
};

TSaved Read(const std::vector<uint8_t>& Save) {
  TSaved S;
  const TChunks Chunks = ChunksOf(Save);
  const TChunks Party = FieldsOf(Chunks.at(109));
  S.Battles = IntOr(Party, 32), S.Victories = IntOr(Party, 35), S.Defeats = IntOr(Party, 33);
  S.Escapes = IntOr(Party, 34);
  S.Gold = IntOr(Party, 21);
  // Item ids are 16-bit values, their counts one byte each, in the same order.
  if (Party.count(12) && Party.count(13))
    for (size_t I = 0; 2 * I + 1 < Party.at(12).size() && I < Party.at(13).size(); ++I)
      if ((Party.at(12)[2 * I] | Party.at(12)[2 * I + 1] << 8) == demo::PotionItem)
        S.Potions = Party.at(13)[I];
  // The actors' list: a count, then each actor's id and fields up to its 0 end.
  const std::vector<uint8_t>& Actors = Chunks.at(108);
  size_t P = 0;
  const uint32_t Count = ReadVarint(Actors, P);
  for (uint32_t K = 0; K < Count && P < Actors.size(); ++K) {
    const uint32_t Id = ReadVarint(Actors, P);
    while (P < Actors.size()) {
      const uint32_t Field = ReadVarint(Actors, P);
      if (Field == 0) break;
      const uint32_t Length = ReadVarint(Actors, P);
      size_t V = P;
      if ((Id == 1 || Id == 2) && Field == 31) S.Level[Id - 1] = ReadVarint(Actors, V);
      if ((Id == 1 || Id == 2) && Field == 32) S.Exp[Id - 1] = ReadVarint(Actors, V);
      P += Length;
    }
  }
  const TChunks System = FieldsOf(Chunks.at(101));
  const std::vector<uint8_t>& Variables = System.at(0x22);
  const size_t At = (demo::PrimeBattleVariable - 1) * 4;
  if (At + 4 <= Variables.size())
    S.Variable = uint32_t(Variables[At]) | uint32_t(Variables[At + 1]) << 8 |
                 uint32_t(Variables[At + 2]) << 16 | uint32_t(Variables[At + 3]) << 24;
  return S;
}

// The same save without a battle, to hold a battle's save against: new game, turned east to the
// examiner, saved in slot 1.
int PlayWithoutBattle(TReplayRun& Run) {
  return Run.Play(Press(NewGame, "Enter") + Press(NewGame + 140, "Right") + ExamineAndSave(NewGame + 160),
                  NewGame + 800);
}

}  // namespace

TEST(DemoPrimeBattleReplay, TheSpriteIsBeatenAndTheSaveHoldsItsRewards) {
  testkit::TempDir Root;
  TReplayRun Plain(Root.Path(), "plain", TEdition::Prime), Won(Root.Path(), "won", TEdition::Prime);
  ASSERT_EQ(PlayWithoutBattle(Plain), 0) << Plain.Err;
  // Up the path and east into the sprite; fight, attack, the one target for each member; the
  // report's pages (their lines are the in-process play test's); then down beside the examiner
  // and turned to him.
  uint32_t F = 560;
  const std::string ToSprite = Walk(F, {{"Up", 2}, {"Right", 2}});
  ASSERT_EQ(
      Won.Play(Capture(NewGame + 140, "village") + Press(NewGame, "Enter") + ToSprite +
                   Capture(748, "arrival") + Capture(788, "party") + Enters(768, 1368) +
                   Capture(1468, "map") + Press(1488, "Down") + Press(1504, "Down") + ExamineAndSave(1520),
               2160),
      0)
      << Won.Err;

  // The arrival's line, then the party command beside the status; the enemy on the backdrop.
  const auto Village = Won.Shot("village"), Party = Won.Shot("party");
  EXPECT_NE(WindowArea(Won.Shot("arrival")), WindowArea(Village)) << "the arrival's line";
  EXPECT_NE(WindowArea(Won.Shot("arrival")), WindowArea(Party));
  EXPECT_NE(EnemyArea(Party), EnemyArea(Village)) << "the enemy on the backdrop";
  EXPECT_TRUE(VillageTop(Won.Shot("map")) == VillageTop(Village)) << "the map is back";

  ASSERT_FALSE(Plain.Save(1).empty()) << Plain.Err;
  ASSERT_FALSE(Won.Save(1).empty()) << "no save after the battle";
  const TSaved Before = Read(Plain.Save(1)), After = Read(Won.Save(1));
  EXPECT_EQ(After.Variable, 1u) << "the victory branch";
  EXPECT_EQ(After.Gold, Before.Gold + demo::SpriteGold);
  EXPECT_EQ(After.Potions, Before.Potions + 1) << "the drop";
  // Each hero takes the whole experience, and one weak foe is worth one level, not several.
  for (size_t Hero = 0; Hero < 2; ++Hero) {
    EXPECT_EQ(After.Exp[Hero], Before.Exp[Hero] + demo::SpriteExp) << "hero " << Hero + 1;
    EXPECT_EQ(Before.Level[Hero], 1u) << "hero " << Hero + 1;
    EXPECT_EQ(After.Level[Hero], Before.Level[Hero] + 1) << "hero " << Hero + 1;
  }
  EXPECT_EQ(After.Battles, Before.Battles + 1);
  EXPECT_EQ(After.Victories, Before.Victories + 1);
}

TEST(DemoPrimeBattleReplay, ASpriteMetInTheMeadowIsEscapedWithNothingGained) {
  testkit::TempDir Root;
  TReplayRun Plain(Root.Path(), "plain", TEdition::Prime), Fled(Root.Path(), "fled", TEdition::Prime);
  ASSERT_EQ(PlayWithoutBattle(Plain), 0) << Plain.Err;
  // West, north to the road, east, north through the gate onto the meadow's first tile; then west
  // and back east and west again, the last step meeting a sprite. The party command's third entry,
  // escape. Back on the map: east onto the first tile and south through the gate (neither meets
  // one), to the road, west, south, east to the start facing the examiner, saved.
  std::string Script = Capture(NewGame + 140, "village") + Press(NewGame, "Enter") + Press(560, "Left");
  uint32_t F = 600;
  const auto Steps = [&](const char* Key, int N) {
    for (int K = 0; K < N; ++K, F += 16) Script += Press(F, Key);
  };
  Steps("Up", 5), Steps("Right", 1), Steps("Up", 4);
  Script += Press(800, "Left") + Press(860, "Right") + Press(920, "Left") + Capture(1160, "party") +
            Press(1170, "Down") + Press(1180, "Down") + Press(1190, "Enter") + Capture(1380, "map");
  F = 1390;
  Steps("Right", 1), Steps("Down", 4), Steps("Left", 1), Steps("Down", 5), Steps("Right", 1);
  Script += Capture(1640, "start") + ExamineAndSave(1650);
  ASSERT_EQ(Fled.Play(Script, 2290), 0) << Fled.Err;

  // The battle on its backdrop with the party command, then the village as it was.
  const auto Village = Fled.Shot("village"), Party = Fled.Shot("party");
  EXPECT_NE(EnemyArea(Party), EnemyArea(Village)) << "the enemy on the backdrop";
  EXPECT_NE(WindowArea(Party), WindowArea(Village)) << "the party command and the status";
  EXPECT_TRUE(InnSide(Fled.Shot("map")) == InnSide(Village)) << "the map is back";
  EXPECT_TRUE(VillageTop(Fled.Shot("start")) == VillageTop(Village))
      << "out of the meadow, no second encounter";

  ASSERT_FALSE(Plain.Save(1).empty()) << Plain.Err;
  ASSERT_FALSE(Fled.Save(1).empty()) << "no save after the escape";
  const TSaved Before = Read(Plain.Save(1)), After = Read(Fled.Save(1));
  EXPECT_EQ(After.Battles, Before.Battles + 1) << "one battle, none on the way out";
  EXPECT_EQ(After.Escapes, Before.Escapes + 1);
  EXPECT_EQ(After.Victories, Before.Victories);
  EXPECT_EQ(After.Defeats, Before.Defeats);
  EXPECT_EQ(After.Gold, Before.Gold);
  for (size_t Hero = 0; Hero < 2; ++Hero) {
    EXPECT_EQ(After.Exp[Hero], Before.Exp[Hero]) << "hero " << Hero + 1;
    EXPECT_EQ(After.Level[Hero], Before.Level[Hero]) << "hero " << Hero + 1;
  }
  EXPECT_EQ(After.Potions, Before.Potions) << "no drop";
}

TEST(DemoPrimeBattleReplay, TheGiantWinsOnceWithDefeatAllowedThenTheGameIsOver) {
  testkit::TempDir Root;
  TReplayRun Run(Root.Path(), "lost", TEdition::Prime);
  // Up a step, east through the garden and up into the giant; "Ja" to his question; the party
  // falls; the defeat text closed. Back on the map: back to the start, turned to the examiner and
  // saved; then into the giant once more, "Ja" again, lost without mercy, and the defeat text
  // closed.
  uint32_t F = 560;
  std::string Script = Capture(NewGame + 140, "village") + Press(NewGame, "Enter") +
                       Walk(F, {{"Up", 1}, {"Right", 7}, {"Up", 2}}) + Enters(720, 1440) +
                       Capture(1420, "defeat") + Capture(1640, "map");
  F = 1640;
  Script += Walk(F, {{"Down", 1}, {"Left", 7}, {"Down", 1}, {"Right", 1}}) + ExamineAndSave(1800);
  F = 2400;
  Script += Walk(F, {{"Up", 1}, {"Right", 7}, {"Up", 2}}) + Capture(2764, "again") + Enters(2560, 3240) +
            Press(3300, "Enter") + Capture(3440, "over") + Capture(3640, "still");
  ASSERT_EQ(Run.Play(Script, 3640), 0) << Run.Err;

  EXPECT_NE(WindowArea(Run.Shot("defeat")), WindowArea(Run.Shot("again"))) << "the defeat text";
  EXPECT_TRUE(VillageTop(Run.Shot("map")) == VillageTop(Run.Shot("village"))) << "the map is back";
  ASSERT_FALSE(Run.Save(1).empty()) << "no save after the first defeat";
  const TSaved Saved = Read(Run.Save(1));
  EXPECT_EQ(Saved.Variable, 2u) << "the defeat branch";
  EXPECT_EQ(Saved.Battles, 1u);
  EXPECT_EQ(Saved.Defeats, 1u);
  EXPECT_EQ(Saved.Victories, 0u);

  // The game-over screen stays until a key: no map, no battle, no title under it.
  const auto Over = Run.Shot("over");
  EXPECT_NE(Over, std::vector<uint8_t>(Over.size(), 0)) << "the game-over picture";
  EXPECT_TRUE(Over == Run.Shot("still"));
  EXPECT_NE(VillageTop(Over), VillageTop(Run.Shot("village")));
  EXPECT_NE(EnemyArea(Over), EnemyArea(Run.Shot("again")));
}

TEST(DemoPrimeBattleReplay, TheBattleTestEndsTheProgramOnceItsBattleIsOver) {
  testkit::TempDir Root;
  TReplayRun Run(Root.Path(), "test", TEdition::Prime);
  // The sprite's troop: fight, attack, the one target for each member, then the report's pages.
  const std::string Script =
      Capture(100, "start") + Capture(300, "round") + Enters(160, 1400) + Capture(2990, "late");
  ASSERT_EQ(Run.Play(Script, 3000, "BattleTest \"\" Window " + std::to_string(demo::SpriteTroop)), 0)
      << Run.Err;
  const auto Start = Run.Shot("start");
  EXPECT_NE(EnemyArea(Start), EnemyArea(std::vector<uint8_t>(Start.size(), 0))) << "the enemy drawn";
  EXPECT_NE(Run.Shot("round"), Start);
  EXPECT_FALSE(Run.Captured("late")) << "the program went on after the battle";
}
