/*
 * Draws the interface from the System, System2 and Frame images and the extra-glyph sheet. Screen
 * operations blit pieces onto the screen board and do nothing while no board is set. Sheet
 * operations write palette indices straight into a window's sheet. Text goes one character at a
 * time onto a 12 x 12 text board, from the font or from the extra-glyph sheet, and its set pixels
 * are then copied into the target sheet with a shadow and the colour pattern picked from the
 * System image.
 */
#include "media/GR_System.h"

#include <algorithm>
#include <cstdio>

#include "data/Edition.h"
#include "data/LD_Resource.h"

namespace {

constexpr const char* DefaultFace = "ＭＳ ゴシック";
constexpr const char* FirstGameFace = "RAVURARODORUD";  // font style 0
constexpr const char* SecondGameFace = "REVERUZAD";     // any other font style
// The older edition's faces: its text board's gothic face for font style 0, "Arial" otherwise.
constexpr const char* PrimeLatinFace = "Arial";

constexpr int Piece = 8;  // frame and cursor pieces are 8 x 8
constexpr int GlyphSize = 12;
constexpr uint16_t TextInk = 0xFFFF;

// Rect holds edges, not a size: Area(40, 8, 16, 8) gives left 40, top 8, right 56, bottom 16.
platform::Rect Area(int Left, int Top, int Width, int Height) {
  return {Left, Top, Left + Width, Top + Height};
}

// Non-negative remainder, so that odd arguments still pick a cell inside the image.
int Mod(int A, int B) {
  // Mod(-3, 10): -3 % 10 is -3 in C++, so 10 is added to give 7.
  const int R = A % B;
  return R < 0 ? R + B : R;
}

// The second game face is the mincho one; the default face and the first game face are gothic.
platform::FontFace FaceOf(const std::string& Name) {
  // Only the exact name "Arial" gives the Latin face; every name other than the second game face
  // falls back to gothic.
  if (Name == PrimeLatinFace) return platform::FontFace::Latin;
  return Name == SecondGameFace ? platform::FontFace::Mincho : platform::FontFace::Gothic;
}

// The double-byte punctuation that may end exactly 6 pixels before the sheet's right edge:
// ideographic comma and full stop, full-width comma and full stop.
bool IsHangingPunctuation(const char* Text, int Length) {
  // Only two-byte characters with lead byte 0x81 and trail byte 0x41..0x44 qualify; single-byte
  // characters never hang.
  if (Length != 2 || uint8_t(Text[0]) != 0x81) return false;
  const uint8_t T = uint8_t(Text[1]);
  return T >= 0x41 && T <= 0x44;
}

bool IsLetter(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }

}  // namespace

TLcfSystemGraphic::TLcfSystemGraphic(TAuroraBoard* Screen)
    : FFontName(DefaultFace), FFace(FaceOf(DefaultFace)), FFont(platform::Font::Shared()), FScreen(Screen) {
  FSystem.SetSize(160, 80);
  // 156 x 48 holds 13 x 4 glyphs of 12 x 12, one row each for A-M, N-Z, a-m and n-z, as PutGlyph
  // reads them.
  FExFont.SetSize(156, 48);
  FExFont.LoadFromBitmapResource("EXFONT", true);
  FTextBoard.SetSize(GlyphSize, GlyphSize);
  FSystem2.SetSize(80, 96);
  FSystem2.SetTransparent(true);
  FGaugeStrip.SetSize(80, 16);
  FGaugeStrip.SetTransparent(true);
  FGaugeStrip.SetOpacity(96);
  FFrame.SetSize(320, 240);
  FFrame.SetTransparent(true);
}

void TLcfSystemGraphic::LoadGraphics(const std::string& SystemName, const std::string& System2Name,
                                     const std::string& FrameName) {
  std::string Path;
  FindResourceFile(SystemName, "System", ImageExtensions, Path);
  FSystem.LoadFromFile(Path, true);
  // The older edition has the System image only.
  if (PrimeRules()) return;
  FindResourceFile(System2Name, "System2", ImageExtensions, Path);
  FSystem2.LoadFromFile(Path, true);
  // The gauge strip is filled from the same System2 file; DrawTimeGaugeOverlay draws it at the
  // opacity 96 set in the constructor.
  FGaugeStrip.LoadFromFileAt(Path, 0, 64, true);
  FindResourceFile(FrameName, "Frame", ImageExtensions, Path);
  FFrame.LoadFromFile(Path, true);
}

void TLcfSystemGraphic::SelectFont(int FontStyle) {
  FFontStyle = FontStyle;
  if (PrimeRules())
    FFontName = FontStyle != 0 ? PrimeLatinFace : DefaultFace;
  else
    FFontName = FontStyle != 0 ? SecondGameFace : FirstGameFace;
  // The face follows the chosen name, so "Arial" maps to Latin and the second game face to mincho.
  FFace = FaceOf(FFontName);
}

uint32_t TLcfSystemGraphic::GetBackgroundColor() const {
  // ScanLine holds palette indices, so the index is looked up in the palette; red 0x10, green 0x20
  // and blue 0x30 give 0x302010.
  const TPaletteEntry& E = FSystem.Palette()[FSystem.ScanLine(32)[0]];
  return uint32_t(E.Red) | uint32_t(E.Green) << 8 | uint32_t(E.Blue) << 16;
}

// ---- screen-board operations

void TLcfSystemGraphic::DrawSystemPart(int X, int Y, int Left, int Top, int Width, int Height) {
  if (!FScreen) return;
  // Transparency is set on every call because SystemSheet hands the same sheet to others, and they
  // may change it.
  FSystem.SetTransparent(true);
  FScreen->DrawSheet(X, Y, Area(Left, Top, Width, Height), FSystem);
}

void TLcfSystemGraphic::DrawUpArrow(int X, int Y) { DrawSystemPart(X, Y, 40, 8, 16, 8); }

void TLcfSystemGraphic::DrawDownArrow(int X, int Y) { DrawSystemPart(X, Y, 40, 16, 16, 8); }

void TLcfSystemGraphic::DrawIndicator(int X, int Y, int Opacity) {
  // A quarter of the opacity: 1020 gives 255 and 512 gives 128. Both 16 x 16 parts land on the
  // same spot, and opacity goes back to 255 afterwards so later System drawing is opaque.
  FSystem.SetOpacity(Opacity / 4);
  DrawSystemPart(X, Y, 128, 32, 16, 16);
  DrawSystemPart(X, Y, 144, 32, 16, 16);
  FSystem.SetOpacity(255);
}

void TLcfSystemGraphic::DrawSmallIcon(int X, int Y, int Column, int Row) {
  // Column 1, row 2 takes the 8 x 8 cell at (136, 16).
  DrawSystemPart(X, Y, 128 + 8 * Column, 8 * Row, 8, 8);
}

void TLcfSystemGraphic::DrawTime(int X, int Y, int Frames) {
  char Text[32];
  // At 60 frames a second, 7530 frames give "02:05": 7530 / 3600 is 2 minutes and 7530 / 60 % 60
  // is 5 seconds. Positions 0, 1, 3 and 4 hold the digits; 2 holds the colon.
  std::snprintf(Text, sizeof Text, "%.2d:%.2d", Frames / 3600, Frames / 60 % 60);
  for (int Pos : {0, 1, 3, 4}) {
    const int D = Text[Pos] - '0';
    // Digit D is the 8 x 16 cell at (32 + 8 D, 32); characters that are not digits, such as a
    // minus sign, are skipped.
    if (D >= 0 && D <= 9) DrawSystemPart(X + 8 * Pos, Y, 32 + 8 * D, 32, 8, 16);
  }
  // The colon blinks each half second.
  if (Frames % 60 >= 30) DrawSystemPart(X + 16, Y, 112, 32, 8, 16);
}

void TLcfSystemGraphic::DrawGaugeFrom(TAuroraSheet& Sheet, int X, int Y, int Top, int Fill) {
  if (!FScreen) return;
  // A 16-pixel left cap sits at X - 16. The 16-pixel middle is stretched to 25 pixels, and the
  // right cap sits at X + 25.
  FScreen->DrawSheet(X - 16, Y, Area(0, Top, 16, 16), Sheet);
  FScreen->DrawSheetScaled(Area(X, Y, 25, 16), Sheet, Area(16, Top, 16, 16));
  FScreen->DrawSheet(X + 25, Y, Area(32, Top, 16, 16), Sheet);
  // The fill piece is stretched to Fill pixels. A full gauge (25) takes the piece at 64, a partial
  // one the piece at 48, so Fill 10 squeezes the 16 columns at 48 into 10.
  if (Fill > 0)
    FScreen->DrawSheetScaled(Area(X, Y, Fill, 16), Sheet, Area(Fill >= 25 ? 64 : 48, Top, 16, 16));
}

void TLcfSystemGraphic::DrawGauge(int X, int Y, int Kind, int Fill) {
  DrawGaugeFrom(FSystem2, X, Y, 32 + 16 * Kind, Fill);
}

void TLcfSystemGraphic::DrawTimeGaugeOverlay(int X, int Y, int Fill) {
  DrawGaugeFrom(FGaugeStrip, X, Y, 0, Fill);
}

void TLcfSystemGraphic::DrawBattleCursorRow(int X, int Y, int Counter, int Row) {
  if (!FScreen) return;
  static constexpr int Frames[4] = {0, 1, 2, 1};
  // Frames run 0, 1, 2, 1, each for 20 counter steps: Counter 45 gives 45 / 20 = 2, so frame 2 at
  // left 32. Mod keeps negative counters in range.
  const int E = Frames[Mod(Counter / 20, 4)];
  FScreen->DrawSheet(X, Y, Area(16 * E, Row, 16, 16), FSystem2);
}

void TLcfSystemGraphic::DrawBattleCursor(int X, int Y, int Counter) { DrawBattleCursorRow(X, Y, Counter, 0); }

void TLcfSystemGraphic::DrawBattleCursor2(int X, int Y, int Counter) {
  DrawBattleCursorRow(X, Y, Counter, 16);
}

void TLcfSystemGraphic::DrawNumber(int X, int Y, int Value) {
  if (!FScreen) return;
  char Text[16];
  // "%.1d" always yields at least one digit. Each digit D is the 8 x 16 cell at (8 D, 80) of
  // System2, so 305 lands at X, X + 8 and X + 16. A minus sign is not drawn but keeps its 8-pixel
  // slot.
  std::snprintf(Text, sizeof Text, "%.1d", Value);
  for (int I = 0; Text[I]; ++I) {
    const int D = Text[I] - '0';
    if (D >= 0 && D <= 9) FScreen->DrawSheet(X + 8 * I, Y, Area(8 * D, 80, 8, 16), FSystem2);
  }
}

void TLcfSystemGraphic::DrawFrameOverlay() {
  if (FScreen) FScreen->DrawSheet(0, 0, Area(0, 0, 320, 240), FFrame);
}

// ---- sheet operations

void TLcfSystemGraphic::DrawWindowBackground(TAuroraSheet& Sheet, int X, int Height, int Width, int Y) {
  // The background goes first so that the frame lies over it.
  DrawBackgroundOnly(Sheet, X, Height, Width, Y);
  DrawWindowFrame(Sheet, X, Height, Width, Y);
}

void TLcfSystemGraphic::DrawBackgroundOnly(TAuroraSheet& Sheet, int X, int Height, int Width, int Y) {
  if (Width <= 0 || Height <= 0) return;
  // Style 0 stretches the System image's 32 x 32 area at (0, 0) over the window by nearest sample;
  // any other style tiles it.
  const bool Stretch = FWallpaperStyle == 0;
  // Only the part inside the target sheet is written.
  const int J0 = X < 0 ? -X : 0, I0 = Y < 0 ? -Y : 0;
  // Clipping to the target: with X = -5, J starts at 5 so the first write lands in column 0, and
  // J1 stops at the sheet's right edge.
  const int J1 = std::min(Width, Sheet.Width() - X), I1 = std::min(Height, Sheet.Height() - Y);
  for (int I = I0; I < I1; ++I) {
    // With Height 64 the stretched source row is I * 32 / 64, so each source row fills two rows.
    // The product is taken in 64 bits so large sizes cannot overflow.
    const uint8_t* Src = FSystem.ScanLine(Stretch ? int(int64_t(I) * 32 / Height) : I % 32);
    uint8_t* Dst = Sheet.ScanLine(Y + I);
    for (int J = J0; J < J1; ++J) Dst[X + J] = Src[Stretch ? int(int64_t(J) * 32 / Width) : J % 32];
  }
}

void TLcfSystemGraphic::CopyPiece(TAuroraSheet& Sheet, int X, int Y, int Left, int Top) {
  // The piece uses whatever transparency FSystem has, which its callers set just before.
  Sheet.DrawSheet(X, Y, Area(Left, Top, Piece, Piece), FSystem);
}

void TLcfSystemGraphic::DrawWindowFrame(TAuroraSheet& Sheet, int X, int Height, int Width, int Y) {
  // The frame block is the System image's 32 x 32 area at (32, 0). Its edge pieces alternate
  // between two cells.
  if (Width < 8 || Height < 8) return;
  FSystem.SetTransparent(true);
  const int Right = X + Width - 8, Bottom = Y + Height - 8;
  // Width 40 gives (47 / 8) - 2 = 3 edge pieces at X + 8, X + 16 and X + 24, with corners at X and
  // X + 32.
  for (int K = 1; K <= (Width + 7) / 8 - 2; ++K) {
    const int Left = K % 2 ? 48 : 40;
    CopyPiece(Sheet, X + 8 * K, Y, Left, 0);
    CopyPiece(Sheet, X + 8 * K, Bottom, Left, 24);
  }
  for (int K = 1; K <= (Height + 7) / 8 - 2; ++K) {
    const int Top = K % 2 ? 16 : 8;
    CopyPiece(Sheet, X, Y + 8 * K, 32, Top);
    CopyPiece(Sheet, Right, Y + 8 * K, 56, Top);
  }
  // Corners go last, so they cover edge pieces that overlap them when the size is not a multiple
  // of 8. Width 36 puts the right corner at X + 28, over the third edge piece.
  CopyPiece(Sheet, X, Y, 32, 0);
  CopyPiece(Sheet, Right, Y, 56, 0);
  CopyPiece(Sheet, X, Bottom, 32, 24);
  CopyPiece(Sheet, Right, Bottom, 56, 24);
}

void TLcfSystemGraphic::DrawCursorRect(TAuroraSheet& Sheet, const platform::Rect& R, int Phase) {
  const int Width = R.Width(), Height = R.Height();
  if (Width < 8 || Height < 8) return;
  FSystem.SetTransparent(true);
  // Phase 0 uses the 32 x 32 block at column 64 and phase 1 the one at 96.
  const int Block = 64 + 32 * Phase;
  const int Right = R.Left + Width - 8, Bottom = R.Top + Height - 8;
  const int Columns = (Width + 7) / 8 - 2, Rows = (Height + 7) / 8 - 2;
  // The interior is filled first with alternating cells. Edges and then corners are drawn over it,
  // each layer covering the one before.
  for (int Row = 1; Row <= Rows; ++Row)
    for (int Col = 1; Col <= Columns; ++Col)
      CopyPiece(Sheet, R.Left + 8 * Col, R.Top + 8 * Row, Block + (Col % 2 ? 16 : 8), Row % 2 ? 16 : 8);
  for (int Col = 1; Col <= Columns; ++Col) {
    const int Left = Block + (Col % 2 ? 16 : 8);
    CopyPiece(Sheet, R.Left + 8 * Col, R.Top, Left, 0);
    CopyPiece(Sheet, R.Left + 8 * Col, Bottom, Left, 24);
  }
  for (int Row = 1; Row <= Rows; ++Row) {
    const int Top = Row % 2 ? 16 : 8;
    CopyPiece(Sheet, R.Left, R.Top + 8 * Row, Block, Top);
    CopyPiece(Sheet, Right, R.Top + 8 * Row, Block + 24, Top);
  }
  CopyPiece(Sheet, R.Left, R.Top, Block, 0);
  CopyPiece(Sheet, Right, R.Top, Block + 24, 0);
  CopyPiece(Sheet, R.Left, Bottom, Block, 24);
  CopyPiece(Sheet, Right, Bottom, Block + 24, 24);
}

// ---- text

void TLcfSystemGraphic::PutGlyph(const char* Text, int Length, bool ExtraGlyph) {
  FTextBoard.Clear();
  if (ExtraGlyph) {
    const char C = Text[1];
    int Left = 0, Top = 0;
    // "$P" takes Left (15 - 13) * 12 = 24 and Top 12. Only letters reach this branch, because
    // DrawText checks IsLetter.
    if (C >= 'A' && C <= 'M') Left = (C - 'A') * 12, Top = 0;
    if (C >= 'N' && C <= 'Z') Left = (C - 'N') * 12, Top = 12;
    if (C >= 'a' && C <= 'm') Left = (C - 'a') * 12, Top = 24;
    if (C >= 'n' && C <= 'z') Left = (C - 'n') * 12, Top = 36;
    FTextBoard.DrawSheet(0, 0, Area(Left, Top, GlyphSize, GlyphSize), FExFont);
    return;
  }
  const platform::Glyph& G = FFont.Render(FFace, reinterpret_cast<const uint8_t*>(Text), Length);
  for (int I = 0; I < GlyphSize; ++I) {
    const uint16_t Bits = G.Rows[size_t(I)];
    if (Bits == 0) continue;
    uint16_t* Row = FTextBoard.ScanLine(I);
    for (int J = 0; J < GlyphSize; ++J)
      if (Bits >> J & 1) Row[J] = TextInk;
  }
}

void TLcfSystemGraphic::DrawText(TAuroraSheet& Sheet, int X, int Colour, const std::string& Text, int Y) {
  // The System pixel at (16, 32) is the shadow's palette index; 0 means no shadow is drawn.
  const uint8_t Shadow = FSystem.ScanLine(32)[16];
  // Colour 13 takes pattern left Mod(13, 10) * 16 + 2 = 50 and top 1 * 16 + 52 = 68. Each glyph
  // pixel copies the pattern pixel at the same place in that 12 x 12 area.
  const int PatternLeft = Mod(Colour, 10) * 16 + 2;
  const int PatternTop = Mod(Colour / 10, 2) * 16 + 52;
  const int SheetWidth = Sheet.Width(), SheetHeight = Sheet.Height();
  const size_t Size = Text.size();
  size_t Pos = 0;
  while (Pos < Size) {
    const char* C = Text.data() + Pos;
    // Byte 1 is a 3-pixel space that draws nothing.
    if (*C == 1) {
      X += 3;
      ++Pos;
      continue;
    }
    // Bytes taken from the text, and the width drawn in 6-pixel units.
    int Bytes = platform::IsLeadByte(uint8_t(*C)) && Pos + 1 < Size ? 2 : 1;
    int Units = Bytes;
    bool Extra = false;
    const char* Glyph = C;
    int GlyphLength = Bytes;
    if (*C == '$' && Pos + 1 < Size && IsLetter(C[1])) {
      Extra = true;
      Bytes = Units = 2;
    } else if (*C == '$' && Pos + 1 < Size && C[1] == '$') {
      Bytes = 2;
      Units = GlyphLength = 1;
    }
    const int End = X + 6 * Units;
    // A character is drawn only when it ends more than 6 pixels before the right edge, or exactly
    // 6 pixels before for hanging punctuation. In a 100-pixel sheet, a two-unit character at X 82
    // ends at 94, so it is drawn only if it is such punctuation. Skipped characters still advance
    // X.
    if (End + 6 < SheetWidth || (End + 6 == SheetWidth && IsHangingPunctuation(C, Bytes))) {
      PutGlyph(Glyph, GlyphLength, Extra);
      for (int I = 0; I < GlyphSize; ++I) {
        const uint16_t* Board = FTextBoard.ScanLine(I);
        const uint8_t* Pattern = FSystem.ScanLine(PatternTop + I) + PatternLeft;
        for (int J = 0; J < GlyphSize; ++J) {
          if (Board[J] == 0) continue;
          // The shadow of each pixel lies one down and one right; a glyph pixel written later in
          // this scan covers it, so the glyph always lies over its shadow.
          const int SX = X + J + 1, SY = Y + I + 3;
          if (Shadow != 0 && SX >= 0 && SX < SheetWidth && SY >= 0 && SY < SheetHeight)
            Sheet.ScanLine(SY)[SX] = Shadow;
          // The glyph sits 2 rows below Y. Shadow and glyph pixels are clipped separately, so
          // either one can fall inside the sheet while the other falls outside.
          const int GX = X + J, GY = Y + I + 2;
          if (GX >= 0 && GX < SheetWidth && GY >= 0 && GY < SheetHeight) Sheet.ScanLine(GY)[GX] = Pattern[J];
        }
      }
    }
    // Bytes and units are kept apart because "$$" consumes two bytes but only one 6-pixel unit.
    Pos += size_t(Bytes);
    X += 6 * Units;
  }
}
