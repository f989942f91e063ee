/*
 * Implements the list window shared by the scenes: a bare frame sheet, a contents sheet for items,
 * an optional translucent background, and a surface composed from them that Draw scales onto the
 * screen. SetUp sizes and clears the sheets and draws the frame; Refresh and DrawCell rebuild
 * cells from frame, cursor and contents. Update steps the open and close animation, moves the
 * cursor by repeated direction input and slides a scroll offset toward zero. The contents sheet is
 * a ring of VisibleRows + 1 rows, so a scroll draws only the row coming into view.
 */
#include "scenes/GameWindows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/Edition.h"
#include "data/LD_Battle.h"
#include "game/LGD_System.h"
#include "media/AuroraDraw.h"
#include "media/GR_System.h"
#include "media/MultiInput.h"
#include "scenes/GameScenes.h"

namespace {

constexpr uint32_t DirectionBits = 0xF;

// Non-negative remainder: scrolled rows are looked up in the ring for offsets of either sign.
int Mod(int A, int B) {
  const int R = A % B;
  return R < 0 ? R + B : R;
}

platform::Rect Bounds(const TAuroraSheet& S) { return S.GetBoundsRect(); }

// Same-sized sheets: the pixels of Source become Target's.
void CopyPixels(TAuroraSheet& Target, const TAuroraSheet& Source) {
  for (int Y = 0; Y < Source.Height(); ++Y)
    std::memcpy(Target.ScanLine(Y), Source.ScanLine(Y), size_t(Source.Width()));
}

void SizeCleared(TAuroraSheet& Sheet, int Width, int Height, const TAuroraSheet* PaletteOf) {
  Sheet.SetSize(Width, Height);
  Sheet.FillRect(Bounds(Sheet), 0);
  Sheet.SetTransparent(true);
  if (PaletteOf) {
    Sheet.Palette() = PaletteOf->Palette();
    Sheet.RebuildColorTable();
  }
}

TAuroraBoard& ScreenBoard() { return *AuroraDraw->Board(); }

}  // namespace

TLcfWindow::TLcfWindow() = default;

TLcfSystemGraphic* TLcfWindow::Graphic() { return &LcfgSystem->SystemGraphic(); }

TSceneId TLcfWindow::SceneId() { return LcfgSystem->Scene(); }

uint32_t TLcfWindow::RepeatBits() { return MultiInput->Repeat() & DirectionBits; }

bool TLcfWindow::Pressed(int Button) { return MultiInput->IsPressed(Button); }

void TLcfWindow::PlaySystemSound(TSystemSound Slot) { LcfgSystem->PlaySystemSound(Slot); }

// ---- layout

void TLcfWindow::SetUp(int X, int Y, int Width, int Height, bool Animate) {
  const TSceneId Scene = SceneId();
  // The older windows know neither the small battle layout nor translucency.
  const bool Newer = !PrimeRules();
  // The small layout, only in the newer edition's battle scene with WindowSize 1, packs rows to 15
  // pixels with a 14-pixel cursor and a 3-pixel top margin.
  const bool Small = Newer && Scene == TSceneId::Battle && LcfBattle->WindowSize == 1;
  FTranslucent =
      Newer && LcfBattle->TranslucentWindows && (Scene == TSceneId::Map || Scene == TSceneId::Battle);
  FX = X, FY = Y, FWidth = std::max(Width, 0), FHeight = std::max(Height, 0);
  // Columns stays at least 1, so the divisions by it here and in the cursor code never divide by
  // zero.
  Columns = std::max(Columns, 1);
  ColumnWidth = FWidth / Columns;
  RowHeight = Small ? 15 : 16;
  // Eight pixels of frame above and below: a height of 64 gives three rows of 16, and also three
  // of 15 in the small layout.
  VisibleRows = std::max((FHeight - 16) / RowHeight, 0);
  LeftMargin = 8;
  TopMargin = Small ? 3 : 8;
  CursorWidth = ColumnWidth - 16;
  CursorHeight = Small ? 14 : 16;
  LayoutValue8 = 8, LayoutValue16 = 16;
  ItemCount = VisibleRows;
  CursorIndex = TopRow = ScrollOffset = 0;
  CursorShown = Active = false;
  BlinkCounter = FrameCounter = 0;
  TransparentMessage = LcfgSystem->MessageBackground != 0;
  FrameTransparent = false;

  TLcfSystemGraphic* G = Graphic();
  const TAuroraSheet* Palette = &G->SystemSheet();
  SizeCleared(FSurface, FWidth, FHeight, Palette);
  SizeCleared(FFrameSheet, FWidth, FHeight, Palette);
  // The frame sheet restores cells whole, index 0 included.
  FFrameSheet.SetTransparent(false);
  SizeCleared(FBackground, FWidth, FHeight, Palette);
  // The extra row is the ring's spare slot, where a scroll draws the incoming row before it slides
  // in.
  SizeCleared(FContents, FWidth, FHeight + RowHeight, Palette);
  if (FTranslucent)
    G->DrawWindowFrame(FSurface, 0, FHeight, FWidth, 0);
  else
    G->DrawWindowBackground(FSurface, 0, FHeight, FWidth, 0);
  // FFrameSheet keeps the bare frame so Refresh and DrawCell can restore cells from it.
  CopyPixels(FFrameSheet, FSurface);
  FBackground.SetOpacity(160);
  if (FTranslucent) G->DrawBackgroundOnly(FBackground, 0, FHeight, FWidth, 0);

  // Step 8 is past the last one Update advances, so an unanimated window starts at full height.
  OpeningStep = Animate ? 1 : 8;
  // A close that has only just begun is cancelled by the new set-up.
  if (ClosingStep == 1) ClosingStep = 0;
}

void TLcfWindow::SetUpAndRefresh(int X, int Y, int Width, int Height, bool Animate) {
  SetUp(X, Y, Width, Height, Animate);
  Refresh();
}

platform::Rect TLcfWindow::ItemRect(int Index) const {
  // For two columns of 80 with margins of 8, item 3 at TopRow 0 lies at left 84, top 24, right
  // 156, bottom 40.
  const int Left = Index % Columns * ColumnWidth + LeftMargin - 4;
  const int Top = (Index / Columns - TopRow) * RowHeight + TopMargin;
  return {Left, Top, Left + CursorWidth + 8, Top + CursorHeight};
}

platform::Rect TLcfWindow::ItemRectInContents(int Index) const {
  const int Left = Index % Columns * ColumnWidth + LeftMargin - 4;
  // The row is taken modulo the ring size, not offset by TopRow: with three visible rows, row 5
  // lives in ring slot 1.
  const int Top = Index / Columns % (VisibleRows + 1) * RowHeight + TopMargin;
  return {Left, Top, Left + CursorWidth + 8, Top + CursorHeight};
}

void TLcfWindow::DrawItem(int, int, int) {}

// ---- cells and the ring

void TLcfWindow::DrawCell(int Index, bool WithCursor) {
  if (!IsVisible()) return;
  // A cell off the visible rows would paint over the frame.
  const int Row = Index / Columns;
  if (Index < 0 || Row < TopRow || Row >= TopRow + VisibleRows) return;
  const platform::Rect R = ItemRect(Index);
  FSurface.DrawSheet(R.Left, R.Top, R, FFrameSheet);
  // An empty list has no item under its cursor, so no cursor either.
  if (CursorShown && WithCursor && Index < ItemCount)
    Graphic()->DrawCursorRect(FSurface, R, Active ? BlinkCounter / 10 % 2 : 1);
  FSurface.DrawSheet(R.Left, R.Top, ItemRectInContents(Index), FContents);
}

void TLcfWindow::Refresh() {
  if (!IsVisible()) return;
  CopyPixels(FSurface, FFrameSheet);
  FContents.FillRect(Bounds(FContents), 0);
  // Each visible cell gets its items drawn into its ring slot and is then painted without the
  // cursor.
  for (int K = 0; K < VisibleRows * Columns; ++K) {
    const int Index = TopRow * Columns + K;
    if (Index < ItemCount) {
      const platform::Rect C = ItemRectInContents(Index);
      DrawItem(C.Left + 4, C.Top, Index);
    }
    DrawCell(Index, false);
  }
}

// The ring row that Row goes to is cleared whole (items may draw past their cells) and its
// items drawn.
void TLcfWindow::DrawRowInto(int Row) {
  const int Top = Row % (VisibleRows + 1) * RowHeight + TopMargin;
  FContents.FillRect({0, Top, FWidth, Top + std::max(RowHeight, CursorHeight)}, 0);
  for (int K = 0; K < Columns; ++K) {
    const int Index = Row * Columns + K;
    if (Index >= ItemCount) continue;
    const platform::Rect C = ItemRectInContents(Index);
    FContents.FillRect(C, 0);
    DrawItem(C.Left + 4, C.Top, Index);
  }
}

void TLcfWindow::ScrollDown() {
  if (!IsVisible()) return;
  DrawRowInto(TopRow + VisibleRows);
  ++TopRow;
  // The offset puts the new row one row below its place; Update moves it 4 pixels a frame, so a
  // 16-pixel row slides in over four frames.
  ScrollOffset = -RowHeight;
}

void TLcfWindow::ScrollUp() {
  if (!IsVisible() || TopRow <= 0) return;
  DrawRowInto(TopRow - 1);
  --TopRow;
  ScrollOffset = RowHeight;
}

void TLcfWindow::ComposeScrolled() {
  if (!IsVisible()) return;
  const int Ring = (VisibleRows + 1) * RowHeight, Shown = VisibleRows * RowHeight;
  const int D = TopRow % (VisibleRows + 1);
  // The first row on show, as a pixel position in the ring; wraps for offsets of either sign.
  const int C = Mod(ScrollOffset + D * RowHeight, Ring);
  // With three rows of 16 (ring 64), TopRow 3 just scrolled down has offset -16 and D 3, so C is
  // 32; the first 32 pixels come from slots 2 and 3 and the last 16 wrap to slot 0.
  const int E = std::min(Ring - C, Shown);
  CopyPixels(FSurface, FFrameSheet);
  FSurface.DrawSheet(0, TopMargin, {0, TopMargin + C, FWidth, TopMargin + C + E}, FContents);
  if (Shown > E)
    FSurface.DrawSheet(0, TopMargin + E, {0, TopMargin, FWidth, TopMargin + Shown - E}, FContents);
}

// ---- the cursor

void TLcfWindow::MoveMultiColumn(uint32_t Bits) {
  const int Last = ItemCount - 1;
  if (Bits & 1u << InputDown) {
    // Down moves a whole row, clamped to the last item, when a full row lies below the cursor or
    // items remain past the visible rows.
    if (CursorIndex < ItemCount - Columns || ItemCount > Columns * (TopRow + VisibleRows))
      CursorIndex = std::min(CursorIndex + Columns, Last);
  }
  if (Bits & 1u << InputUp) {
    if (CursorIndex >= Columns) CursorIndex = std::max(CursorIndex - Columns, 0);
  }
  if (Bits & 1u << InputRight) CursorIndex = std::min(CursorIndex + 1, Last);
  if (Bits & 1u << InputLeft) CursorIndex = std::max(CursorIndex - 1, 0);
}

void TLcfWindow::MoveOneColumn(uint32_t Bits) {
  // The cursor wraps only when every item fits on screen: with 3 items and 4 rows, Down from item
  // 2 goes to 0; longer lists stop at the ends.
  const bool Wraps = ItemCount <= VisibleRows;
  if (Bits & 1u << InputDown) {
    if (!Wraps)
      CursorIndex = std::min(CursorIndex + 1, ItemCount - 1);
    else if (++CursorIndex >= ItemCount)
      CursorIndex = 0;
  }
  if (Bits & 1u << InputUp) {
    if (!Wraps)
      CursorIndex = std::max(CursorIndex - 1, 0);
    else if (--CursorIndex < 0)
      CursorIndex = ItemCount - 1;
  }
}

void TLcfWindow::MoveCursorByInput() {
  const uint32_t Bits = RepeatBits();
  if (Columns > 1)
    MoveMultiColumn(Bits);
  else if (CustomCursorMode && !PrimeRules())
    CustomCursorInput();
  else
    MoveOneColumn(Bits);
  // With no items, Up leaves -1, which this brings back to 0.
  if (CursorIndex < 0) CursorIndex = 0;
  const int Row = CursorIndex / Columns;
  if (Row < TopRow)
    ScrollUp();
  else if (Row >= TopRow + VisibleRows)
    ScrollDown();
}

void TLcfWindow::SetCursor(int Index) {
  DrawCell(CursorIndex, false);
  // Clamped to the list, and to 0 when it is empty; the old cell was redrawn first so no stale
  // cursor is left.
  CursorIndex = std::max(std::min(Index, ItemCount - 1), 0);
  const int Row = CursorIndex / Columns;
  if (Row < TopRow)
    SetTopRow(Row);
  else if (Row >= TopRow + VisibleRows)
    SetTopRow(Row - VisibleRows + 1);
}

void TLcfWindow::SetTopRow(int Row) {
  TopRow = std::max(Row, 0);
  Refresh();
}

void TLcfWindow::ShowCursor(bool Show) {
  CursorShown = Show;
  if (!Show) Active = false;
  BlinkCounter = 0;
  DrawCell(CursorIndex, true);
}

void TLcfWindow::SetActive(bool A) {
  Active = A;
  if (A) CursorShown = true;
  BlinkCounter = 0;
  DrawCell(CursorIndex, true);
}

// ---- life cycle

void TLcfWindow::Hide() {
  CursorShown = Active = false;
  OpeningStep = ClosingStep = 0;
  FSurface.FreePixels();
  FFrameSheet.FreePixels();
  FContents.FreePixels();
  FBackground.FreePixels();
}

void TLcfWindow::Close() {
  if (!IsVisible()) return;
  Refresh();
  CursorShown = Active = false;
  OpeningStep = 0;
  // Contents were refreshed without the cursor, then the close starts at step 1; Update hides the
  // window seven updates later unless OpeningStep became non-zero meanwhile.
  ClosingStep = 1;
}

void TLcfWindow::Update() {
  ++FrameCounter;
  // Closing advances ahead of opening; an opening stops at step 8.
  if (ClosingStep >= 1 && ClosingStep <= 8)
    ++ClosingStep;
  else if (OpeningStep >= 1 && OpeningStep <= 7)
    ++OpeningStep;
  if (ClosingStep >= 8) {
    if (OpeningStep == 0) Hide();
    ClosingStep = 0;
  }
  if (!IsOpenIdle() || !CursorShown) return;

  if (ScrollOffset == 0) {
    if (Active) {
      const int Old = CursorIndex;
      MoveCursorByInput();
      if (CursorIndex != Old) {
        PlaySystemSound(TSystemSound::Cursor);
        DrawCell(Old, false);
        BlinkCounter = 0;
      }
    }
    if (BlinkCounter % 10 == 0) DrawCell(CursorIndex, true);
    ++BlinkCounter;
    return;
  }
  // The offset slides 4 pixels toward zero a frame; when it lands the final picture is composed,
  // the cursor cell repainted, and the reset blink count draws the cursor on the next update.
  ScrollOffset = ScrollOffset > 0 ? std::max(ScrollOffset - 4, 0) : std::min(ScrollOffset + 4, 0);
  if (ScrollOffset == 0) {
    ComposeScrolled();
    BlinkCounter = 0;
    DrawCell(CursorIndex, false);
  }
}

void TLcfWindow::Draw() {
  if (!IsVisible()) return;
  TAuroraBoard& Board = ScreenBoard();
  if (ScrollOffset != 0) ComposeScrolled();
  double K = 0.5;
  if (ClosingStep > 0)
    K = std::min(ClosingStep / 7.0 * 0.5, 0.5);
  else if (OpeningStep > 0)
    K = (1.0 - (OpeningStep - 1) / 7.0) * 0.5;
  // K is the share cut from both top and bottom: 0.5 shows nothing, 0 the full height. A 64-high
  // window at opening step 4 has K 0.286, so 18 rows go from each end; with both steps 0 no body
  // is drawn.
  const int Cut = int(std::nearbyint(FHeight * K));
  const platform::Rect Dest{FX, FY + Cut, FX + FWidth, FY + FHeight - Cut};
  if (Dest.Height() > 0) {
    if (!TransparentMessage && FTranslucent) Board.DrawSheetScaled(Dest, FBackground, Bounds(FBackground));
    DrawUnderSurface();
    Board.DrawSheetScaled(Dest, FSurface, Bounds(FSurface));
  }
  if (FrameCounter / 20 % 2 != 0) return;
  TLcfSystemGraphic* G = Graphic();
  const int ArrowX = FX + FWidth / 2 - 8;
  if (TopRow > 0) G->DrawUpArrow(ArrowX, FY);
  if ((TopRow + VisibleRows) * Columns < ItemCount) G->DrawDownArrow(ArrowX, FY + FHeight - 8);
}

void TLcfWindow::DrawText(int X, int Y, bool Direct, int Colour, const std::string& Text) {
  if (!IsVisible()) return;
  Graphic()->DrawText(FContents, X, Colour, Text, Y);

  // Direct also copies the text straight onto the surface, only at TopRow 0 where ring slots match
  // screen rows; the strip is 6 pixels a byte plus 1 wide over rows Y + 2 to Y + 15, e.g. 31
  // pixels for five bytes.
  if (Direct && TopRow == 0) {
    const int Width = 6 * int(Text.size()) + 1;
    FSurface.DrawSheet(X, Y + 2, {X, Y + 2, X + Width, Y + 15}, FContents);
  }
}
