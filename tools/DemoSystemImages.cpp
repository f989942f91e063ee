// The interface pictures: "System" and "System2".
#include "tools/DemoImages.h"

namespace demo {

namespace {

// Seven-segment digit D (0..9) in an 8 x 16 cell at (X, Y), strokes two pixels wide, with a
// dark outline so it reads on any background.
void PaintDigit(TCanvas& C, int X, int Y, int D, uint8_t Ink) {
  // Segments a to g of each digit, bit 0 = a.
  static constexpr uint8_t Segments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  struct TBar {
    int X, Y, W, H;
  };
  static constexpr TBar Bars[7] = {{1, 1, 6, 2}, {5, 1, 2, 7}, {5, 7, 2, 7}, {1, 12, 6, 2},
                                   {1, 7, 2, 7}, {1, 1, 2, 7}, {1, 6, 6, 2}};
  for (int S = 0; S < 7; ++S)
    if (Segments[D] & (1 << S))
      C.Fill(X + Bars[S].X - 1, Y + Bars[S].Y - 1, Bars[S].W + 2, Bars[S].H + 2, Shadow);
  for (int S = 0; S < 7; ++S)
    if (Segments[D] & (1 << S)) C.Fill(X + Bars[S].X, Y + Bars[S].Y, Bars[S].W, Bars[S].H, Ink);
}

// A 32 x 32 rounded border at (X, Y), its inside left transparent.
void PaintRoundBorder(TCanvas& C, int X, int Y, uint8_t Outer, uint8_t Inner) {
  C.Frame(X, Y, 32, 32, Outer, 2);
  C.Frame(X + 2, Y + 2, 28, 28, Inner, 1);
  for (int Corner = 0; Corner < 4; ++Corner) {
    const int Cx = X + (Corner & 1 ? 31 : 0), Cy = Y + (Corner & 2 ? 31 : 0);
    C.Put(Cx, Cy, Clear);
  }
}

void PaintWindowParts(TCanvas& C) {
  // Background (0, 0, 32, 32): a dark-to-light blue wash with a faint weave.
  C.Gradient(0, 0, 32, 32, WindowRamp, 8);
  for (int Y = 0; Y < 32; ++Y)
    for (int X = 0; X < 32; ++X)
      if ((X + Y) % 8 == 0) C.Put(X, Y, uint8_t(C.At(X, Y) + (C.At(X, Y) < WindowRamp + 7 ? 1 : 0)));
  // Frame (32, 0, 32, 32) cut into 8 x 8 pieces: a light rim, its middle transparent but for the
  // two scroll arrows at (40, 8) and (40, 16).
  PaintRoundBorder(C, 32, 0, LightGrey, White);
  C.Triangle(44, 10, 8, 5, false, White);
  C.Triangle(44, 17, 8, 5, true, White);
  // Cursor phases at (64, 0) and (96, 0): a bright rim and a dimmer one, so the cursor blinks.
  PaintRoundBorder(C, 64, 0, White, Yellow);
  PaintRoundBorder(C, 96, 0, LightGrey, Gold);
  // Small icons (128 + 8c, 8r): four rows of four 6 x 6 marks.
  for (int R = 0; R < 4; ++R)
    for (int Col = 0; Col < 4; ++Col) {
      const int X = 128 + 8 * Col, Y = 8 * R;
      const uint8_t Ink = Hue(R * 24 + Col * 5);
      if ((R + Col) % 2 == 0)
        C.Disc(X + 4, Y + 4, 3, Ink);
      else
        C.Fill(X + 1, Y + 1, 6, 6, Ink);
      C.Put(X + 3, Y + 3, White);
    }
}

void PaintColours(TCanvas& C) {
  // (0, 32): the screen's background colour; (16, 32): the text shadow's palette index.
  C.Fill(0, 32, 16, 16, Black);
  C.Fill(16, 32, 16, 16, Shadow);
  for (int D = 0; D < 10; ++D) PaintDigit(C, 32 + 8 * D, 32, D, White);
  // Timer colon (112, 32).
  C.Fill(114, 35, 3, 3, Shadow);
  C.Fill(114, 42, 3, 3, Shadow);
  C.Fill(115, 36, 2, 2, White);
  C.Fill(115, 43, 2, 2, White);
  // Message indicator: two cells of a bobbing down arrow.
  for (int Cell = 0; Cell < 2; ++Cell) {
    C.Triangle(128 + 16 * Cell + 3, 32 + 4 + Cell * 2, 10, 6, true, Shadow);
    C.Triangle(128 + 16 * Cell + 4, 32 + 4 + Cell * 2, 8, 5, true, Gold);
  }
  // Text colours: 12 x 12 patterns at ((n mod 10) x 16 + 2, (n div 10) x 16 + 52), shading
  // from the colour's top tone to its bottom tone.
  for (int N = 0; N < 20; ++N) {
    const int X = (N % 10) * 16 + 2, Y = (N / 10) * 16 + 52;
    C.Gradient(X, Y, 12, 12, uint8_t(TextRamp + 4 * N), 4);
  }
}

void PaintGaugeRow(TCanvas& C, int Y, uint8_t Part, uint8_t Full) {
  // Left cap (0, Y) ends at its cell's right edge, the right cap (32, Y) starts at its cell's
  // left edge, and the body (16, Y) between them is stretched: a dark trough between two rims.
  C.Fill(13, Y + 3, 3, 1, LightGrey);
  C.Fill(13, Y + 12, 3, 1, LightGrey);
  C.Fill(12, Y + 4, 1, 8, LightGrey);
  C.Fill(13, Y + 4, 3, 8, Shadow);
  C.Fill(16, Y + 3, 16, 1, LightGrey);
  C.Fill(16, Y + 12, 16, 1, LightGrey);
  C.Fill(16, Y + 4, 16, 8, Shadow);
  C.Fill(32, Y + 3, 3, 1, LightGrey);
  C.Fill(32, Y + 12, 3, 1, LightGrey);
  C.Fill(35, Y + 4, 1, 8, LightGrey);
  C.Fill(32, Y + 4, 3, 8, Shadow);
  // Fills (48, Y) and (64, Y): the bar inside the trough.
  C.Fill(48, Y + 5, 16, 6, Part);
  C.Fill(48, Y + 5, 16, 1, White);
  C.Fill(64, Y + 5, 16, 6, Full);
  C.Fill(64, Y + 5, 16, 1, White);
}

void PaintBattleCursor(TCanvas& C, int X, int Y, int Frame, uint8_t Ink) {
  const int Drop = Frame;  // frames 0, 1, 2 sink the arrow one pixel further each
  C.Triangle(X + 2, Y + 4 + Drop, 12, 8, true, Shadow);
  C.Triangle(X + 3, Y + 4 + Drop, 10, 7, true, Ink);
  C.Fill(X + 6, Y + 1 + Drop, 4, 4, Ink);
  C.Put(X + 7, Y + 2 + Drop, White);
}

}  // namespace

TCanvas PaintSystem() {
  TCanvas C(160, 80);
  PaintWindowParts(C);
  PaintColours(C);
  return C;
}

TCanvas PaintSystem2() {
  TCanvas C(80, 96);
  for (int E = 0; E < 3; ++E) {
    PaintBattleCursor(C, 16 * E, 0, E, Yellow);
    PaintBattleCursor(C, 16 * E, 16, E, Cyan);
  }
  PaintGaugeRow(C, 32, Green, LightGreen);
  PaintGaugeRow(C, 48, Blue, SkyBlue);
  PaintGaugeRow(C, 64, Orange, Yellow);
  for (int D = 0; D < 10; ++D) PaintDigit(C, 8 * D, 80, D, Gold);
  return C;
}

}  // namespace demo
