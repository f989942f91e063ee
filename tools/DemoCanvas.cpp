/*
 * Builds the palette that every demo image shares and the clipped painting primitives of TCanvas.
 * SetDemoPalette writes 32 named colours from index 0, an eight-step window ramp at 40, four
 * shades per text colour from 64, and 96 generated hues from 160; every other entry stays zero.
 * The TCanvas constructor resets an 8-bit bitmap and gives it that palette. Each shape ends in Put
 * or Fill, which drop pixels outside the picture, so callers may place shapes partly off the edge.
 */
#include "tools/DemoCanvas.h"

#include <algorithm>
#include <cstdlib>

namespace demo {

namespace {

struct TRgb {
  uint8_t R, G, B;
};

constexpr TRgb NamedColours[] = {
    {255, 0, 255},    // Clear: a key colour nobody should ever see
    {0, 0, 0},        // Black
    {248, 248, 248},  // White
    {144, 144, 152},  // Grey
    {64, 64, 72},     // DarkGrey
    {200, 200, 208},  // LightGrey
    {16, 24, 72},     // Navy
    {40, 88, 200},    // Blue
    {96, 160, 240},   // SkyBlue
    {200, 232, 248},  // Foam
    {16, 48, 136},    // DeepBlue
    {56, 160, 64},    // Green
    {24, 96, 40},     // DarkGreen
    {128, 208, 104},  // LightGreen
    {144, 96, 48},    // Brown
    {88, 56, 24},     // DarkBrown
    {224, 200, 136},  // Sand
    {216, 48, 48},    // Red
    {128, 16, 24},    // DarkRed
    {248, 224, 64},   // Yellow
    {240, 144, 40},   // Orange
    {248, 200, 160},  // Skin
    {104, 64, 32},    // Hair
    {136, 72, 184},   // Purple
    {240, 144, 184},  // Pink
    {216, 176, 48},   // Gold
    {120, 120, 128},  // Stone
    {176, 64, 48},    // Roof
    {72, 208, 216},   // Cyan
    {24, 24, 32},     // Shadow
    {232, 120, 96},   // Dusk
    {24, 16, 56},     // Night
};

// Top and bottom shade of each text colour: 0 normal, 1 system, 2 crisis, 3 disabled, the rest
// for messages.
constexpr TRgb TextColours[20][2] = {
    {{255, 255, 255}, {200, 200, 216}}, {{168, 208, 255}, {96, 144, 232}},
    {{255, 200, 96}, {232, 120, 32}},   {{160, 160, 160}, {112, 112, 112}},
    {{255, 248, 128}, {224, 200, 40}},  {{255, 128, 128}, {208, 40, 40}},
    {{216, 160, 255}, {152, 80, 216}},  {{255, 176, 224}, {224, 96, 160}},
    {{160, 248, 160}, {64, 184, 64}},   {{160, 248, 248}, {48, 184, 200}},
    {{96, 120, 232}, {40, 56, 168}},    {{248, 216, 120}, {184, 144, 40}},
    {{208, 255, 96}, {136, 200, 24}},   {{96, 216, 184}, {32, 144, 120}},
    {{208, 160, 112}, {144, 96, 56}},   {{232, 232, 240}, {176, 176, 192}},
    {{176, 224, 255}, {120, 184, 240}}, {{255, 160, 160}, {224, 104, 120}},
    {{200, 200, 120}, {144, 144, 56}},  {{184, 136, 255}, {112, 64, 208}},
};

// Linear blend from A at Step 0 to B at Step Steps - 1, truncated; Steps must be at least 2.
// Example: Mix(16, 72, 3, 8) = 16 + 56 * 3 / 7 = 40. B - A is computed as int, so a falling ramp
// works too.
uint8_t Mix(uint8_t A, uint8_t B, int Step, int Steps) { return uint8_t(A + (B - A) * Step / (Steps - 1)); }

// Glyphs of the 5 x 7 font: seven rows of five pixels, the top bit of each row the leftmost.
struct TGlyph {
  char C;
  uint8_t Rows[7];
};
constexpr TGlyph Font[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
    {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {30, 17, 17, 17, 17, 17, 30}},
    {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
    {'I', {14, 4, 4, 4, 4, 4, 14}},      {'J', {7, 2, 2, 2, 2, 18, 12}},
    {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}},
    {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}},
    {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
    {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},
    {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},
    {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},
    {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
};

}  // namespace

void SetDemoPalette(TAuroraBitmap& Bitmap) {
  auto& P = Bitmap.Palette();
  // Cleared first so the gaps between the ramps read as zero.
  P.fill(TPaletteEntry{});
  for (size_t I = 0; I < std::size(NamedColours); ++I)
    P[I] = {NamedColours[I].R, NamedColours[I].G, NamedColours[I].B, 0};
  for (int I = 0; I < 8; ++I)
    P[size_t(WindowRamp) + size_t(I)] = {Mix(16, 72, I, 8), Mix(24, 96, I, 8), Mix(88, 192, I, 8), 0};
  for (int N = 0; N < 20; ++N) {
    const TRgb& Top = TextColours[N][0];
    const TRgb& Bottom = TextColours[N][1];
    // S = 0 gives the top shade and S = 3 the bottom one. Text colour 19 lands on 64 + 76 .. 79 =
    // 140 .. 143, the last entries of the text ramp.
    for (int S = 0; S < 4; ++S)
      P[size_t(TextRamp) + size_t(4 * N + S)] = {Mix(Top.R, Bottom.R, S, 4), Mix(Top.G, Bottom.G, S, 4),
                                                 Mix(Top.B, Bottom.B, S, 4), 0};
  }
  // 96 hues: 24 around the colour wheel at four brightnesses.
  for (int K = 0; K < 96; ++K) {
    // Step is the place on the wheel (0..23) and Level the brightness (0..3). Each of the six
    // segments spans four steps with Offset 0, 64, 128 or 192, so a channel climbs only to 192
    // before the next segment sets it to 255.
    const int Step = K % 24, Level = K / 24;
    const int Segment = Step / 4, Offset = (Step % 4) * 64;
    int R = 0, G = 0, B = 0;
    switch (Segment) {
      case 0:
        R = 255, G = Offset;
        break;
      case 1:
        R = 255 - Offset, G = 255;
        break;
      case 2:
        G = 255, B = Offset;
        break;
      case 3:
        G = 255 - Offset, B = 255;
        break;
      case 4:
        B = 255, R = Offset;
        break;
      default:
        B = 255 - Offset, R = 255;
        break;
    }
    // Scale is 100, 80, 60 or 40 percent. Example K = 30: Step 6, Level 1, Segment 1, Offset 128,
    // so R = 127 and G = 255, which scale to 101 and 204.
    const int Scale = 100 - Level * 20;
    P[size_t(ColourfulRamp) + size_t(K)] = {uint8_t(R * Scale / 100), uint8_t(G * Scale / 100),
                                            uint8_t(B * Scale / 100), 0};
  }
}

// The double modulo also wraps negative K: Hue(-1) gives 160 + 95 = 255.
uint8_t Hue(int K) { return uint8_t(ColourfulRamp + ((K % 96) + 96) % 96); }

TCanvas::TCanvas(int Width, int Height) {
  FBitmap.Reset(8, Width, Height);
  SetDemoPalette(FBitmap);
}

uint8_t TCanvas::At(int X, int Y) const {
  // A read outside gives index 0, so Copy from beyond the edge writes transparent pixels.
  if (X < 0 || Y < 0 || X >= Width() || Y >= Height()) return 0;
  return FBitmap.ScanLine(Y)[X];
}

void TCanvas::Put(int X, int Y, uint8_t Ink) {
  if (X < 0 || Y < 0 || X >= Width() || Y >= Height()) return;
  FBitmap.ScanLine(Y)[X] = Ink;
}

void TCanvas::Fill(int X, int Y, int W, int H, uint8_t Ink) {
  // The rectangle is clipped once; a zero or negative W or H leaves an empty range and paints
  // nothing.
  const int X0 = std::max(X, 0), X1 = std::min(X + W, Width());
  const int Y0 = std::max(Y, 0), Y1 = std::min(Y + H, Height());
  for (int Row = Y0; Row < Y1; ++Row)
    if (X1 > X0) std::fill(FBitmap.ScanLine(Row) + X0, FBitmap.ScanLine(Row) + X1, Ink);
}

void TCanvas::Frame(int X, int Y, int W, int H, uint8_t Ink, int Thickness) {
  // The four bands lie inside the rectangle and overlap at the corners.
  Fill(X, Y, W, Thickness, Ink);
  Fill(X, Y + H - Thickness, W, Thickness, Ink);
  Fill(X, Y, Thickness, H, Ink);
  Fill(X + W - Thickness, Y, Thickness, H, Ink);
}

void TCanvas::Disc(int CenterX, int CenterY, int Radius, uint8_t Ink) {
  Ellipse(CenterX, CenterY, Radius, Radius, Ink);
}

void TCanvas::Ellipse(int CenterX, int CenterY, int RadiusX, int RadiusY, uint8_t Ink) {
  if (RadiusX <= 0 || RadiusY <= 0) return;
  // Measured to the pixels' centres against radii half a pixel longer, so the extreme rows and
  // columns are runs of pixels rather than single spikes. In units of a quarter pixel squared.
  const int64_t Rx = 2 * RadiusX + 1, Ry = 2 * RadiusY + 1;
  // Example Radius 1: Rx = Ry = 3, and the test becomes 36 (Dx² + Dy²) <= 81. A corner pixel
  // scores 72, so the disc is a full 3 x 3 block.
  for (int Dy = -RadiusY; Dy <= RadiusY; ++Dy)
    for (int Dx = -RadiusX; Dx <= RadiusX; ++Dx)
      if (4 * int64_t(Dx) * Dx * Ry * Ry + 4 * int64_t(Dy) * Dy * Rx * Rx <= Rx * Rx * Ry * Ry)
        Put(CenterX + Dx, CenterY + Dy, Ink);
}

void TCanvas::Line(int X0, int Y0, int X1, int Y1, uint8_t Ink) {
  // Integer Bresenham: Dy is kept negative, and Error decides whether the next step moves in x, in
  // y or in both.
  const int Dx = std::abs(X1 - X0), Dy = -std::abs(Y1 - Y0);
  const int Sx = X0 < X1 ? 1 : -1, Sy = Y0 < Y1 ? 1 : -1;
  int Error = Dx + Dy;
  for (;;) {
    Put(X0, Y0, Ink);
    // The end point is painted before the loop stops, so a line from a point to itself is one
    // pixel.
    if (X0 == X1 && Y0 == Y1) return;
    const int E2 = 2 * Error;
    if (E2 >= Dy) Error += Dy, X0 += Sx;
    if (E2 <= Dx) Error += Dx, Y0 += Sy;
  }
}

void TCanvas::Triangle(int X, int Y, int W, int H, bool Down, uint8_t Ink) {
  for (int Row = 0; Row < H; ++Row) {
    // Depth counts rows from the tip. Example W = 8, H = 4, Down: row 0 has Inset 0 and is 8 wide,
    // while row 3 has Inset 3 and is 2 wide.
    const int Depth = Down ? Row : H - 1 - Row;
    const int Inset = (Depth * W) / (2 * H);
    Fill(X + Inset, Y + Row, W - 2 * Inset, 1, Ink);
  }
}

void TCanvas::Gradient(int X, int Y, int W, int H, uint8_t First, int Count) {
  // Each row takes index First + Row * Count / H. Example H = 16, Count = 8: two rows per index,
  // reaching First + 7 on the last row.
  for (int Row = 0; Row < H; ++Row) Fill(X, Y + Row, W, 1, uint8_t(First + Row * Count / H));
}

void TCanvas::Text(int X, int Y, const std::string& Text, uint8_t Ink, int Scale) {
  for (char C : Text) {
    // A character missing from Font paints nothing but still advances the pen, which is how a
    // space comes out as a gap.
    for (const TGlyph& G : Font) {
      if (G.C != C) continue;
      for (int Row = 0; Row < 7; ++Row)
        for (int Col = 0; Col < 5; ++Col)
          if (G.Rows[Row] & (16 >> Col)) Fill(X + Col * Scale, Y + Row * Scale, Scale, Scale, Ink);
    }
    // Five pixels of glyph and one of spacing per character.
    X += 6 * Scale;
  }
}

void TCanvas::Copy(int FromX, int FromY, int W, int H, int X, int Y) {
  // Each pixel goes through At and Put, so the source is clipped like the destination.
  for (int Row = 0; Row < H; ++Row)
    for (int Col = 0; Col < W; ++Col) Put(X + Col, Y + Row, At(FromX + Col, FromY + Row));
}

}  // namespace demo
