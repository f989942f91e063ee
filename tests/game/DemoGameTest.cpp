// The demo game folder as the runtime finds and reads it: every media file the builder wrote,
// the settings file, and the picture layouts the graphics read.
#include "tools/DemoGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "data/Edition.h"
#include "data/LD_Animation.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_ChipSet.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_DataBase.h"
#include "data/LD_Folder.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Resource.h"
#include "data/LD_Skill.h"
#include "data/LD_Switch.h"
#include "data/LD_System.h"
#include "data/LD_Variable.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_BattleContext.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "media/AuroraImage.h"
#include "media/MidiPlay.h"
#include "media/WavePlayer.h"
#include "platform/Audio.h"
#include "platform/IniFile.h"
#include "platform/MoviePlayer.h"
#include "platform/Registry.h"
#include "platform/headless/Headless.h"
#include "tests/data/EditionGuard.h"
#include "tests/testkit/TestKit.h"
#include "tools/DemoCanvas.h"
#include "tools/DemoData.h"
#include "tools/DemoImages.h"
#include "tools/DemoScript.h"

namespace fs = std::filesystem;

namespace {

class DemoGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Dir = new testkit::TempDir;
    Assets = new std::vector<demo::TAsset>(demo::MakeDemoGame(Dir->Path() / "game"));
  }
  static void TearDownTestSuite() {
    delete Assets;
    delete Dir;
    Assets = nullptr;
    Dir = nullptr;
  }
  void SetUp() override {
    platform::Registry::SetStoreFolder((Dir->Path() / "registry").string());
    SetGameFolder(Game().string());
  }
  void TearDown() override {
    SetGameFolder("");
    platform::Registry::SetStoreFolder("");
  }
  static fs::path Game() { return Dir->Path() / "game"; }
  // The picture the builder wrote as Folder/Name, loaded as the runtime loads it.
  static TAuroraBitmap Picture(const std::string& Folder, const std::string& Name) {
    std::string Path;
    FindResourceFile(Name, Folder, ImageExtensions, Path);
    TAuroraBitmap B;
    LoadImageFile(B, Path);
    return B;
  }

  static testkit::TempDir* Dir;
  static std::vector<demo::TAsset>* Assets;
};
testkit::TempDir* DemoGame::Dir = nullptr;
std::vector<demo::TAsset>* DemoGame::Assets = nullptr;

// Pixels of index 0 (transparent) and others in a rectangle.
struct TCount {
  int Clear = 0, Lit = 0;
  bool AllLit() const { return Clear == 0; }
  bool AllClear() const { return Lit == 0; }
};
TCount Count(const TAuroraBitmap& B, int X, int Y, int W, int H) {
  TCount C;
  for (int Row = Y; Row < Y + H; ++Row)
    for (int Col = X; Col < X + W; ++Col) (B.ScanLine(Row)[Col] ? C.Lit : C.Clear)++;
  return C;
}
bool SameBlock(const TAuroraBitmap& B, int X1, int Y1, int X2, int Y2, int W, int H) {
  for (int Row = 0; Row < H; ++Row)
    if (!std::equal(B.ScanLine(Y1 + Row) + X1, B.ScanLine(Y1 + Row) + X1 + W, B.ScanLine(Y2 + Row) + X2))
      return false;
  return true;
}

}  // namespace

TEST_F(DemoGame, EveryMediaFileIsFoundInTheGameFolderAndReadsBack) {
  platform::headless::InstallHeadless();
  platform::headless::InstallHeadlessAudio();
  TMidiPlayer Midi;
  ASSERT_EQ(Assets->size(), 15u + 13u + 3u + 1u);
  for (const demo::TAsset& A : *Assets) {
    SCOPED_TRACE(A.File);
    const auto& Extensions = A.Kind == demo::TAssetKind::Image   ? ImageExtensions
                             : A.Kind == demo::TAssetKind::Sound ? SoundExtensions
                             : A.Kind == demo::TAssetKind::Movie ? MovieExtensions
                                                                 : MusicExtensions;
    std::string Path;
    FindResourceFile(A.Name, A.Folder, Extensions, Path);
    ASSERT_TRUE(fs::exists(Path));
    EXPECT_TRUE(fs::equivalent(Path, Game() / A.File));
    switch (A.Kind) {
      case demo::TAssetKind::Image: {
        TAuroraBitmap B;
        LoadImageFile(B, Path);
        EXPECT_EQ(B.BitsPerPixel(), 8);
        EXPECT_EQ(B.Width(), A.Width);
        EXPECT_EQ(B.Height(), A.Height);
        EXPECT_EQ(B.Palette()[demo::TInk::White], (TPaletteEntry{248, 248, 248, 0}));
        break;
      }
      case demo::TAssetKind::Sound: {
        platform::PcmData Pcm;
        TWaveFormat Format;
        DecodeWaveFile(testkit::ReadFile(Path), Pcm, Format);
        EXPECT_EQ(Format.BitsPerSample, 16);
        EXPECT_EQ(Format.Channels, 1);
        const double Seconds = double(Pcm.Frames()) / Pcm.Rate;
        EXPECT_GE(Seconds, 0.1);
        EXPECT_LE(Seconds, 0.3);
        int Peak = 0;
        for (int16_t S : Pcm.Samples) Peak = std::max(Peak, std::abs(int(S)));
        EXPECT_GT(Peak, 4000) << "audible";
        EXPECT_LT(std::abs(int(Pcm.Samples.back())), 200) << "ends without a click";
        break;
      }
      case demo::TAssetKind::Music: {
        Midi.LoadFromFile(Path);
        // Four bars of 4/4 at 96 ticks a quarter note.
        EXPECT_EQ(Midi.EndTick(), 4 * 4 * 96);
        int NoteOns = 0;
        for (int32_t I = 0; I < Midi.Events().Count(); ++I)
          if ((Midi.Events().Items(I)->ShortMessage & 0xF0) == 0x90) ++NoteOns;
        EXPECT_GE(NoteOns, 16);
        // The title loops from its second bar (controller 111), the others from the start.
        EXPECT_EQ(Midi.LoopTick(), A.Name == demo::TitleMusicName ? 4 * 96 : 0);
        break;
      }
      case demo::TAssetKind::Movie: {
        std::string Error;
        const auto Movie = platform::OpenMovie(Path, platform::CurrentAudio().Mixer(), Error);
        ASSERT_TRUE(Movie) << Error;
        EXPECT_EQ(Movie->Width(), A.Width);
        EXPECT_EQ(Movie->Height(), A.Height);
        // Three seconds of pictures.
        ASSERT_TRUE(Movie->AdvanceTo(2990));
        EXPECT_FALSE(Movie->Ended(2990));
        ASSERT_TRUE(Movie->AdvanceTo(3100));
        EXPECT_TRUE(Movie->Ended(3100));
        break;
      }
    }
  }
}

TEST_F(DemoGame, HoldsNothingButItsSettingsDataFilesAndTheListedMedia) {
  std::set<fs::path> Listed = {"KAVREN.ini", "KAVREN.ldb", "KAVREN.lmt", "Map0001.lmu", "Map0002.lmu"};
  for (const demo::TAsset& A : *Assets) Listed.insert(A.File);
  std::set<fs::path> Found;
  for (const auto& E : fs::recursive_directory_iterator(Game()))
    if (E.is_regular_file()) Found.insert(fs::relative(E.path(), Game()));
  EXPECT_EQ(Found, Listed);
}

TEST_F(DemoGame, NeedsNoRuntimePackageAndNamesItsWindow) {
  EXPECT_TRUE(ReadFullPackageFlag());
  EXPECT_EQ(platform::IniFile((Game() / "KAVREN.ini").string()).ReadString("KAVREN", "GameTitle", ""),
            "KAVREN Nova Demo");
  // Without a runtime package every lookup of a name the game does not carry stays bare.
  std::string Path;
  FindResourceFile("Missing", "System", ImageExtensions, Path);
  EXPECT_EQ(Path, "Missing");
}

TEST_F(DemoGame, SystemGraphicHasEveryRegionWhereTheWindowsReadIt) {
  const TAuroraBitmap S = Picture("System", demo::SystemName);
  ASSERT_EQ(S.Width(), 160);
  ASSERT_EQ(S.Height(), 80);
  EXPECT_TRUE(Count(S, 0, 0, 32, 32).AllLit()) << "window background is opaque";
  // Frame pieces: an opaque rim on the outer side, transparent towards the window's inside.
  for (auto [X, Y] : {std::pair{32, 0}, {56, 0}, {32, 24}, {56, 24}}) EXPECT_GT(Count(S, X, Y, 8, 8).Lit, 0);
  EXPECT_TRUE(Count(S, 40, 0, 16, 2).AllLit()) << "top edge";
  EXPECT_TRUE(Count(S, 40, 30, 16, 2).AllLit()) << "bottom edge";
  EXPECT_TRUE(Count(S, 40, 4, 16, 4).AllClear()) << "below the top edge";
  EXPECT_TRUE(Count(S, 32, 8, 2, 16).AllLit() && Count(S, 62, 8, 2, 16).AllLit()) << "side edges";
  EXPECT_GT(Count(S, 40, 8, 16, 8).Lit, 10) << "up arrow";
  EXPECT_GT(Count(S, 40, 16, 16, 8).Lit, 10) << "down arrow";
  EXPECT_FALSE(SameBlock(S, 40, 8, 40, 16, 16, 8));
  // Two cursor phases that differ, so the cursor blinks.
  EXPECT_GT(Count(S, 64, 0, 32, 32).Lit, 100);
  EXPECT_FALSE(SameBlock(S, 64, 0, 96, 0, 32, 32));
  // Screen background colour black; a shadow colour that is not the transparent index.
  EXPECT_EQ(S.Palette()[S.ScanLine(32)[0]], (TPaletteEntry{0, 0, 0, 0}));
  EXPECT_NE(S.ScanLine(32)[16], 0);
  // Timer digits 0..9 and the colon, each drawn and all different.
  for (int D = 0; D <= 10; ++D) {
    EXPECT_GT(Count(S, 32 + 8 * D, 32, 8, 16).Lit, 4) << "timer cell " << D;
    for (int E = 0; E < D; ++E) EXPECT_FALSE(SameBlock(S, 32 + 8 * D, 32, 32 + 8 * E, 32, 8, 16));
  }
  EXPECT_GT(Count(S, 128, 32, 16, 16).Lit, 10) << "indicator";
  EXPECT_FALSE(SameBlock(S, 128, 32, 144, 32, 16, 16));
  for (int C = 0; C < 4; ++C)
    for (int R = 0; R < 4; ++R) EXPECT_GT(Count(S, 128 + 8 * C, 8 * R, 8, 8).Lit, 0) << "icon " << C << R;
  // Text colours: 20 opaque 12 x 12 patterns, no two alike.
  for (int N = 0; N < 20; ++N) {
    const int X = (N % 10) * 16 + 2, Y = (N / 10) * 16 + 52;
    EXPECT_TRUE(Count(S, X, Y, 12, 12).AllLit()) << "text colour " << N;
    for (int M = 0; M < N; ++M)
      EXPECT_FALSE(SameBlock(S, X, Y, (M % 10) * 16 + 2, (M / 10) * 16 + 52, 12, 12)) << N << " " << M;
  }
}

TEST_F(DemoGame, System2HasCursorsGaugesAndDigits) {
  const TAuroraBitmap S = Picture("System2", demo::System2Name);
  ASSERT_EQ(S.Width(), 80);
  ASSERT_EQ(S.Height(), 96);
  for (int Row : {0, 16}) {
    for (int E = 0; E < 3; ++E) EXPECT_GT(Count(S, 16 * E, Row, 16, 16).Lit, 20) << Row << " " << E;
    EXPECT_FALSE(SameBlock(S, 0, Row, 16, Row, 16, 16)) << "the cursor moves";
  }
  for (int Y : {32, 48, 64}) {
    for (int Part = 0; Part < 5; ++Part)
      EXPECT_GT(Count(S, 16 * Part, Y, 16, 16).Lit, 20) << Y << " " << Part;
    EXPECT_FALSE(SameBlock(S, 48, Y, 64, Y, 16, 16)) << "partial and full fill differ";
    EXPECT_TRUE(Count(S, 16, Y + 3, 16, 10).AllLit()) << "the body stretches without holes";
  }
  for (int D = 0; D < 10; ++D) {
    EXPECT_GT(Count(S, 8 * D, 80, 8, 16).Lit, 4);
    for (int E = 0; E < D; ++E) EXPECT_FALSE(SameBlock(S, 8 * D, 80, 8 * E, 80, 8, 16));
  }
}

TEST_F(DemoGame, TileSetIsSolidWhereTilesAreAndContinuesNoAutotileIntoAnother) {
  const TAuroraBitmap T = Picture("ChipSet", demo::ChipSetName);
  ASSERT_EQ(T.Width(), 480);
  ASSERT_EQ(T.Height(), 256);
  EXPECT_TRUE(Count(T, 0, 0, 96, 64).AllLit() && Count(T, 0, 64, 48, 64).AllLit()) << "water";
  EXPECT_FALSE(SameBlock(T, 0, 64, 16, 64, 16, 16)) << "water animates";
  EXPECT_FALSE(SameBlock(T, 16, 64, 32, 64, 16, 16));
  for (int X : {48, 64, 80}) {
    EXPECT_TRUE(Count(T, X, 64, 16, 64).AllLit()) << "animated tile at " << X;
    EXPECT_FALSE(SameBlock(T, X, 64, X, 80, 16, 16));
  }
  const int Blocks[12][2] = {{0, 128}, {48, 128}, {0, 192},  {48, 192},  {96, 0},   {144, 0},
                             {96, 64}, {144, 64}, {96, 128}, {144, 128}, {96, 192}, {144, 192}};
  for (int B = 0; B < 12; ++B) {
    EXPECT_TRUE(Count(T, Blocks[B][0], Blocks[B][1], 48, 64).AllLit()) << "autotile block " << B;
    for (int J = 0; J < 12; ++J)
      EXPECT_FALSE(SameBlock(T, Blocks[B][0] + 16, Blocks[B][1], Blocks[J][0], Blocks[J][1], 16, 16))
          << "block " << B << " would continue into block " << J;
  }
  for (int K = 0; K < 144; ++K) {
    const int X = 8 * ((K / 96) * 12 + (K % 6) * 2 + 24), Y = 8 * (((K % 96) / 6) * 2);
    EXPECT_TRUE(Count(T, X, Y, 16, 16).AllLit()) << "lower tile " << K;
  }
  for (int U = 0; U < 144; ++U) {
    const int X = 8 * (((U + 48) / 96) * 12 + (U % 6) * 2 + 36), Y = 8 * ((((U + 48) % 96) / 6) * 2);
    const TCount C = Count(T, X, Y, 16, 16);
    if (U == 0)
      EXPECT_TRUE(C.AllClear()) << "upper tile 0 is empty";
    else
      EXPECT_TRUE(C.Lit > 0 && C.Clear > 0) << "upper tile " << U << " shows the lower layer around it";
  }
}

// Water borders, by the cells the water shapes compose: per animation frame a column of 16 x 16
// tiles with shores on all sides (cells y 0-1), left and right (2-3), top and bottom (4-5), in
// the four corners only (6-7), and none (8-9); kind 0 meets sand, kind 1 (6 cells right) grass.
TEST_F(DemoGame, WaterTilesShowTheirShoresWhereTheShapesExpectThem) {
  const TAuroraBitmap T = Picture("ChipSet", demo::ChipSetName);
  auto Land = [&](int X, int Y, uint8_t Shore) { return T.ScanLine(Y)[X] == Shore; };
  for (auto [Left, Shore] : {std::pair{0, uint8_t(demo::Sand)}, {48, uint8_t(demo::Green)}})
    for (int F = 0; F < 3; ++F) {
      SCOPED_TRACE(Left + 16 * F);
      const int X = Left + 16 * F;
      // (sample point, land expected): edge middles and corners of each tile.
      const struct {
        int Dx, Dy;
        bool Land[5];  // tiles at y 0, 16, 32, 48, 64
      } Probes[] = {
          {8, 0, {true, false, true, false, false}},    // top middle
          {8, 15, {true, false, true, false, false}},   // bottom middle
          {0, 8, {true, true, false, false, false}},    // left middle
          {15, 8, {true, true, false, false, false}},   // right middle
          {0, 0, {true, true, true, true, false}},      // top-left corner
          {15, 15, {true, true, true, true, false}},    // bottom-right corner
          {8, 8, {false, false, false, false, false}},  // centre
      };
      for (const auto& P : Probes)
        for (int Tile = 0; Tile < 5; ++Tile) {
          if (Left == 48 && Tile == 4) continue;  // kind 1 shares kind 0's open water
          EXPECT_EQ(Land(X + P.Dx, 16 * Tile + P.Dy, Shore), P.Land[Tile])
              << "tile " << Tile << " at " << P.Dx << "," << P.Dy;
        }
    }
}

TEST_F(DemoGame, CharacterSheetsHaveTwelveFramesPerCharacterOnTransparentGround) {
  for (const char* Name : {demo::HeroSheetName, demo::PeopleSheetName, demo::ObjectSheetName}) {
    SCOPED_TRACE(Name);
    const TAuroraBitmap S = Picture("CharSet", Name);
    ASSERT_EQ(S.Width(), 288);
    ASSERT_EQ(S.Height(), 256);
    for (int C = 0; C < 8; ++C)
      for (int D = 0; D < 4; ++D)
        for (int P = 0; P < 3; ++P) {
          const int X = (C % 4) * 72 + P * 24, Y = (C / 4) * 128 + D * 32;
          EXPECT_GT(Count(S, X, Y, 24, 32).Lit, 20) << C << " " << D << " " << P;
          EXPECT_TRUE(Count(S, X, Y, 1, 1).AllClear() && Count(S, X + 23, Y + 31, 1, 1).AllClear());
        }
    if (Name != demo::ObjectSheetName) {
      // People walk (patterns differ) and turn (directions differ).
      EXPECT_FALSE(SameBlock(S, 0, 64, 24, 64, 24, 32));
      EXPECT_FALSE(SameBlock(S, 0, 64, 48, 64, 24, 32));
      for (int D = 1; D < 4; ++D) EXPECT_FALSE(SameBlock(S, 24, 0, 24, 32 * D, 24, 32));
    }
  }
}

TEST_F(DemoGame, FacesMonsterBackdropAndAnimation) {
  const TAuroraBitmap F = Picture("FaceSet", demo::FaceSetName);
  ASSERT_EQ(F.Width(), 192);
  ASSERT_EQ(F.Height(), 192);
  for (int I = 0; I < 16; ++I) {
    EXPECT_TRUE(Count(F, (I % 4) * 48, (I / 4) * 48, 48, 48).AllLit()) << "face " << I;
    for (int J = 0; J < I; ++J)
      EXPECT_FALSE(SameBlock(F, (I % 4) * 48, (I / 4) * 48, (J % 4) * 48, (J / 4) * 48, 48, 48));
  }
  const TAuroraBitmap M = Picture("Monster", demo::MonsterName);
  EXPECT_GT(Count(M, 0, 0, M.Width(), M.Height()).Lit, M.Width() * M.Height() / 3);
  EXPECT_TRUE(Count(M, 0, 0, 1, 1).AllClear()) << "the monster stands on the backdrop";
  const TAuroraBitmap B = Picture("Backdrop", demo::BackdropName);
  EXPECT_TRUE(Count(B, 0, 0, 320, 160).AllLit());
  for (const char* Sheet : {demo::AnimationName, demo::HealAnimationName}) {
    SCOPED_TRACE(Sheet);
    const TAuroraBitmap A = Picture("Battle", Sheet);
    ASSERT_EQ(A.Width(), 5 * 96);
    ASSERT_EQ(A.Height() % 96, 0);
    for (int K = 0; K < 5 * A.Height() / 96; ++K) {
      const int X = (K % 5) * 96, Y = (K / 5) * 96;
      EXPECT_GT(Count(A, X, Y, 96, 96).Lit, 0) << "cell " << K;
      EXPECT_TRUE(Count(A, X, Y, 96, 1).AllClear()) << "cell " << K << " stays inside its square";
    }
  }
  for (const char* Full : {"Title", "GameOver"}) {
    const TAuroraBitmap P = Picture(Full, Full);
    EXPECT_EQ(P.Width(), 320);
    EXPECT_EQ(P.Height(), 240);
    EXPECT_TRUE(Count(P, 0, 0, 320, 240).AllLit()) << Full;
  }
}

// Bytes written by hand from the RIFF WAVE layout: 100 ms of 16-bit mono at 22050 Hz is 2205
// samples, 4410 bytes.
TEST_F(DemoGame, CursorSoundIsAPlainPcmWave) {
  const auto Bytes = testkit::ReadFile(Game() / "Sound" / "Cursor.wav");
  const std::vector<uint8_t> Header = {'R', 'I', 'F',  'F',  0x5E, 0x11, 0,    0,    'W',  'A', 'V',
                                       'E', 'f', 'm',  't',  ' ',  16,   0,    0,    0,    1,   0,
                                       1,   0,   0x22, 0x56, 0,    0,    0x44, 0xAC, 0,    0,   2,
                                       0,   16,  0,    'd',  'a',  't',  'a',  0x3A, 0x11, 0,   0};
  ASSERT_EQ(Bytes.size(), 44u + 4410u);
  EXPECT_EQ(std::vector<uint8_t>(Bytes.begin(), Bytes.begin() + 44), Header);
}

// The title tune: format 1, a tempo track and two voices, 96 ticks a quarter note, 84 beats a
// minute (714285 microseconds a quarter note).
TEST_F(DemoGame, TitleTuneIsAStandardMidiFile) {
  const auto Bytes = testkit::ReadFile(Game() / "Music" / "Title.mid");
  const std::vector<uint8_t> Start = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 3, 0, 96, 'M', 'T', 'r', 'k'};
  ASSERT_GT(Bytes.size(), 40u);
  EXPECT_EQ(std::vector<uint8_t>(Bytes.begin(), Bytes.begin() + 18), Start);
  const std::vector<uint8_t> Tempo = {0x00, 0xFF, 0x51, 0x03, 0x0A, 0xE6, 0x2D};
  EXPECT_EQ(std::vector<uint8_t>(Bytes.begin() + 22, Bytes.begin() + 29), Tempo);
  const auto Field = testkit::ReadFile(Game() / "Music" / "Field.mid");
  ASSERT_GT(Field.size(), 14u);
  EXPECT_EQ(Field[9], 0) << "the map tune is format 0";
  EXPECT_EQ(Field[11], 1) << "in one track";
}

TEST(DemoGameBuilder, ReportsAFolderItCannotWriteTo) {
  testkit::TempDir Dir;
  Dir.Write("file", std::string("not a folder"));
  try {
    demo::MakeDemoGame(Dir.Path() / "file" / "game");
    FAIL() << "no error";
  } catch (const std::runtime_error& E) {
    EXPECT_NE(std::string(E.what()).find("KAVREN.ini"), std::string::npos) << E.what();
  }
}

// The build tree's demo game (the CMake step) is exactly what the builder writes, and holds the
// program as "KAVREN".
TEST_F(DemoGame, BuildTreeHoldsTheSameGameAndTheProgram) {
  const fs::path Built = fs::path(KAVREN_BUILD) / "demo-game";
  ASSERT_TRUE(fs::exists(Built / "KAVREN.ini")) << "build the demo-game target first";
  EXPECT_EQ(testkit::ReadFile(Built / "KAVREN.ini"), testkit::ReadFile(Game() / "KAVREN.ini"));
  for (const demo::TAsset& A : *Assets)
    EXPECT_EQ(testkit::ReadFile(Built / A.File), testkit::ReadFile(Game() / A.File)) << A.File;
  for (const char* Data : {"KAVREN.ldb", "KAVREN.lmt", "Map0001.lmu", "Map0002.lmu"})
    EXPECT_EQ(testkit::ReadFile(Built / Data), testkit::ReadFile(Game() / Data)) << Data;
  ASSERT_TRUE(fs::is_symlink(Built / "KAVREN"));
  EXPECT_TRUE(fs::equivalent(Built / "KAVREN", fs::path(KAVREN_BUILD) / "app" / "kavren-nova"));
}

// ---- The data files, read by the runtime's own loaders.

namespace {

// The database, the map tree and every map unit of the tree, loaded as the game loads them.
struct TLoadedGame {
  TLcfDataBase DataBase;
  TLcfMapTree Tree;
  std::vector<std::unique_ptr<TLcfMap>> Maps;

  explicit TLoadedGame(const fs::path& Game) {
    DataBase.LoadFromFile((Game / "KAVREN.ldb").string());
    Tree.LoadFromFile((Game / "KAVREN.lmt").string());
    for (const TLcfMapTreeItem* Entry : Tree.TreeOrder) {
      if (Entry->Id() == 0) continue;  // the root: the game itself
      auto Map = std::make_unique<TLcfMap>();
      Map->LoadFromFile((Game / MapUnitFileName(Entry->Id())).string());
      Map->SetId(Entry->Id());
      Maps.push_back(std::move(Map));
    }
  }
  const TLcfMap& Map(int32_t Id) const {
    for (const auto& M : Maps)
      if (M->Id() == Id) return *M;
    throw std::runtime_error("no map " + std::to_string(Id));
  }
  // Every command list of the game: map event pages and common events, with where it is.
  std::vector<std::pair<std::string, const TLcfEventScriptList*>> Scripts() const {
    std::vector<std::pair<std::string, const TLcfEventScriptList*>> Out;
    for (int32_t I = 0; I < LcfCommonEvent->Count(); ++I)
      Out.push_back({"common event " + std::to_string(I + 1), &LcfCommonEvent->Items(I)->Script});
    for (const auto& M : Maps)
      for (int32_t E = 0; E < M->Events.Count(); ++E)
        for (int32_t P = 0; P < M->Events.Items(E)->Pages.Count(); ++P)
          Out.push_back({"map " + std::to_string(M->Id()) + " " + M->Events.Items(E)->Name + " page " +
                             std::to_string(P + 1),
                         &M->Events.Items(E)->Pages.Items(P)->Script});
    return Out;
  }
};

// A media name as the data uses it: the folder, the base name and the extensions of its kind.
struct TMediaRef {
  std::string Folder, Name;
  const std::vector<std::string>* Extensions;
  bool operator<(const TMediaRef& O) const { return std::tie(Folder, Name) < std::tie(O.Folder, O.Name); }
};

std::set<TMediaRef> MediaNamesOf(const TLoadedGame& G) {
  std::set<TMediaRef> Refs;
  const auto Image = [&](const char* Folder, const std::string& Name) {
    if (!Name.empty()) Refs.insert({Folder, Name, &ImageExtensions});
  };
  const auto Music = [&](const TLcfMusic& M) {
    if (M.FileName != "(OFF)") Refs.insert({"Music", M.FileName, &MusicExtensions});
  };
  const auto Sound = [&](const std::string& Name) {
    if (Name != "(OFF)") Refs.insert({"Sound", Name, &SoundExtensions});
  };
  const TLcfSystem& S = *LcfSystem;
  Image("System", S.SystemGraphic);
  Image("System2", S.SystemGraphic2);
  Image("Title", S.TitlePicture);
  Image("GameOver", S.GameOverPicture);
  Image("Backdrop", S.BattleTestBackdrop);
  for (const TLcfMusic& M : S.Music) Music(M);
  for (const TLcfSound& Snd : S.Sounds) Sound(Snd.FileName);
  for (int32_t I = 0; I < LcfPlayer->Count(); ++I) {
    Image("CharSet", LcfPlayer->Items(I)->CharSetName);
    Image("FaceSet", LcfPlayer->Items(I)->FaceName);
  }
  for (int32_t I = 0; I < LcfSkill->Count(); ++I) Sound(LcfSkill->Items(I)->Sound.FileName);
  for (int32_t I = 0; I < LcfMonster->Count(); ++I) Image("Monster", LcfMonster->Items(I)->GraphicName);
  for (int32_t I = 0; I < LcfGround->Count(); ++I) Image("Backdrop", LcfGround->Items(I)->Backdrop);
  for (int32_t I = 0; I < LcfChipSet->Count(); ++I) Image("ChipSet", LcfChipSet->Items(I)->ChipSetFile);
  for (int32_t I = 0; I < LcfAnimation->Count(); ++I) {
    const TLcfAnimationItem& A = *LcfAnimation->Items(I);
    Image("Battle", A.SheetName);
    for (int32_t T = 0; T < A.Timings.Count(); ++T) Sound(A.Timings.Items(T)->Sound.FileName);
  }
  for (int32_t I = 0; I < G.Tree.Count(); ++I) {
    const TLcfMapTreeItem& E = *G.Tree.Items(I);
    if (E.PlaysOwnMusic()) Music(E.Music);
    if (E.BackdropKind == 2) Image("Backdrop", E.Backdrop);
  }
  for (const auto& M : G.Maps)
    for (int32_t E = 0; E < M->Events.Count(); ++E)
      for (int32_t P = 0; P < M->Events.Items(E)->Pages.Count(); ++P)
        Image("CharSet", M->Events.Items(E)->Pages.Items(P)->CharSetName);
  for (const auto& [Where, Script] : G.Scripts())
    for (int32_t L = 0; L < Script->Count(); ++L) {
      const TLcfEventScriptLine& Line = Script->Lines(L);
      if (Line.Code == CmdFaceGraphic) Image("FaceSet", Line.Text);
      if (Line.Code == CmdPlaySound) Sound(Line.Text);
    }
  return Refs;
}

// Whether a character may cross the side D (0 down, 1 left, 2 right, 3 up) of the tile at
// (X, Y), by the tile set's flags: the upper tile must allow the side; an upper tile drawn
// above the characters (0x10) leaves it to the lower tile.
bool Crosses(const TLcfMap& Map, const TLcfChipSetItem& C, int32_t X, int32_t Y, int D) {
  const int32_t U = C.UpperPassability(Map.UpperLayer.GetTile(X, Y));
  const int32_t L = C.LowerPassability(Map.LowerLayer.GetTile(X, Y));
  if (!(U & (1 << D))) return false;
  return !(U & 0x10) || (L & (1 << D));
}

// Tiles the hero can walk to from (X, Y) by the tile set's passability, around every event on
// the hero's layer.
std::set<std::pair<int32_t, int32_t>> Reachable(const TLcfMap& Map, int32_t X, int32_t Y) {
  const TLcfChipSetItem& C = *LcfChipSet->ItemById(Map.ChipSetId);
  std::set<std::pair<int32_t, int32_t>> Blocked;
  for (int32_t E = 0; E < Map.Events.Count(); ++E)
    if (Map.Events.Items(E)->Pages.Items(0)->Layer == 1)
      Blocked.insert({Map.Events.Items(E)->X, Map.Events.Items(E)->Y});
  // Step, the side left and the side entered.
  const struct {
    int Dx, Dy, Leave, Enter;
  } Steps[] = {{0, 1, 0, 3}, {-1, 0, 1, 2}, {1, 0, 2, 1}, {0, -1, 3, 0}};
  std::set<std::pair<int32_t, int32_t>> Seen = {{X, Y}};
  std::vector<std::pair<int32_t, int32_t>> Open = {{X, Y}};
  while (!Open.empty()) {
    const auto [PX, PY] = Open.back();
    Open.pop_back();
    for (const auto& S : Steps) {
      const int32_t NX = PX + S.Dx, NY = PY + S.Dy;
      if (!Map.LowerLayer.Contains(NX, NY) || Seen.count({NX, NY}) || Blocked.count({NX, NY})) continue;
      if (!Crosses(Map, C, PX, PY, S.Leave) || !Crosses(Map, C, NX, NY, S.Enter)) continue;
      Seen.insert({NX, NY});
      Open.push_back({NX, NY});
    }
  }
  return Seen;
}

bool NextTo(const std::set<std::pair<int32_t, int32_t>>& Tiles, int32_t X, int32_t Y) {
  return Tiles.count({X - 1, Y}) || Tiles.count({X + 1, Y}) || Tiles.count({X, Y - 1}) ||
         Tiles.count({X, Y + 1});
}

const TLcfEventItem* EventNamed(const TLcfMap& Map, const std::string& Name) {
  for (int32_t E = 0; E < Map.Events.Count(); ++E)
    if (Map.Events.Items(E)->Name == Name) return Map.Events.Items(E);
  return nullptr;
}

}  // namespace

// The header strings of the newer edition, byte for byte: a length, then the text.
TEST_F(DemoGame, DataFilesStartWithTheNewerEditionsHeaders) {
  const struct {
    const char* File;
    std::string Header;
  } Cases[] = {{"KAVREN.ldb", "\x0bXOFEKJJRVLL"},
               {"KAVREN.lmt", "\x0aXOFEKJJRVL"},
               {"Map0001.lmu", "\x0aXOFEKJJRVL"},
               {"Map0002.lmu", "\x0aXOFEKJJRVL"}};
  for (const auto& C : Cases) {
    const auto Bytes = testkit::ReadFile(Game() / C.File);
    ASSERT_GT(Bytes.size(), C.Header.size()) << C.File;
    EXPECT_EQ(std::string(Bytes.begin(), Bytes.begin() + std::ptrdiff_t(C.Header.size())), C.Header)
        << C.File;
  }
}

TEST(DemoGameBuilder, WritesTheNewerEditionsFilesWhicheverEditionRunsAndKeepsIt) {
  testkit::TempDir Dir;
  struct TBackToNova {
    ~TBackToNova() { SetEdition(TEdition::Nova); }
  } Guard;
  SetEdition(TEdition::Prime);
  demo::MakeDemoGame(Dir.Path() / "game");
  EXPECT_EQ(Edition(), TEdition::Prime);
  const auto Bytes = testkit::ReadFile(Dir.Path() / "game" / "Map0001.lmu");
  EXPECT_EQ(std::string(Bytes.begin() + 1, Bytes.begin() + 11), "XOFEKJJRVL");
}

TEST_F(DemoGame, DatabaseMapTreeAndMapsLoadWithTheRuntimeLoaders) {
  const TLoadedGame G(Game());
  ASSERT_EQ(G.Maps.size(), 2u);
  const TLcfMap& Village = G.Map(demo::StartMapId);
  const TLcfMap& Field = G.Map(demo::FieldMapId);
  EXPECT_EQ(std::pair(Village.Width, Village.Height), std::pair(demo::StartMapWidth, demo::StartMapHeight));
  EXPECT_EQ(std::pair(Field.Width, Field.Height), std::pair(demo::FieldMapWidth, demo::FieldMapHeight));
  EXPECT_EQ(LcfChipSet->ItemById(Village.ChipSetId)->Name, demo::ChipSetName);

  // The party starts in the village, with members the database holds.
  const TLcfMapStartPosition& Start = G.Tree.StartPositions;
  EXPECT_EQ(Start.PartyMap, demo::StartMapId);
  EXPECT_TRUE(Village.LowerLayer.Contains(Start.PartyX, Start.PartyY));
  ASSERT_GE(LcfSystem->PartyCount(), 1);
  for (int32_t I = 0; I < LcfSystem->PartyCount(); ++I)
    EXPECT_NO_THROW(LcfPlayer->ItemById(LcfSystem->PartyMember(I)));

  // The field plays its own music and has the troop as its encounter; the village has none.
  const TLcfMapTreeItem& FieldEntry = *G.Tree.ItemById(demo::FieldMapId);
  EXPECT_TRUE(FieldEntry.PlaysOwnMusic());
  EXPECT_EQ(FieldEntry.Music.FileName, demo::FieldMusicName);
  EXPECT_GT(FieldEntry.EncounterRate, 0);
  ASSERT_EQ(FieldEntry.Encounters.Count(), 1);
  const TLcfMonGroupItem& Troop = *LcfMonGroup->ItemById(FieldEntry.Encounters.ItemAt(0)->TroopId);
  ASSERT_GT(Troop.Members.Count(), 0);
  EXPECT_EQ(LcfMonster->ItemById(Troop.Members.ItemAt(0)->MonsterId)->Name, demo::MonsterName);
  EXPECT_EQ(G.Tree.ItemById(demo::StartMapId)->EncounterRate, 0);
  // Each map decides music, backdrop and permissions itself, so no walk reaches the root.
  for (int32_t Id : {demo::StartMapId, demo::FieldMapId}) {
    const TLcfMapTreeItem& E = *G.Tree.ItemById(Id);
    EXPECT_NE(E.MusicKind, uint8_t(TMapMusicKind::AsParent));
    EXPECT_NE(E.BackdropKind, 0);
    EXPECT_TRUE(E.TeleportPermission && E.EscapePermission && E.SavePermission);
  }

  // Each battle animation's sound is timed within its frames; the healing has its own look and
  // sound, not the blows' burst.
  for (const int32_t Id : {demo::BurstAnimation, demo::HealAnimation}) {
    const TLcfAnimationItem& A = *LcfAnimation->ItemById(Id);
    ASSERT_GT(A.Timings.Count(), 0) << Id;
    EXPECT_LE(A.Timings.ItemAt(0)->Frame, A.FrameCount()) << Id;
    EXPECT_NE(A.Timings.ItemAt(0)->Sound.FileName, "(OFF)") << Id;
  }
  EXPECT_EQ(LcfItem->ItemById(demo::SwordItem)->Animation, demo::BurstAnimation);
  EXPECT_EQ(LcfSkill->ItemById(1)->Animation, demo::HealAnimation);
  // The texts the title, the shop and the inn of the events show.
  for (int32_t Term : {114, 115, 117, 95}) EXPECT_NE(LcfVocabulary->Term(Term), "") << Term;
  for (const std::string& Text : LcfVocabulary->ShopTexts(0).Texts) EXPECT_NE(Text, "");
  for (const std::string& Text : LcfVocabulary->InnTexts(0).Texts) EXPECT_NE(Text, "");
  // One healing item, one weapon, one armour.
  EXPECT_EQ(LcfItem->ItemById(demo::PotionItem)->ItemType, 6);
  EXPECT_TRUE(LcfItem->ItemById(demo::SwordItem)->IsWeapon());
  EXPECT_TRUE(LcfItem->ItemById(demo::ArmourItem)->IsArmor());
}

TEST_F(DemoGame, EveryMediaNameTheDataUsesIsAFileTheBuilderWrote) {
  const TLoadedGame G(Game());
  const std::set<TMediaRef> Refs = MediaNamesOf(G);
  std::set<std::string> Folders;
  for (const TMediaRef& R : Refs) {
    SCOPED_TRACE(R.Folder + "/" + R.Name);
    Folders.insert(R.Folder);
    std::string Path;
    FindResourceFile(R.Name, R.Folder, *R.Extensions, Path);
    ASSERT_TRUE(fs::exists(Path));
    EXPECT_TRUE(std::any_of(Assets->begin(), Assets->end(),
                            [&](const demo::TAsset& A) { return fs::equivalent(Path, Game() / A.File); }));
  }
  // Every kind of media the game shows or plays is named somewhere.
  EXPECT_EQ(Folders, (std::set<std::string>{"Backdrop", "Battle", "CharSet", "ChipSet", "FaceSet", "GameOver",
                                            "Monster", "Music", "Sound", "System", "System2", "Title"}));
  for (const char* Sound : demo::SystemSoundNames)
    EXPECT_TRUE(Refs.count({"Sound", Sound, nullptr})) << Sound;
  for (const char* Sheet : {demo::HeroSheetName, demo::PeopleSheetName, demo::ObjectSheetName})
    EXPECT_TRUE(Refs.count({"CharSet", Sheet, nullptr})) << Sheet;
  // Indices stay on their sheets: eight characters a character sheet, sixteen faces a face set.
  for (int32_t I = 0; I < LcfPlayer->Count(); ++I) {
    EXPECT_LT(LcfPlayer->Items(I)->CharSetIndex, 8);
    EXPECT_LT(LcfPlayer->Items(I)->FaceIndex, 16);
  }
  for (const auto& M : G.Maps)
    for (int32_t E = 0; E < M->Events.Count(); ++E)
      for (int32_t P = 0; P < M->Events.Items(E)->Pages.Count(); ++P)
        EXPECT_LT(M->Events.Items(E)->Pages.Items(P)->CharSetIndex, 8) << M->Events.Items(E)->Name;
  for (const auto& [Where, Script] : G.Scripts())
    for (int32_t L = 0; L < Script->Count(); ++L)
      if (Script->Lines(L).Code == CmdFaceGraphic) {
        EXPECT_LT(Script->Lines(L).Args(0), 16) << Where;
      }
}

// A fitted layer stays as it is when fitted again; a water or autotile cell left at its
// block's plain form next to another kind would change.
TEST_F(DemoGame, WaterAndAutotilesAreFittedToTheirNeighbours) {
  const TLoadedGame G(Game());
  for (const auto& M : G.Maps) {
    SCOPED_TRACE(M->Id());
    TLcfMapLayer Refit = M->LowerLayer;
    int32_t Water = 0, Shore = 0;
    for (int32_t Y = 0; Y < Refit.Height; ++Y)
      for (int32_t X = 0; X < Refit.Width; ++X) {
        const int32_t Id = Refit.GetTile(X, Y);
        const int32_t Block = LowerChipBlock(Id);
        ASSERT_TRUE(Block >= 0 && Block < ChipLowerBlocks) << X << "," << Y << ": " << Id;
        if (Block >= 3 && Block < 6) {
          EXPECT_EQ((Id - 3000) % 50, 0) << "animated tiles have no variants";
        }
        if (Block < 3) ++Water, Shore += Id % 1000 != 0;
        if (Block < 3 || (Block >= 6 && Block < 18)) Refit.FitTile(X, Y, true, 0xFF, Id);
      }
    EXPECT_EQ(Refit.Tiles, M->LowerLayer.Tiles);
    EXPECT_GT(Water, 0) << "the map has water";
    EXPECT_GT(Shore, 0) << "and its water has shores";
    for (int16_t Id : M->UpperLayer.Tiles) EXPECT_TRUE(Id >= 10000 && Id < 10000 + ChipUpperBlocks) << Id;
  }
}

// The tile set's passability as its painter meant it: water and walls stop the party, ground
// does not; an upper tile blocks unless it is the empty one, which leaves it to the lower tile.
TEST_F(DemoGame, TileSetBlocksWaterAndWallsAndLetsThePartyOverGround) {
  const TLoadedGame G(Game());
  const TLcfChipSetItem& World = *LcfChipSet->ItemById(1);
  const struct {
    int32_t Id;
    bool Walkable;
  } Lower[] = {{0, false},
               {1000, false},
               {2000, false},
               {3000, false},
               {3050, false},
               {3100, true},
               {4000, true},
               {4050, true},
               {4100, true},
               {4300, false},
               {4450, false},
               {4500, false},
               {5000 + demo::LowerGrass, true},
               {5000 + demo::LowerStoneFloor, true},
               {5000 + demo::LowerWoodFloor, true},
               {5000 + demo::LowerBrickWall, false},
               {5000 + demo::LowerStoneWall, false},
               {5000 + demo::LowerDarkness, false}};
  for (const auto& C : Lower) EXPECT_EQ(World.LowerPassability(C.Id) == 0x0F, C.Walkable) << C.Id;
  for (const auto& C : Lower)
    EXPECT_TRUE(World.LowerPassability(C.Id) == 0x0F || World.LowerPassability(C.Id) == 0) << C.Id;
  EXPECT_EQ(World.UpperPassability(10000), 0x1F);
  for (int32_t U = 1; U < ChipUpperBlocks; ++U)
    EXPECT_EQ(World.UpperPassability(10000 + U), U == demo::UpperCounter ? 0x40 : 0) << U;
}

// The hero can walk from the start to everyone and everything the events offer, and over the
// teleports both ways; no teleport lands on a tile the hero cannot stand on.
TEST_F(DemoGame, HeroReachesEveryEventFromTheStartAndOverTheTeleports) {
  const TLoadedGame G(Game());
  const TLcfMap& Village = G.Map(demo::StartMapId);
  const TLcfMap& Field = G.Map(demo::FieldMapId);
  const auto InVillage = Reachable(Village, G.Tree.StartPositions.PartyX, G.Tree.StartPositions.PartyY);
  for (const char* Name : {"Aeltester", "Wirt", "Haendler", "Truhe"}) {
    const TLcfEventItem* E = EventNamed(Village, Name);
    ASSERT_TRUE(E) << Name;
    EXPECT_TRUE(NextTo(InVillage, E->X, E->Y)) << Name;
  }
  // Each teleport is walked onto and lands next to the teleport back, on a tile walkable from.
  for (const auto& [From, To] : {std::pair{&Village, &Field}, {&Field, &Village}}) {
    const TLcfEventItem* Way = EventNamed(*From, "Weg");
    ASSERT_TRUE(Way);
    const TLcfEventScriptLine& Jump = Way->Pages.Items(0)->Script.Lines(0);
    ASSERT_EQ(Jump.Code, CmdTeleport);
    EXPECT_EQ(Jump.Args(0), To->Id());
    const auto Landed = Reachable(*To, Jump.Args(1), Jump.Args(2));
    const TLcfEventItem* Back = EventNamed(*To, "Weg");
    ASSERT_TRUE(Back);
    EXPECT_TRUE(Landed.count({Back->X, Back->Y})) << "the way back from map " << To->Id();
    EXPECT_FALSE(Jump.Args(1) == Back->X && Jump.Args(2) == Back->Y) << "landing on the way back";
    if (From == &Village) {
      EXPECT_TRUE(InVillage.count({Way->X, Way->Y}));
    }
  }
  const auto InField = Reachable(Field, 1, 15);
  for (const char* Name : {"Schild", "Kristall"}) {
    const TLcfEventItem* E = EventNamed(Field, Name);
    ASSERT_TRUE(E) << Name;
    EXPECT_TRUE(NextTo(InField, E->X, E->Y)) << Name;
  }
}

// The older edition's village meets its sprites only where a player sees tall grass. Walked from
// the start with the encounter rate that the events of the tiles stepped onto set, every step that
// may meet one (at a rate above 0, onto a tile without an event of its own to take its place) ends
// on the meadow; and such steps are there to take.
TEST(DemoGameBuilder, TheOlderVillagesSpritesAreMetOnlyOnItsMeadow) {
  EditionGuard Prime(TEdition::Prime);
  testkit::TempDir Dir;
  demo::MakeDemoGame(Dir.Path() / "game", TEdition::Prime);
  const TLoadedGame G(Dir.Path() / "game");
  const TLcfMap& Village = G.Map(demo::StartMapId);
  const TLcfMapTreeItem& Entry = *G.Tree.ItemById(demo::StartMapId);
  ASSERT_GT(Entry.Encounters.Count(), 0);
  const TLcfChipSetItem& C = *LcfChipSet->ItemById(Village.ChipSetId);

  // The tiles stepped onto that start an event, and the rate an event sets (-1: none).
  std::map<std::pair<int32_t, int32_t>, int32_t> Touched;
  std::set<std::pair<int32_t, int32_t>> Blocked;
  for (int32_t E = 0; E < Village.Events.Count(); ++E) {
    const TLcfEventItem& Event = *Village.Events.Items(E);
    const TLcfEventPageItem& Page = *Event.Pages.Items(0);
    if (Page.Layer == 1) Blocked.insert({Event.X, Event.Y});
    if (Page.Layer == 1 || Page.Trigger != 1) continue;
    int32_t& Rate = Touched[{Event.X, Event.Y}] = -1;
    for (int32_t L = 0; L < Page.Script.Count(); ++L)
      if (Page.Script.Lines(L).Code == CmdEncounterRate) Rate = Page.Script.Lines(L).Args(0);
  }
  const auto OnMeadow = [&](int32_t X, int32_t Y) {
    return LowerChipBlock(Village.LowerLayer.GetTile(X, Y)) == LowerChipBlock(4000 + 50 * demo::BlockMeadow);
  };

  const struct {
    int Dx, Dy, Leave, Enter;
  } Steps[] = {{0, 1, 0, 3}, {-1, 0, 1, 2}, {1, 0, 2, 1}, {0, -1, 3, 0}};
  using TState = std::tuple<int32_t, int32_t, int32_t>;  // x, y, rate
  std::set<TState> Seen = {{G.Tree.StartPositions.PartyX, G.Tree.StartPositions.PartyY, Entry.EncounterRate}};
  std::vector<TState> Open(Seen.begin(), Seen.end());
  int MeadowSteps = 0;
  while (!Open.empty()) {
    const auto [X, Y, Rate] = Open.back();
    Open.pop_back();
    for (const auto& S : Steps) {
      const int32_t NX = X + S.Dx, NY = Y + S.Dy;
      if (!Village.LowerLayer.Contains(NX, NY) || Blocked.count({NX, NY})) continue;
      if (!Crosses(Village, C, X, Y, S.Leave) || !Crosses(Village, C, NX, NY, S.Enter)) continue;
      const auto Event = Touched.find({NX, NY});
      if (Rate > 0 && Event == Touched.end()) {
        EXPECT_TRUE(OnMeadow(NX, NY)) << "a sprite may be met at (" << NX << ", " << NY << ")";
        ++MeadowSteps;
      }
      const int32_t Next = Event != Touched.end() && Event->second >= 0 ? Event->second : Rate;
      if (Seen.insert({NX, NY, Next}).second) Open.push_back({NX, NY, Next});
    }
  }
  EXPECT_GT(MeadowSteps, 0) << "the meadow's sprites are met";
}

// A new player of the older demo walks everywhere the start leads (over the teleports too), walks
// into and talks to everyone there, and answers every question but with "Ja": nothing met that
// way can end the game. A battle without a defeat case ends it when lost, so every such battle,
// and every game over, waits behind a "Ja"; on every page, since pages change as the game goes
// on; and on the pages that start by themselves wherever they stand. A fight to win is met all
// the same, and the start itself is open: no battle stands next to it. (Random encounters are
// fights a new party wins; they are not looked at here.)
TEST(DemoGameBuilder, TheOlderDemosNewPlayerMeetsNoGameOverWithoutSayingYes) {
  EditionGuard Prime(TEdition::Prime);
  testkit::TempDir Dir;
  demo::MakeDemoGame(Dir.Path() / "game", TEdition::Prime);
  const TLoadedGame G(Dir.Path() / "game");

  // What a command list does before any "Ja": whether it may end the game (with where), whether
  // it starts a battle, and the places it teleports to. Common events it calls are followed.
  struct TReach {
    std::vector<std::string> Ending;
    bool Battle = false;
    std::vector<std::tuple<int32_t, int32_t, int32_t>> Teleports;
  };
  std::function<void(const TLcfEventScriptList&, const std::string&, TReach&, int)> Scan =
      [&](const TLcfEventScriptList& Script, const std::string& Where, TReach& Out, int Depth) {
        int32_t AfterYes = -1;  // the indent of the "Ja" case being passed over
        for (int32_t I = 0; I < Script.Count(); ++I) {
          const TLcfEventScriptLine& L = Script.Lines(I);
          if (AfterYes >= 0 && L.Indent <= AfterYes) AfterYes = -1;
          if (AfterYes >= 0) continue;
          const std::string At = Where + " line " + std::to_string(I);
          if (L.Code == CmdChoiceCase && L.Text == "Ja") AfterYes = L.Indent;
          if (L.Code == CmdGameOver) Out.Ending.push_back(At + ": game over");
          if (L.Code == CmdBattle) {
            Out.Battle = true;
            if (L.Args(4) == 0) Out.Ending.push_back(At + ": a battle without a defeat case");
          }
          if (L.Code == CmdTeleport) Out.Teleports.push_back({L.Args(0), L.Args(1), L.Args(2)});
          const bool Calls = L.Code == CmdCallEvent && L.Args(0) == 0;
          if (Calls && Depth < 8)
            Scan(LcfCommonEvent->ItemById(L.Args(1))->Script, "common event " + std::to_string(L.Args(1)),
                 Out, Depth + 1);
        }
      };
  // Common events that start by themselves (3) or run alongside (4) are met wherever one walks.
  for (int32_t I = 0; I < LcfCommonEvent->Count(); ++I) {
    TReach R;
    const TLcfCommonEventItem& C = *LcfCommonEvent->Items(I);
    if (C.Trigger == 3 || C.Trigger == 4) Scan(C.Script, "common event " + std::to_string(I + 1), R, 0);
    for (const std::string& Ending : R.Ending) ADD_FAILURE() << Ending;
  }

  const TLcfMapStartPosition& Start = G.Tree.StartPositions;
  std::set<int32_t> Walked;
  std::vector<std::tuple<int32_t, int32_t, int32_t>> Arrivals = {
      {Start.PartyMap, Start.PartyX, Start.PartyY}};
  bool Fought = false;
  while (!Arrivals.empty()) {
    const auto [MapId, X, Y] = Arrivals.back();
    Arrivals.pop_back();
    if (!Walked.insert(MapId).second) continue;
    const TLcfMap& Map = G.Map(MapId);
    const auto Tiles = Reachable(Map, X, Y);
    for (int32_t E = 0; E < Map.Events.Count(); ++E) {
      const TLcfEventItem& Event = *Map.Events.Items(E);
      const bool Near = Tiles.count({Event.X, Event.Y}) || NextTo(Tiles, Event.X, Event.Y);
      for (int32_t P = 0; P < Event.Pages.Count(); ++P) {
        if (!Near && Event.Pages.Items(P)->Trigger < 3) continue;  // only pages that start by themselves
        const std::string Where =
            "map " + std::to_string(MapId) + " " + Event.Name + " page " + std::to_string(P + 1);
        TReach R;
        Scan(Event.Pages.Items(P)->Script, Where, R, 0);
        for (const std::string& Ending : R.Ending) ADD_FAILURE() << Ending;
        Fought = Fought || R.Battle;
        if (R.Battle && MapId == Start.PartyMap) {
          EXPECT_GT(std::abs(Event.X - Start.PartyX) + std::abs(Event.Y - Start.PartyY), 1)
              << Where << " starts a battle next to the start";
        }
        Arrivals.insert(Arrivals.end(), R.Teleports.begin(), R.Teleports.end());
      }
    }
  }
  EXPECT_EQ(Walked.size(), G.Maps.size()) << "every map is walked";
  EXPECT_TRUE(Fought) << "a fight to win without saying yes";
}

// Every command list ends with its one end command; each case and end marker follows its
// opener at the same indent; what the commands name exists in the database and the tree.
TEST_F(DemoGame, EventCommandsAreWellFormedAndNameWhatExists) {
  const TLoadedGame G(Game());
  std::set<int32_t> Codes;
  const std::map<int32_t, int32_t> OpenerOf = {{CmdElseCase, CmdConditionalBranch},
                                               {CmdBranchEnd, CmdConditionalBranch},
                                               {CmdShopTraded, CmdShop},
                                               {CmdShopNothingTraded, CmdShop},
                                               {CmdShopEnd, CmdShop},
                                               {CmdInnStayed, CmdInn},
                                               {CmdInnDeclined, CmdInn},
                                               {CmdInnEnd, CmdInn},
                                               {CmdBattleVictory, CmdBattle},
                                               {CmdBattleEscape, CmdBattle},
                                               {CmdBattleDefeat, CmdBattle},
                                               {CmdBattleEnd, CmdBattle}};
  for (const auto& [Where, Script] : G.Scripts()) {
    SCOPED_TRACE(Where);
    ASSERT_GT(Script->Count(), 0);
    std::map<int32_t, int32_t> LastOpener;  // by indent
    for (int32_t I = 0; I < Script->Count(); ++I) {
      const TLcfEventScriptLine& L = Script->Lines(I);
      Codes.insert(L.Code);
      EXPECT_EQ(L.Code == 0, I == Script->Count() - 1) << "line " << I;
      if (I > 0) {
        EXPECT_LE(L.Indent, Script->Lines(I - 1).Indent + 1) << "line " << I;
      }
      if (OpenerOf.count(L.Code)) {
        EXPECT_EQ(LastOpener[L.Indent], OpenerOf.at(L.Code)) << "line " << I;
      } else if (L.Code / 10000 == 1 || L.Code < 10000) {
        LastOpener[L.Indent] = L.Code;
      }
      switch (L.Code) {
        case CmdCallCommonEvent:
          EXPECT_NO_THROW(LcfCommonEvent->ItemById(L.Args(0)));
          break;
        case CmdTeleport:
          EXPECT_TRUE(G.Map(L.Args(0)).LowerLayer.Contains(L.Args(1), L.Args(2)));
          break;
        case CmdBattle:
          EXPECT_NO_THROW(LcfMonGroup->ItemById(L.Args(1)));
          break;
        case CmdShop:
          ASSERT_GT(L.ArgCount(), 4);
          for (int32_t A = 4; A < L.ArgCount(); ++A) EXPECT_NO_THROW(LcfItem->ItemById(L.Args(A)));
          break;
        case CmdChangeSwitches:
          EXPECT_NO_THROW(LcfSwitch->ItemById(L.Args(1)));
          break;
        case CmdChangeVariables:
          EXPECT_NO_THROW(LcfVariable->ItemById(L.Args(1)));
          break;
        default:
          break;
      }
    }
  }
  // The demo shows each kind of event the scenes are to run.
  for (int32_t Code : {CmdShowMessage, CmdChangeSwitches, CmdChangeVariables, CmdTeleport, CmdShop, CmdInn,
                       CmdBattle, CmdCallCommonEvent})
    EXPECT_TRUE(Codes.count(Code)) << Code;
}

// Each hero's battler set shows its attack, skill, defeat, damage, defence and victory in cells
// of their own: the battle draws each of these poses, so none may look like standing idle, and a
// skill is not an attack.
TEST_F(DemoGame, EveryHerosBattlerSetShowsEachActionInCellsUnlikeItsIdleOnes) {
  const TLoadedGame G(Game());
  const TAuroraBitmap Sheet = Picture("BattleCharSet", "Heroes");
  constexpr int CellSize = 48;
  // The row of three cells a pose of a set shows, as pixels; empty when it lies off the sheet.
  const auto Row = [&](const TLcfAnimation2Item& Set, int32_t Pose) {
    const TLcfBattleMyCharacterItem& Entry = *Set.Poses.Items(Pose);
    std::vector<uint8_t> Pixels;
    EXPECT_EQ(Entry.SheetName, "Heroes");
    if (Entry.Index < 0 || (Entry.Index + 1) * CellSize > Sheet.Height()) return Pixels;
    for (int Y = Entry.Index * CellSize; Y < (Entry.Index + 1) * CellSize; ++Y)
      Pixels.insert(Pixels.end(), Sheet.ScanLine(Y), Sheet.ScanLine(Y) + 3 * CellSize);
    return Pixels;
  };
  // Set poses: 1 and 2 attack with either hand, 3 skill, 4 death, 5 damage, 7 defence, 10 victory.
  const struct {
    int32_t Pose;
    const char* Name;
  } Actions[] = {
      {1, "attack"},  {2, "second-hand attack"}, {3, "skill"}, {4, "death"}, {5, "damage"}, {7, "defence"},
      {10, "victory"}};
  for (int32_t K = 0; K < LcfPlayer->Count(); ++K) {
    const TLcfPlayerItem& Hero = *LcfPlayer->Items(K);
    SCOPED_TRACE(Hero.Name);
    const TLcfAnimation2Item* Found = LcfAnimation2->Find(Hero.BattlerAnimation);
    ASSERT_NE(Found, nullptr);
    const TLcfAnimation2Item& Set = *Found;
    const std::vector<uint8_t> Idle = Row(Set, 0);
    ASSERT_FALSE(Idle.empty());
    for (const auto& A : Actions) {
      SCOPED_TRACE(A.Name);
      const std::vector<uint8_t> Shown = Row(Set, A.Pose);
      ASSERT_EQ(Shown.size(), Idle.size()) << "on the sheet";
      EXPECT_TRUE(Shown != Idle) << "unlike idle";
      EXPECT_TRUE(std::any_of(Shown.begin(), Shown.end(), [](uint8_t P) { return P != 0; }));
    }
    EXPECT_TRUE(Row(Set, 1) != Row(Set, 3)) << "a skill is not an attack";
  }
}

// The battle shows one 48 x 48 cell of the heroes' sheet at a time: a stroke that crosses into
// the next cell floats there beside another hero (a shadow's last row over a head). Every cell
// keeps a clear pixel all round, so no look reaches into another.
TEST_F(DemoGame, EveryCellOfTheBattlerSheetKeepsAClearBorder) {
  const TAuroraBitmap Sheet = Picture("BattleCharSet", "Heroes");
  constexpr int CellSize = 48;
  ASSERT_EQ(Sheet.Width(), 3 * CellSize);
  ASSERT_EQ(Sheet.Height() % CellSize, 0);
  for (int Top = 0; Top < Sheet.Height(); Top += CellSize)
    for (int Left = 0; Left < Sheet.Width(); Left += CellSize) {
      SCOPED_TRACE("cell row " + std::to_string(Top / CellSize) + " column " +
                   std::to_string(Left / CellSize));
      std::vector<std::string> Painted;
      for (int Y = Top; Y < Top + CellSize; ++Y)
        for (int X = Left; X < Left + CellSize; ++X) {
          const bool Border = Y == Top || Y == Top + CellSize - 1 || X == Left || X == Left + CellSize - 1;
          if (Border && Sheet.ScanLine(Y)[X] != 0)
            Painted.push_back(std::to_string(X - Left) + "," + std::to_string(Y - Top));
        }
      EXPECT_TRUE(Painted.empty()) << "painted at " << testing::PrintToString(Painted);
    }
}

// The demo's troop of two blobs (64 x 56, at 120, 104 and 196, 116) against its party of two
// (battle places 264, 76 and 288, 104, front row) as each condition sets them up; without automatic placement
// a surround falls back to an initiative and a pincer to a back attack.
TEST_F(DemoGame, TroopAndPartyStandFaceAndWaitAsEachConditionSays) {
  const TLoadedGame G(Game());
  TLcfgPlayer Actors;
  TLcfgPartyInfo Party;
  TLcfgMonster Troop;
  TLcfgBattleContext Context;
  LcfgPlayer = &Actors;
  LcfgPartyInfo = &Party;
  LcfgMonster = &Troop;
  LcfgBattleContext = &Context;
  Party.Clear();
  for (int32_t K = 0; K < LcfSystem->PartyCount(); ++K) Party.AddMember(LcfSystem->Party[size_t(K)]);
  ASSERT_EQ(Party.MemberCount(), 2);
  struct Side {
    int32_t X1, X2, Mirror, Gauge;
  };
  // clang-format off
  const struct { int32_t Condition, Fixed; Side Enemies, Actors; } Cases[] = {
    {0, 0, {120, 196, 0, 150000}, {240, 264, 0, 150000}},
    {1, 1, {120, 196, 1, 0},      {240, 264, 0, 300000}},
    {2, 2, {200, 124, 1, 300000}, {32, 24, 0, 0}},
    {3, 1, {120, 196, 1, 0},      {240, 264, 0, 300000}},
    {4, 2, {200, 124, 1, 300000}, {32, 24, 0, 0}},
  };
  // clang-format on
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Condition);
    Context.Condition = TBattleCondition(C.Condition);
    Troop.SetupTroop(1);
    Actors.SetupBattle();
    EXPECT_EQ(Context.Condition, TBattleCondition(C.Fixed));
    const TLcfgMonsterItem& E1 = *Troop.GetMember(0);
    const TLcfgMonsterItem& E2 = *Troop.GetMember(1);
    EXPECT_EQ((std::vector<int32_t>{E1.ScreenX, E1.ScreenY, E2.ScreenX, E2.ScreenY}),
              (std::vector<int32_t>{C.Enemies.X1, 104, C.Enemies.X2, 116}));
    EXPECT_EQ((std::vector<int32_t>{E1.Mirrored, E2.Mirrored}), (std::vector<int32_t>(2, C.Enemies.Mirror)));
    EXPECT_EQ((std::vector<int32_t>{E1.Gauge, E2.Gauge}), (std::vector<int32_t>(2, C.Enemies.Gauge)));
    const TLcfgPlayerItem& A1 = *Party.GetMember(0);
    const TLcfgPlayerItem& A2 = *Party.GetMember(1);
    EXPECT_EQ((std::vector<int32_t>{A1.ScreenX, A1.ScreenY, A2.ScreenX, A2.ScreenY}),
              (std::vector<int32_t>{C.Actors.X1, 76, C.Actors.X2, 104}));
    EXPECT_EQ((std::vector<int32_t>{A1.Mirrored, A2.Mirrored}), (std::vector<int32_t>(2, C.Actors.Mirror)));
    EXPECT_EQ((std::vector<int32_t>{A1.Gauge, A2.Gauge}), (std::vector<int32_t>(2, C.Actors.Gauge)));
    EXPECT_EQ(Troop.GetMember(0)->Sheet().Height(), 56);
  }
  LcfgBattleContext = nullptr;
  LcfgMonster = nullptr;
  LcfgPartyInfo = nullptr;
  LcfgPlayer = nullptr;
}
