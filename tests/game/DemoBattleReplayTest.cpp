// The demo game's battles played by the headless runner: the battle test of the program's command
// line fights troop 1 to its end and closes the program by itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "media/AuroraBitmap.h"
#include "media/AuroraImage.h"
#include "tests/game/ReplayRun.h"
#include "tests/testkit/TestKit.h"
#include "tools/DemoData.h"
#include "tools/DemoGame.h"

namespace fs = std::filesystem;

namespace {

using gametest::Capture;
using gametest::Press;
using gametest::TChunks;

// New game, up out of the village onto the field, down and right until the blobs appear (at
// frame 850).
std::string ToTheBlobs() {
  return Press(260, "Enter") + gametest::Hold(400, 436, "Up") + gametest::Hold(460, 528, "Right") +
         gametest::Hold(620, 668, "Down") + gametest::Hold(680, 780, "Right");
}
// New game, two steps south into the village's trial and "Ja" to her warning: the party keeps
// 1 HP each, stands beside the crystal on the field, facing it, and the crystal's own fight
// begins with its message by frame 600.
std::string YesToTheTrial() {
  return Press(260, "Enter") + gametest::Hold(400, 424, "Down") + Press(470, "Enter");
}
// From the map at frame F: the menu, its fifth command (save), slot 1.
std::string SaveInSlotOne(uint32_t F) {
  std::string S = Press(F, "Escape");
  for (uint32_t K = 0; K < 4; ++K) S += Press(F + 50 + 10 * K, "Down");
  return S + Press(F + 100, "Enter") + Press(F + 200, "Enter");
}
std::string EnterEvery16(uint32_t From, uint32_t To) {
  std::string S;
  for (uint32_t F = From; F < To; F += 16) S += Press(F, "Enter");
  return S;
}

int32_t FieldInt(const TChunks& Record, uint32_t Field, int32_t Default = 0) {
  if (!Record.count(Field)) return Default;
  std::vector<uint8_t> B = Record.at(Field);
  size_t P = 0;
  return int32_t(gametest::ReadVarint(B, P));
}

// A saved list's records by id: a count, then each record's id and fields up to a field id 0.
std::map<uint32_t, TChunks> ListOf(const std::vector<uint8_t>& Bytes) {
  std::map<uint32_t, TChunks> Records;
  size_t P = 0;
  const uint32_t Count = gametest::ReadVarint(Bytes, P);
  for (uint32_t I = 0; I < Count && P < Bytes.size(); ++I) {
    TChunks& Fields = Records[gametest::ReadVarint(Bytes, P)];
    while (P < Bytes.size()) {
      const uint32_t Id = gametest::ReadVarint(Bytes, P);
      if (Id == 0) break;
      const uint32_t Length = gametest::ReadVarint(Bytes, P);
      if (P + Length > Bytes.size()) return Records;
      Fields[Id].assign(Bytes.begin() + long(P), Bytes.begin() + long(P + Length));
      P += Length;
    }
  }
  return Records;
}

// What a slot-1 save tells of the battles: the party's counters and gold, and each actor.
struct TSavedParty {
  int32_t Gold, Battles, Defeats, Escapes, Victories;
  std::map<uint32_t, TChunks> Actors;
};

TSavedParty SavedParty(const gametest::TReplayRun& Run) {
  const std::vector<uint8_t> Save = Run.Save(1);
  EXPECT_FALSE(Save.empty()) << "no save in slot 1";
  if (Save.empty()) return {};
  const TChunks Chunks = gametest::ChunksOf(Save);
  const TChunks Party = gametest::FieldsOf(Chunks.at(109));
  return {FieldInt(Party, 21), FieldInt(Party, 32), FieldInt(Party, 33),
          FieldInt(Party, 34), FieldInt(Party, 35), ListOf(Chunks.at(108))};
}

// The runner on the demo game with the program's own words after "--".
int PlayWithArgs(const fs::path& Dir, const std::string& Script, uint32_t Frames, const std::string& Args) {
  std::ofstream(Dir / "keys.txt") << Script;
  const fs::path Runner = fs::path(KAVREN_BUILD) / "tools" / "kavren-replay";
  std::ostringstream Cmd;
  Cmd << Runner << " --game " << Dir / "game"
      << " --frames " << Frames << " --script " << Dir / "keys.txt"
      << " --capture " << Dir / "shots"
      << " --registry " << Dir / "registry"
      << " -- " << Args << " 2>" << Dir / "stderr.txt";
  return std::system(Cmd.str().c_str());
}

// Pixels of the capture that are not black in the rectangle.
int LitPixels(const fs::path& Png, int Left, int Top, int Right, int Bottom) {
  TAuroraBitmap B;
  LoadImageFile(B, Png.string());
  const size_t Bytes = B.RowBytes() / size_t(B.Width());
  int Lit = 0;
  for (int Y = Top; Y < Bottom; ++Y)
    for (int X = Left; X < Right; ++X)
      for (size_t K = 0; K < Bytes; ++K)
        if (B.ScanLine(Y)[size_t(X) * Bytes + K] != 0) {
          ++Lit;
          break;
        }
  return Lit;
}

// Pixels of the capture in the rectangle that are mostly blue, as the demo's window ground is and
// no grass, sand or path of the field.
int BluePixels(const fs::path& Png, int Left, int Top, int Right, int Bottom) {
  TAuroraBitmap B;
  LoadImageFile(B, Png.string());
  int Blue = 0;
  for (int Y = Top; Y < Bottom; ++Y)
    for (int X = Left; X < Right; ++X) {
      const uint8_t* P = B.ScanLine(Y) + size_t(X) * 3;
      Blue += P[2] > P[0] + 40 && P[2] > P[1] + 40;
    }
  return Blue;
}

// Pixels of the capture, in the rectangle, that show the demo game's backdrop as it is (at the
// screen's 5-6-5 depth).
int BackdropPixels(const fs::path& Png, const fs::path& Game, int Left, int Top, int Right, int Bottom) {
  TAuroraBitmap Shot, Backdrop;
  LoadImageFile(Shot, Png.string());
  LoadImageFile(Backdrop, (Game / "Backdrop" / (std::string(demo::BackdropName) + ".xyz")).string());
  int Same = 0;
  for (int Y = Top; Y < Bottom; ++Y)
    for (int X = Left; X < Right; ++X) {
      const uint8_t* S = Shot.ScanLine(Y) + size_t(X) * 3;
      const TPaletteEntry& P = Backdrop.Palette()[Backdrop.ScanLine(Y)[X]];
      Same += (S[0] >> 3) == (P.Red >> 3) && (S[1] >> 2) == (P.Green >> 2) && (S[2] >> 3) == (P.Blue >> 3);
    }
  return Same;
}

TEST(DemoBattleReplay, TheBattleTestFightsTroopOneAndClosesTheProgramWhenItEnds) {
  testkit::TempDir Root;
  const fs::path Dir = Root.Path() / "battle-test";
  demo::MakeDemoGame(Dir / "game");
  // Every command confirmed as it comes: the first one, attack, on the first enemy.
  std::string Script = Capture(150, "fighting") + Capture(4900, "late");
  for (uint32_t F = 100; F < 3000; F += 16) Script += Press(F, "Enter");
  ASSERT_EQ(PlayWithArgs(Dir, Script, 5000, "BattleTest \"\" Window 1 0 0 0"), 0);
  const auto Err = testkit::ReadFile(Dir / "stderr.txt");
  EXPECT_EQ(std::string(Err.begin(), Err.end()), "");
  ASSERT_TRUE(fs::exists(Dir / "shots" / "fighting.png"));
  // The two blobs stand on the backdrop and the party's rows are in the lower window.
  EXPECT_GT(LitPixels(Dir / "shots" / "fighting.png", 100, 90, 230, 140), 1000);
  EXPECT_GT(LitPixels(Dir / "shots" / "fighting.png", 110, 168, 200, 200), 100);
  EXPECT_FALSE(fs::exists(Dir / "shots" / "late.png")) << "the program closed after the battle";
}

TEST(DemoBattleReplay, AnEncounterOnTheFieldIsFoughtAndTheMapComesBack) {
  testkit::TempDir Root;
  gametest::TReplayRun Run(Root.Path(), "encounter");
  // A new game, up out of the village onto the field, down and right until the blobs appear;
  // then every command confirmed as it comes.
  std::string Script = Press(260, "Enter") + gametest::Hold(400, 436, "Up") +
                       gametest::Hold(460, 528, "Right") + gametest::Hold(620, 668, "Down") +
                       gametest::Hold(680, 780, "Right") + Capture(850, "battle") + Capture(3400, "after");
  for (uint32_t F = 900; F < 3000; F += 16) Script += Press(F, "Enter");
  ASSERT_EQ(Run.Play(Script, 3400), 0) << Run.Err;
  // The battle's backdrop, the meadow, stands around the battlers; the field's grass comes back.
  const fs::path Shots = Run.Dir / "shots";
  EXPECT_EQ(BackdropPixels(Shots / "battle.png", Run.Dir / "game", 0, 40, 60, 160), 60 * 120);
  EXPECT_EQ(BackdropPixels(Shots / "battle.png", Run.Dir / "game", 292, 40, 320, 160), 28 * 120);
  EXPECT_LT(BackdropPixels(Shots / "after.png", Run.Dir / "game", 0, 40, 320, 60), 320 * 20 / 10);
  EXPECT_GT(LitPixels(Shots / "after.png", 0, 40, 320, 60), 320 * 20 * 9 / 10);
}

TEST(DemoBattleReplay, AnEncounterFledEndsWithTheEscapeCountedAndNoReward) {
  testkit::TempDir Root;
  gametest::TReplayRun Run(Root.Path(), "fled");
  // The second member's command opens first: down to the fifth command, escape.
  std::string Script = ToTheBlobs();
  for (uint32_t K = 0; K < 4; ++K) Script += Press(1100 + 10 * K, "Down");
  Script += Press(1140, "Enter") + Capture(1240, "after") + SaveInSlotOne(1300);
  ASSERT_EQ(Run.Play(Script, 1600), 0) << Run.Err;
  EXPECT_GT(LitPixels(Run.Dir / "shots" / "after.png", 0, 40, 320, 60), 320 * 20 * 9 / 10)
      << "the field is back";
  const TSavedParty S = SavedParty(Run);
  EXPECT_EQ(S.Battles, 1);
  EXPECT_EQ(S.Escapes, 1);
  EXPECT_EQ(S.Victories, 0);
  EXPECT_EQ(S.Defeats, 0);
  EXPECT_EQ(S.Gold, 0);
  ASSERT_TRUE(S.Actors.count(1));
  EXPECT_EQ(FieldInt(S.Actors.at(1), 32), 0) << "no experience";
}

TEST(DemoBattleReplay, AnEncounterLostShowsTheDefeatLineThenTheGameOverPicture) {
  testkit::TempDir Root;
  gametest::TReplayRun Run(Root.Path(), "lost");
  // The blobs appear and nobody answers the heroes' commands: the blobs beat them, and by frame
  // 11900 the defeat line waits for a key; then the game is over.
  const std::string Script =
      ToTheBlobs() + Capture(12000, "defeat") + Press(12100, "Enter") + Capture(12300, "over");
  ASSERT_EQ(Run.Play(Script, 12400), 0) << Run.Err;
  const fs::path Shots = Run.Dir / "shots";
  EXPECT_GT(LitPixels(Shots / "defeat.png", 0, 0, 320, 80), 320 * 80 * 9 / 10) << "the message window on top";
  // The demo's game-over picture: red letters across the middle on black.
  EXPECT_GT(LitPixels(Shots / "over.png", 40, 90, 280, 135), 1000);
  EXPECT_EQ(LitPixels(Shots / "over.png", 0, 0, 320, 80), 0);
  EXPECT_EQ(LitPixels(Shots / "over.png", 0, 150, 320, 240), 0);
}

TEST(DemoBattleReplay, TheCrystalsBattleLostTakesTheDefeatCaseAndTheGameGoesOn) {
  testkit::TempDir Root;
  gametest::TReplayRun Run(Root.Path(), "crystal");
  // "Ja" leads without a step into the crystal's fight: its message, then the battle, every
  // command confirmed, until the party falls; the defeat line waits for a key; the defeat case
  // heals the party, takes it to the lake's shore and tells so. One more Enter there, as a
  // player pressing on would, talks to nobody: the crystal is out of reach.
  const std::string Script = YesToTheTrial() + EnterEvery16(560, 1440) + Capture(800, "fight") +
                             Press(1600, "Enter") + Capture(1750, "woken") + Press(1760, "Enter") +
                             Capture(1790, "closed") + Press(1800, "Enter") + Capture(1860, "pressed-on") +
                             SaveInSlotOne(1880);
  ASSERT_EQ(Run.Play(Script, 2180), 0) << Run.Err;
  const fs::path Shots = Run.Dir / "shots";
  EXPECT_EQ(BackdropPixels(Shots / "fight.png", Run.Dir / "game", 0, 40, 60, 160), 60 * 120)
      << "the battle's meadow";
  // The message window's blue where the map's grass shows once it is closed.
  const auto Blue = [&](const char* Shot) {
    return BluePixels(Shots / (std::string(Shot) + ".png"), 0, 160, 320, 240);
  };
  EXPECT_GT(Blue("woken"), 320 * 80 * 3 / 4) << "the defeat case's message";
  EXPECT_LT(Blue("closed"), 320 * 80 / 10);
  EXPECT_LT(Blue("pressed-on"), 320 * 80 / 10) << "no message: the crystal did not start again";
  const TSavedParty S = SavedParty(Run);
  EXPECT_EQ(S.Battles, 1) << "one more Enter started no fight";
  EXPECT_EQ(S.Defeats, 1);
  EXPECT_EQ(S.Victories, 0);
  ASSERT_TRUE(S.Actors.count(1));
  EXPECT_EQ(FieldInt(S.Actors.at(1), 71), 48) << "the defeat case recovers the party";
  // Woken on the lake's sand, facing the water.
  const TChunks Location = gametest::FieldsOf(gametest::ChunksOf(Run.Save(1)).at(104));
  EXPECT_EQ(FieldInt(Location, 0x0B), demo::FieldMapId);
  EXPECT_EQ(std::pair(FieldInt(Location, 0x0C), FieldInt(Location, 0x0D)),
            std::pair(demo::WakeX, demo::WakeY));
  EXPECT_EQ(FieldInt(Location, 0x15), 0) << "facing up, over the lake";
}

TEST(DemoBattleReplay, AWonEncounterSavedHoldsItsCountersAndRewardsAndNoBattleState) {
  testkit::TempDir Root;
  gametest::TReplayRun Run(Root.Path(), "won");
  ASSERT_EQ(Run.Play(ToTheBlobs() + EnterEvery16(900, 3000) + SaveInSlotOne(3100), 3400), 0) << Run.Err;
  const TSavedParty S = SavedParty(Run);
  EXPECT_EQ(S.Battles, 1);
  EXPECT_EQ(S.Victories, 1);
  EXPECT_EQ(S.Escapes, 0);
  EXPECT_EQ(S.Gold, 30) << "two blobs of 15 gold";
  ASSERT_TRUE(S.Actors.count(1) && S.Actors.count(2));
  for (const uint32_t Id : {1u, 2u}) {
    SCOPED_TRACE(Id);
    EXPECT_EQ(FieldInt(S.Actors.at(Id), 32), 20) << "two blobs of 10 experience";
    // A turn count per condition, none of them running.
    const TChunks& Actor = S.Actors.at(Id);
    if (Actor.count(82)) {
      EXPECT_EQ(Actor.at(82), std::vector<uint8_t>(Actor.at(82).size(), 0)) << "no condition";
    }
  }
}

TEST(DemoBattleReplay, TheHeroesStandOnTheRightInTheirBattlersCells) {
  testkit::TempDir Root;
  gametest::TReplayRun Run(Root.Path(), "battlers");
  // While the first command is awaited, nobody moves.
  ASSERT_EQ(Run.Play(ToTheBlobs() + Capture(1080, "battle"), 1100), 0) << Run.Err;
  const fs::path Shot = Run.Dir / "shots" / "battle.png";
  // Each hero's 48 x 48 cell centred on its place, a front-row hero 24 to the left: Alex at
  // (240, 76), Mira at (264, 104). Their coats and heads fill the middle of the cells, hiding
  // the backdrop there.
  const fs::path Game = Run.Dir / "game";
  EXPECT_LT(BackdropPixels(Shot, Game, 232, 62, 248, 90), 16 * 28 / 4) << "Alex";
  EXPECT_LT(BackdropPixels(Shot, Game, 256, 90, 272, 118), 16 * 28 / 4) << "Mira";
  EXPECT_EQ(BackdropPixels(Shot, Game, 296, 20, 320, 60), 24 * 40) << "nothing beyond the cells";
}

}  // namespace
