#include "media/GR_CharSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/LD_ChipSet.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "tests/media/GraphicTestKit.h"
#include "tests/testkit/Published.h"

using namespace graphictest;

namespace {

// Each 24 x 32 cell of the sheet is filled with its own index: column + 12 x row + 1.
uint8_t CellIndex(int X, int Y) { return uint8_t(X / 24 + Y / 32 * 12 + 1); }

class CharSetGraphicTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    Board.SetSize(64, 64);
  }
  // The one index the 24 x 32 area at (X, Y) of the board shows, or -1 when it shows several.
  int CellShownAt(int X, int Y) const {
    const int First = IndexOfColour(Board.ScanLine(Y)[X]);
    for (int J = 0; J < 32; ++J)
      for (int I = 0; I < 24; ++I)
        if (IndexOfColour(Board.ScanLine(Y + J)[X + I]) != First) return -1;
    return First;
  }
  TLcfCharSetGraphic Graphic;
  TAuroraBoard Board;
};

}  // namespace

TEST_F(CharSetGraphicTest, CellOfCharacterPatternAndDirection) {
  WriteImage("CharSet", "walkers", 288, 256, CellIndex);
  const int Index = Graphic.Acquire("walkers");
  struct Case {
    int Character, Pattern, Direction, Column, Row;  // the cell expected, in 24 x 32 cells
  };
  const Case Cases[] = {
      {0, 0, 0, 0, 0}, {0, 1, 0, 1, 0},  {0, 2, 0, 2, 0}, {0, 3, 0, 1, 0},  {0, 0, 3, 0, 3},
      {1, 0, 0, 3, 0}, {3, 2, 1, 11, 1}, {4, 0, 0, 0, 4}, {7, 3, 3, 10, 7}, {6, 1, 2, 7, 6},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Character << " " << C.Pattern << " " << C.Direction);
    Board.Clear();
    Graphic.Draw(Board, 30, 0, C.Pattern, C.Direction, C.Character, Index, 40);
    EXPECT_EQ(CellShownAt(18, 8), C.Column + 12 * C.Row + 1);
  }
}

TEST_F(CharSetGraphicTest, BushRowsAndOpacities) {
  WriteImage("CharSet", "black", 288, 256, [](int, int) { return uint8_t(0); });
  const int Index = Graphic.Acquire("black");
  // Black over white: each channel keeps (257 - a) / 256 of white, a = opacity + 1.
  auto Blended = [](int Opacity) -> uint16_t {
    if (Opacity > 254) return 0;
    const int Keep = 257 - (Opacity + 1);
    return uint16_t((31 * Keep / 256) << 11 | (63 * Keep / 256) << 5 | 31 * Keep / 256);
  };
  struct Case {
    int Mode, Level, FullRows;  // rows from the top at full opacity, the rest at half
  };
  const Case Cases[] = {{0, 0, 32}, {1, 0, 21}, {2, 0, 16}, {3, 0, 0}, {1, 2, 21}, {3, 5, 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "mode " << C.Mode << " level " << C.Level);
    Board.FillRect({0, 0, 64, 64}, 0xFFFFFF);
    Graphic.SetTransparencyLevel(C.Level);
    Graphic.Draw(Board, 22, C.Mode, 0, 0, 0, Index, 42);  // cell at (10, 10)
    const int Full = 255 - 30 * C.Level;
    for (int Row = 0; Row < 32; ++Row)
      EXPECT_EQ(Board.ScanLine(10 + Row)[20], Blended(Row < C.FullRows ? Full : Full / 2)) << Row;
    EXPECT_EQ(Board.ScanLine(9)[20], 0xFFFF);
    EXPECT_EQ(Board.ScanLine(42)[20], 0xFFFF);
    EXPECT_EQ(Board.ScanLine(20)[9], 0xFFFF);
    EXPECT_EQ(Board.ScanLine(20)[34], 0xFFFF);
  }
  // Level 0, mode 1: the lowest 11 rows at opacity 127.
  EXPECT_EQ(Blended(127), uint16_t(15 << 11 | 31 << 5 | 15));

  for (int Mode : {-1, 4}) {
    Board.FillRect({0, 0, 64, 64}, 0xFFFFFF);
    Graphic.Draw(Board, 22, Mode, 0, 0, 0, Index, 42);
    EXPECT_EQ(Board.ScanLine(20)[20], 0xFFFF) << Mode;
  }
}

TEST_F(CharSetGraphicTest, TransparencyAndGrey) {
  // Index 0 on the left half of each cell, a pure red on the right.
  WriteImage("CharSet", "half", 288, 256, [](int X, int) { return uint8_t(X % 24 < 12 ? 0 : 31); });
  const int Index = Graphic.Acquire("half");
  Board.FillRect({0, 0, 64, 64}, 0xFFFFFF);
  Graphic.Draw(Board, 12, 0, 0, 0, 0, Index, 32);
  EXPECT_EQ(Board.ScanLine(0)[0], 0);  // index 0 drawn as black
  EXPECT_EQ(Board.ScanLine(0)[12], 31 << 11);

  Graphic.SetTransparent(true);
  Graphic.SetGrey(true);
  Board.FillRect({0, 0, 64, 64}, 0xFFFFFF);
  Graphic.Draw(Board, 12, 0, 0, 0, 0, Index, 32);
  EXPECT_EQ(Board.ScanLine(0)[0], 0xFFFF);
  // Grey: luma (3 x 31) / 10 = 9 in red and blue, twice that in green.
  EXPECT_EQ(Board.ScanLine(0)[12], 9 << 11 | 18 << 5 | 9);

  Graphic.ClearAll();
  EXPECT_EQ(Graphic.Count(), 0);
  EXPECT_FALSE(Graphic.Transparent());
  EXPECT_FALSE(Graphic.Grey());
  // No entry to draw from: nothing happens.
  Graphic.Draw(Board, 12, 0, 0, 0, 0, Index, 32);
  Graphic.Draw(Board, 12, 0, 0, 0, 0, -1, 32);
  EXPECT_EQ(Board.ScanLine(0)[0], 0xFFFF);
}

TEST_F(CharSetGraphicTest, AcquireMatchesNamesWithoutCaseAndLoadsOnce) {
  WriteImage("CharSet", "Hero", 288, 256, CellIndex);
  EXPECT_EQ(Graphic.Acquire("Hero"), 0);
  Graphic.GetSheet(0).ScanLine(0)[0] = 200;  // a second load would overwrite it
  Graphic.ClearUseMarks();
  EXPECT_FALSE(Graphic.InUse(0));
  EXPECT_EQ(Graphic.Acquire("hERO"), 0);
  EXPECT_TRUE(Graphic.InUse(0));
  EXPECT_EQ(Graphic.GetSheet(0).ScanLine(0)[0], 200);
  EXPECT_EQ(Graphic.GetSheet(0).Width(), 288);
  EXPECT_EQ(Graphic.IndexOf("HERO"), 0);
  EXPECT_EQ(Graphic.IndexOf("Heroine"), -1);
  // The second byte of a double-byte character is compared as it is: 0x83 0x41 and 0x83 0x61
  // are different letters although their second bytes look like "A" and "a".
  EXPECT_ANY_THROW(Graphic.Acquire("\x83\x41"));
  EXPECT_EQ(Graphic.IndexOf("\x83\x61"), -1);
  EXPECT_EQ(Graphic.IndexOf("\x83\x41"), 1);

  // A missing image passes its error on; the entry is there all the same.
  EXPECT_ANY_THROW(Graphic.Acquire("Nobody"));
  EXPECT_EQ(Graphic.IndexOf("nobody"), 2);
  EXPECT_EQ(Graphic.Acquire("Nobody"), 2);
}

TEST_F(CharSetGraphicTest, TrimCache) {
  WriteImage("CharSet", "tiny", 4, 4, CellIndex);
  auto Fill = [&](int N) {
    Graphic.ClearAll();
    for (int I = 0; I < N; ++I) {
      Dir.Write("Game/CharSet/c" + std::to_string(I) + ".png",
                testkit::ReadFile(Dir.Path() / "Game/CharSet/tiny.png"));
      Graphic.Acquire("c" + std::to_string(I));
    }
    Graphic.ClearUseMarks();
  };
  auto Names = [&] {
    std::vector<std::string> N;
    for (int I = 0; I < Graphic.Count(); ++I) N.push_back(Graphic.Name(I));
    return N;
  };

  Fill(25);
  Graphic.TrimCache();
  std::vector<std::string> Expected;
  for (int I = 6; I < 25; ++I) Expected.push_back("c" + std::to_string(I));
  EXPECT_EQ(Names(), Expected);

  // Used entries stay; the walk ends at the first unused one below 20.
  Fill(22);
  Graphic.Acquire("c1");
  Graphic.Acquire("c5");
  Graphic.TrimCache();
  Expected = {"c1", "c4", "c5"};
  for (int I = 6; I < 22; ++I) Expected.push_back("c" + std::to_string(I));
  EXPECT_EQ(Names(), Expected);

  // Below 20 nothing goes, and the last entry never does.
  Fill(5);
  Graphic.TrimCache();
  EXPECT_EQ(Graphic.Count(), 5);
  Fill(1);
  Graphic.TrimCache();
  EXPECT_EQ(Graphic.Count(), 1);
}

TEST_F(CharSetGraphicTest, LoadingAMapPreloadsItsPageGraphics) {
  WriteImage("CharSet", "a", 4, 4, CellIndex);
  WriteImage("CharSet", "b", 4, 4, CellIndex);
  Graphic.Acquire("b");
  {
    TLcfMap Written;
    Written.SaveToFile((Dir.Path() / "Game" / "Map0002.lmu").string());
  }
  // The database's tile sets, which a map's load looks its own up in.
  TLcfChipSet ChipSets;
  ChipSets.SetCount(1);
  const testkit::TPublished Database(LcfChipSet, ChipSets);
  TLcfMap Map;
  AttachCharSetGraphic(Map, Graphic, [](const TLcfMap&, std::vector<std::string>& Names) {
    Names = {"A", "", "a", "b"};
  });
  Map.LoadById(2);
  EXPECT_EQ(Graphic.Count(), 2);
  EXPECT_EQ(Graphic.IndexOf("a"), 1);
  EXPECT_TRUE(Graphic.InUse(0));
  EXPECT_TRUE(Graphic.InUse(1));
}

TEST(MapPageGraphics, ListsEveryPageOfEveryEventInOrder) {
  TLcfMap Map;
  Map.Clear();
  Map.Events.SetCount(2);
  Map.Events.Items(0)->Pages.SetCount(2);
  Map.Events.Items(0)->Pages.Items(0)->CharSetName = "People";
  Map.Events.Items(0)->Pages.Items(1)->CharSetName = "";
  Map.Events.Items(1)->Pages.SetCount(1);
  Map.Events.Items(1)->Pages.Items(0)->CharSetName = "Objects";
  std::vector<std::string> Names;
  ListMapPageGraphics(Map, Names);
  EXPECT_EQ(Names, (std::vector<std::string>{"People", "", "Objects"}));
}
