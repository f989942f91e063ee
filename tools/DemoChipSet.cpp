// The tile set sheet. Positions are in pixels; the runtime addresses the sheet in 8-pixel cells.
#include "tools/DemoImages.h"

namespace demo {

namespace {

// Water surface of one 16 x 16 tile in animation frame F: crests that drift right each frame.
void PaintWaterTile(TCanvas& C, int X, int Y, int F, uint8_t Base, uint8_t Crest) {
  C.Fill(X, Y, 16, 16, Base);
  for (int Row : {3, 11})
    for (int Col = 0; Col < 16; ++Col)
      if ((Col + 5 * F + (Row > 8 ? 4 : 0)) % 8 < 3) C.Put(X + Col, Y + Row, Crest);
}

// The shore of a water tile: a band of Land Width pixels on the chosen sides.
void PaintShore(TCanvas& C, int X, int Y, bool Top, bool Bottom, bool Left, bool Right, uint8_t Land) {
  if (Top) C.Fill(X, Y, 16, 3, Land);
  if (Bottom) C.Fill(X, Y + 13, 16, 3, Land);
  if (Left) C.Fill(X, Y, 3, 16, Land);
  if (Right) C.Fill(X + 13, Y, 3, 16, Land);
}

// One animation frame of a water kind's borders, five 16 x 16 tiles down from (X, 0): all four
// shores, left and right, top and bottom, the four inner corners, open water.
void PaintWaterBorders(TCanvas& C, int X, int F, uint8_t Land) {
  for (int T = 0; T < 4; ++T) PaintWaterTile(C, X, 16 * T, F, Blue, SkyBlue);
  PaintShore(C, X, 0, true, true, true, true, Land);
  PaintShore(C, X, 16, false, false, true, true, Land);
  PaintShore(C, X, 32, true, true, false, false, Land);
  for (int Corner = 0; Corner < 4; ++Corner)
    C.Fill(X + (Corner & 1) * 13, 48 + (Corner & 2) * 13 / 2, 3, 3, Land);
}

void PaintWater(TCanvas& C) {
  for (int F = 0; F < 3; ++F) {
    const int X = 16 * F;
    // Kind 0 borders (x 0..47, y 0..63) and kind 1 borders (x 48..95, y 0..63).
    PaintWaterBorders(C, X, F, Sand);
    PaintWaterBorders(C, 48 + X, F, Green);
    // Open water (y 64), its shore edges (y 80), deep water's edges (y 96) and deep water (y 112).
    PaintWaterTile(C, X, 64, F, Blue, SkyBlue);
    PaintWaterTile(C, X, 80, F, Blue, Foam);
    C.Frame(X + 1, 81, 14, 14, Foam);
    PaintWaterTile(C, X, 96, F, DeepBlue, Blue);
    C.Frame(X + 1, 97, 14, 14, SkyBlue);
    PaintWaterTile(C, X, 112, F, DeepBlue, Navy);
  }
}

// Three animated tiles of four frames each, down the columns at x 48, 64 and 80 from y 64:
// a whirlpool, glowing lava, flowers in the wind.
void PaintAnimatedTiles(TCanvas& C) {
  for (int F = 0; F < 4; ++F) {
    const int Y = 64 + 16 * F;
    PaintWaterTile(C, 48, Y, F, DeepBlue, Blue);
    C.Disc(56, Y + 8, 2 + F, Foam);
    C.Disc(56, Y + 8, 1 + F / 2, DeepBlue);

    C.Fill(64, Y, 16, 16, F % 2 ? Red : DarkRed);
    for (int K = 0; K < 4; ++K) C.Disc(65 + (K * 5 + F * 3) % 14, Y + 1 + (K * 7 + F * 2) % 14, 1, Orange);

    C.Fill(80, Y, 16, 16, Green);
    for (int K = 0; K < 3; ++K) {
      const int Sway = (F == 3 ? 1 : F) - 1;
      C.Fill(80 + 3 + 5 * K + Sway, Y + 5, 2, 2, K == 1 ? Yellow : Pink);
      C.Fill(80 + 4 + 5 * K, Y + 7, 1, 5, DarkGreen);
    }
  }
}

struct TBlockStyle {
  uint8_t Base, Edge;
};
// Base and rim colours by TAutotileBlock.
constexpr TBlockStyle BlockStyles[12] = {
    {Green, DarkGreen},  {Sand, Brown},      {Brown, DarkBrown},    {Stone, DarkGrey},
    {LightGreen, Green}, {White, LightGrey}, {Red, DarkRed},        {Purple, Navy},
    {Orange, Brown},     {Roof, DarkRed},    {LightGrey, DarkGrey}, {Cyan, Blue},
};

// Autotile block origins in pixels.
constexpr int BlockOrigin[12][2] = {{0, 128}, {48, 128}, {0, 192},  {48, 192},  {96, 0},   {144, 0},
                                    {96, 64}, {144, 64}, {96, 128}, {144, 128}, {96, 192}, {144, 192}};

// A 48 x 64 autotile block: its palette thumbnail (0, 0), a cell that continues no other block
// (16, 0), the four inner corners (32, 0) and the 3 x 3 tiles of an area with its outer edges
// (0, 16).
void PaintBlock(TCanvas& C, int X, int Y, const TBlockStyle& S, int Index) {
  C.Fill(X, Y, 48, 64, S.Base);
  for (int Row = 0; Row < 64; ++Row)
    for (int Col = 0; Col < 48; ++Col)
      if ((Col * 7 + Row * 13 + Index) % 11 == 0) C.Put(X + Col, Y + Row, S.Edge);
  C.Frame(X, Y, 16, 16, S.Edge, 2);
  for (int K = 0; K < 16; ++K) C.Put(X + 16 + K, Y + K, S.Edge), C.Put(X + 31 - K, Y + K, S.Edge);
  for (int Corner = 0; Corner < 4; ++Corner)
    C.Fill(X + 32 + (Corner & 1) * 14, Y + (Corner & 2) * 7, 2, 2, S.Edge);
  C.Frame(X, Y + 16, 48, 48, S.Edge, 2);
}

// Lower tiles the demo maps name, then generated ones.
void PaintLowerTile(TCanvas& C, int X, int Y, int K) {
  switch (K) {
    case LowerGrass:
      C.Fill(X, Y, 16, 16, Green);
      for (int I = 0; I < 6; ++I) C.Fill(X + (I * 5 + 2) % 14, Y + (I * 7 + 3) % 14, 1, 2, LightGreen);
      return;
    case LowerFlowers:
      C.Fill(X, Y, 16, 16, Green);
      for (int I = 0; I < 5; ++I)
        C.Fill(X + (I * 6 + 1) % 14, Y + (I * 5 + 2) % 14, 2, 2, I % 2 ? Pink : Yellow);
      return;
    case LowerDirt:
      C.Fill(X, Y, 16, 16, Brown);
      for (int I = 0; I < 6; ++I) C.Put(X + (I * 5 + 1) % 16, Y + (I * 9 + 4) % 16, DarkBrown);
      return;
    case LowerSand:
      C.Fill(X, Y, 16, 16, Sand);
      for (int I = 0; I < 6; ++I) C.Put(X + (I * 3 + 5) % 16, Y + (I * 11 + 2) % 16, Orange);
      return;
    case LowerStoneFloor:
      C.Fill(X, Y, 16, 16, Stone);
      C.Frame(X, Y, 16, 16, DarkGrey);
      C.Fill(X + 8, Y, 1, 16, DarkGrey);
      C.Fill(X, Y + 8, 16, 1, DarkGrey);
      return;
    case LowerWoodFloor:
      C.Fill(X, Y, 16, 16, Orange);
      for (int Row : {0, 5, 10, 15}) C.Fill(X, Y + Row, 16, 1, Brown);
      return;
    case LowerBrickWall:
      C.Fill(X, Y, 16, 16, Roof);
      for (int Row = 0; Row < 16; Row += 4) {
        C.Fill(X, Y + Row, 16, 1, LightGrey);
        C.Fill(X + ((Row / 4) % 2 ? 4 : 12), Y + Row, 1, 4, LightGrey);
      }
      return;
    case LowerStoneWall:
      C.Fill(X, Y, 16, 16, Grey);
      C.Frame(X, Y, 16, 8, DarkGrey);
      C.Frame(X, Y + 8, 16, 8, DarkGrey);
      return;
    case LowerDoorWall:
      C.Fill(X, Y, 16, 16, Grey);
      C.Fill(X + 3, Y + 2, 10, 14, DarkBrown);
      C.Fill(X + 4, Y + 3, 8, 13, Brown);
      C.Put(X + 10, Y + 9, Gold);
      return;
    case LowerCarpet:
      C.Fill(X, Y, 16, 16, Red);
      C.Frame(X + 1, Y + 1, 14, 14, Gold);
      return;
    case LowerStairs:
      C.Fill(X, Y, 16, 16, Stone);
      for (int Row = 3; Row < 16; Row += 4) C.Fill(X, Y + Row, 16, 1, DarkGrey);
      return;
    case LowerDarkness:  // darkness outside a room
      C.Fill(X, Y, 16, 16, Black);
      return;
    default:  // generated: a hue each and one of four patterns
      C.Fill(X, Y, 16, 16, Hue(K * 7));
      switch (K % 4) {
        case 0:
          C.Frame(X, Y, 16, 16, Hue(K * 7 + 48));
          break;
        case 1:
          for (int Row = 0; Row < 16; Row += 4) C.Fill(X, Y + Row, 16, 2, Hue(K * 7 + 48));
          break;
        case 2:
          for (int I = 0; I < 16; I += 4)
            for (int J = 0; J < 16; J += 4) C.Fill(X + I + (J / 4) % 2 * 2, Y + J, 2, 2, Hue(K * 7 + 48));
          break;
        default:
          C.Disc(X + 8, Y + 8, 4, Hue(K * 7 + 48));
          break;
      }
  }
}

// Upper tiles (drawn over the lower layer, transparent around): 0 is empty.
void PaintUpperTile(TCanvas& C, int X, int Y, int U) {
  switch (U) {
    case UpperEmpty:
      return;
    case UpperTreeTop:
      C.Disc(X + 8, Y + 7, 7, DarkGreen);
      C.Disc(X + 7, Y + 6, 5, Green);
      C.Fill(X + 7, Y + 13, 2, 3, DarkBrown);
      return;
    case UpperBush:
      C.Ellipse(X + 8, Y + 10, 7, 5, DarkGreen);
      C.Ellipse(X + 7, Y + 9, 4, 3, LightGreen);
      return;
    case UpperCounter:
      C.Fill(X, Y + 4, 16, 10, Brown);
      C.Fill(X, Y + 4, 16, 3, Orange);
      return;
    case UpperBed:
      C.Fill(X + 2, Y + 1, 12, 15, White);
      C.Fill(X + 2, Y + 6, 12, 10, Blue);
      C.Frame(X + 2, Y + 1, 12, 15, DarkBrown);
      return;
    case UpperBarrel:
      C.Ellipse(X + 8, Y + 8, 6, 7, Brown);
      C.Fill(X + 2, Y + 4, 12, 1, DarkGrey);
      C.Fill(X + 2, Y + 11, 12, 1, DarkGrey);
      return;
    case UpperPot:
      C.Disc(X + 8, Y + 10, 5, Roof);
      C.Fill(X + 6, Y + 3, 4, 3, Roof);
      return;
    case UpperSign:
      C.Fill(X + 2, Y + 2, 12, 7, Sand);
      C.Frame(X + 2, Y + 2, 12, 7, DarkBrown);
      C.Fill(X + 7, Y + 9, 2, 7, DarkBrown);
      return;
    default:  // generated: a round stone of a hue each
      C.Disc(X + 8, Y + 8, 3 + U % 4, Hue(U * 11));
      C.Put(X + 7, Y + 6, White);
  }
}

}  // namespace

TCanvas PaintChipSet() {
  TCanvas C(480, 256);
  PaintWater(C);
  PaintAnimatedTiles(C);
  for (int B = 0; B < 12; ++B) PaintBlock(C, BlockOrigin[B][0], BlockOrigin[B][1], BlockStyles[B], B);
  for (int K = 0; K < 144; ++K)
    PaintLowerTile(C, 8 * ((K / 96) * 12 + (K % 6) * 2 + 24), 8 * (((K % 96) / 6) * 2), K);
  for (int U = 0; U < 144; ++U)
    PaintUpperTile(C, 8 * (((U + 48) / 96) * 12 + (U % 6) * 2 + 36), 8 * ((((U + 48) % 96) / 6) * 2), U);
  return C;
}

}  // namespace demo
