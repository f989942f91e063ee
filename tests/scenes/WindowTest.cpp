// The window base: cursor movement, the scrolling row ring, opening and closing, the cursor on an
// empty list; and the gold and help windows.
#include "scenes/GameWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/LD_Vocabulary.h"
#include "game/LGD_PartyInfo.h"
#include "media/GR_System.h"
#include "tests/scenes/WindowRig.h"

using namespace windowtest;
namespace vk = platform::vk;

namespace {

// A window of Rows visible rows (16 pixels each, plus the 16 of the frame).
int HeightFor(int Rows) { return 16 + 16 * Rows; }

TEST_F(WindowTest, CursorMovesByKeyColumnsAndVisibleRows) {
  struct TCase {
    const char* Name;
    int Columns, Items, Rows, Start, Key;
    int Cursor, TopRow;
    bool Sound;
  };
  // Cursor and TopRow are the expected results. For example, with two columns, 5 items and 2
  // visible rows, Down from item 3 (row 1) lands on item 4 in row 2, below the visible rows, so
  // TopRow becomes 1.
  const TCase Cases[] = {
      {"one column, all visible: down wraps to the first", 1, 4, 4, 3, vk::Down, 0, 0, true},
      {"one column, all visible: up wraps to the last", 1, 4, 4, 0, vk::Up, 3, 0, true},
      {"one column, all visible: down", 1, 4, 4, 1, vk::Down, 2, 0, true},
      {"one column, longer: down past the last visible scrolls", 1, 6, 4, 3, vk::Down, 4, 1, true},
      {"one column, longer: down stops at the last", 1, 6, 4, 5, vk::Down, 5, 2, false},
      {"one column, longer: up stops at the first", 1, 6, 4, 0, vk::Up, 0, 0, false},
      {"one column: left and right do nothing", 1, 6, 4, 2, vk::Right, 2, 0, false},
      {"two columns, all visible: down from 2 goes to 4", 2, 5, 3, 2, vk::Down, 4, 0, true},
      {"two columns, all visible: down from 3 does nothing", 2, 5, 3, 3, vk::Down, 3, 0, false},
      {"two columns, rows hidden below: down from 3 goes to 4", 2, 5, 2, 3, vk::Down, 4, 1, true},
      {"two columns: up from the first row does nothing", 2, 5, 3, 1, vk::Up, 1, 0, false},
      {"two columns: up by a row", 2, 5, 3, 3, vk::Up, 1, 0, true},
      {"two columns: right stops at the last", 2, 5, 3, 4, vk::Right, 4, 0, false},
      {"two columns: left", 2, 5, 3, 1, vk::Left, 0, 0, true},
      {"two columns: up scrolls back", 2, 8, 2, 4, vk::Up, 2, 1, true},
      {"empty list, one column: no cursor to move", 1, 0, 4, 0, vk::Down, 0, 0, false},
      {"empty list, one column, up", 1, 0, 4, 0, vk::Up, 0, 0, false},
      {"empty list, two columns, right", 2, 0, 3, 0, vk::Right, 0, 0, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TListWindow W;
    W.Columns = C.Columns;
    W.SetUp(0, 0, 320, HeightFor(C.Rows), false);
    W.ItemCount = C.Items;
    W.Refresh();
    W.SetCursor(C.Start);
    W.SetActive(true);
    // An idle input frame comes first; Sounds is then cleared, so the check sees only what the key
    // frame played.
    Input();
    W.Sounds.clear();
    Frame(W, C.Key);
    EXPECT_EQ(W.CursorIndex, C.Cursor);
    EXPECT_EQ(W.TopRow, C.TopRow);
    // Each cursor move is expected to play system sound slot 0, once.
    EXPECT_EQ(W.Sounds, C.Sound ? std::vector<int>{0} : std::vector<int>{});
  }
}

TEST_F(WindowTest, EmptyListHasNoCursor) {
  TListWindow W;
  W.SetUp(0, 0, 320, HeightFor(4), false);
  W.ItemCount = 0;
  W.Refresh();
  // On an empty list SetCursor clamps to 0 instead of keeping 3.
  W.SetCursor(3);
  EXPECT_EQ(W.CursorIndex, 0);
  W.SetActive(true);
  for (int I = 0; I < 12; ++I) Frame(W, vk::Down);
  EXPECT_EQ(W.CursorIndex, 0);
  // The surface equals the bare frame sheet, so nothing was drawn over it.
  EXPECT_EQ(PixelsOf(W.Surface()), PixelsOf(W.FrameSheet())) << "no cursor drawn on an empty list";

  // The same window with one item shows its cursor.
  W.ItemCount = 1;
  // No Refresh follows the new item count; the second SetActive is what makes the surface differ
  // from the frame.
  W.SetActive(true);
  EXPECT_NE(PixelsOf(W.Surface()), PixelsOf(W.FrameSheet()));
}

// Every frame of scrolling down a list row by row to its end and back up: the rows on show are
// those of a reference drawn into one tall sheet, without the ring, at the scrolled position.
TEST_F(WindowTest, EveryScrollFrameShowsTheRowsOfAListDrawnWithoutTheRing) {
  constexpr int Items = 13, Rows = 4;
  TListWindow W;
  W.SetUp(0, 0, 200, HeightFor(Rows), false);
  W.ItemCount = Items;
  W.Refresh();
  W.SetActive(true);

  TAuroraSheet Tall;
  // Rows start 8 pixels down and are 16 high, with one spare row below the last item so the source
  // rectangle stays inside the sheet.
  Tall.SetSize(200, 8 + 16 * (Items + 1));
  Tall.SetTransparent(true);
  for (int I = 0; I < Items; ++I) {
    const platform::Rect Cell = W.ItemRect(I);
    System->SystemGraphic().DrawText(Tall, Cell.Left + 4, 0, TListWindow::ItemName(I), 8 + 16 * I);
  }
  auto Expected = [&] {
    TAuroraSheet S;
    S.SetSize(200, W.Height());
    for (int Y = 0; Y < W.Height(); ++Y) std::copy_n(W.FrameSheet().ScanLine(Y), 200, S.ScanLine(Y));
    // P is the scrolled pixel position. For example, TopRow 2 with offset 12 gives P 44, so Tall
    // rows 52 to 116 are drawn at y 8.
    const int P = W.TopRow * 16 + W.ScrollOffset;
    S.DrawSheet(0, 8, {0, 8 + P, 200, 8 + P + 16 * Rows}, Tall);
    return PixelsOf(S);
  };

  int Checked = 0;
  auto Walk = [&](int Key, int Steps) {
    for (int Step = 0; Step < Steps; ++Step) {
      Frame(W, Key);
      const bool Scrolled = W.ScrollOffset != 0;
      // While a scroll runs, each frame is drawn and compared, and then an input frame with no key
      // advances it.
      while (W.ScrollOffset != 0) {
        W.Draw();
        SCOPED_TRACE(testing::Message() << "top row " << W.TopRow << ", offset " << W.ScrollOffset);
        ASSERT_EQ(PixelsOf(W.Surface()), Expected());
        ++Checked;
        Frame(W);
      }
      // The frame the scroll ends on, before the cursor comes back.
      if (Scrolled) {
        ASSERT_EQ(PixelsOf(W.Surface()), Expected()) << "top row " << W.TopRow;
      }
    }
  };
  Walk(vk::Down, Items - 1);
  EXPECT_EQ(W.TopRow, Items - Rows);
  Walk(vk::Up, Items - 1);
  EXPECT_EQ(W.TopRow, 0);
  // Going down from item 0 to 12 takes 12 steps; the first 3 stay within the 4 visible rows and 9
  // scroll. The same holds going back up, so 2 × 9 × 4 = 72 frames.
  EXPECT_EQ(Checked, 2 * (Items - Rows) * 4) << "each scroll draws four moving frames (offsets 16, 12, 8, 4)";
}

TEST_F(WindowTest, HeightAtEveryOpeningAndClosingStep) {
  TListWindow W;
  W.SetUp(0, 100, 320, 80, true);
  // Update comes before drawing in a frame, so opening step 1 is never drawn: it is 0 high.
  EXPECT_EQ(LitRows(DrawnAlone(W), 100).second, 0);
  const int Opening[] = {12, 22, 34, 46, 58, 68, 80, 80};
  for (int Expected : Opening) {
    Frame(W);
    const auto [First, Count] = LitRows(DrawnAlone(W), 100);
    EXPECT_EQ(Count, Expected) << "opening step " << W.OpeningStep;
    if (Count > 0) {
      // The opening window is centred on its 80 rows; for example, 34 lit rows start at 100 + 23 =
      // 123.
      EXPECT_EQ(First, 100 + (80 - Count) / 2);
    }
  }
  EXPECT_TRUE(W.IsOpenIdle());
  W.Close();
  const int Closing[] = {68, 58, 46, 34, 22, 12, 0};
  // Each closing step is drawn before the frame that advances it, so the first drawing after Close
  // already shows 68.
  for (int Expected : Closing) {
    EXPECT_EQ(LitRows(DrawnAlone(W), 100).second, Expected) << "closing step " << W.ClosingStep;
    Frame(W);
  }
  EXPECT_FALSE(W.IsVisible());
  EXPECT_EQ(W.Surface().Width(), 0) << "a hidden window gives its pixels back";
}

TEST_F(WindowTest, ScrollArrowsBlinkEveryTwentyFrames) {
  TListWindow W;
  W.SetUp(0, 0, 320, HeightFor(4), false);
  W.ItemCount = 9;
  W.Refresh();
  TAuroraSheet& Sys = System->SystemGraphic().SystemSheet();
  // The down arrow's first pixel, where the arrow is drawn on the board.
  const uint16_t Arrow = Sys.ColorTable()[Sys.ScanLine(16)[40]];
  // The arrow is read at x 152, 8 rows above the window's bottom, which is y 72 for 4 rows.
  auto DownArrowShown = [&] { return DrawnAlone(W)[size_t((HeightFor(4) - 8) * 320 + 152)] == Arrow; };
  std::vector<bool> Shown;
  for (int F = 0; F < 45; ++F) {
    Shown.push_back(DownArrowShown());
    Frame(W);
  }
  // 20 frames shown, 20 hidden, then shown again: frames 0 to 19 and 40 to 44 show the arrow.
  for (int F = 0; F < 45; ++F) EXPECT_EQ(Shown[size_t(F)], F / 20 % 2 == 0) << "frame " << F;
  W.SetCursor(8);
  // With 9 items and 4 visible rows, cursor 8 puts 9 − 4 = 5 at the top.
  EXPECT_EQ(W.TopRow, 5);
  EXPECT_FALSE(DownArrowShown()) << "the last row is on show";
}

TEST_F(WindowTest, GoldWindowShowsTheGoldOnceOpen) {
  LcfgPartyInfo->Gold = 1234;
  LcfVocabulary->SetTerm(95, "G");
  TLcfGoldWindow Gold;
  Gold.SetUp(232, 0, 88, 32, true);
  Gold.Refresh();
  EXPECT_EQ(PixelsOf(Gold.Surface()), PixelsOf(Gold.FrameSheet())) << "nothing while opening";
  // Seven frames of updates finish the opening.
  for (int F = 0; F < 7; ++F) Frame(Gold);
  ASSERT_TRUE(Gold.IsOpenIdle());
  TAuroraSheet Expected;
  Expected.SetSize(88, 32);
  System->SystemGraphic().DrawText(Expected, 88 - 6 - 44, 0, "  1234", 8);
  System->SystemGraphic().DrawText(Expected, 88 - 6 - 8, 1, "G", 8);
  // Only pixels the expected text sets are compared; the window's other pixels are left unchecked.
  for (int Y = 0; Y < 32; ++Y)
    for (int X = 0; X < 88; ++X)
      if (Expected.ScanLine(Y)[X] != 0) {
        ASSERT_EQ(Gold.Surface().ScanLine(Y)[X], Expected.ScanLine(Y)[X]) << X << "," << Y;
      }
}

TEST_F(WindowTest, HelpTextBlanksAreNarrowAndDoubleByteCharactersKeptWhole) {
  TLcfHelpWindow Help;
  Help.SetUp(0, 0, 320, 32, false);
  // The double-byte blank 0x81 0x40 stays as it is.
  Help.SetText(
      "A B\x81\x40"
      "C");
  // Each single-byte space becomes byte 1, while the two-byte blank is copied unchanged.
  EXPECT_EQ(Help.Text(),
            "A\001B\x81\x40"
            "C");
  // Hiding the window empties its text.
  Help.Hide();
  EXPECT_EQ(Help.Text(), "");
}

}  // namespace
