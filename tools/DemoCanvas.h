// A palette picture to paint the demo game's images on, and the one palette they all share.
#pragma once
#include <cstdint>
#include <string>

#include "media/AuroraBitmap.h"

namespace demo {

// Palette indices of the demo game's colours. Index 0 is the transparent colour of every sheet.
enum TInk : uint8_t {
  Clear = 0,
  Black,
  White,
  Grey,
  DarkGrey,
  LightGrey,
  Navy,
  Blue,
  SkyBlue,
  Foam,
  DeepBlue,
  Green,
  DarkGreen,
  LightGreen,
  Brown,
  DarkBrown,
  Sand,
  Red,
  DarkRed,
  Yellow,
  Orange,
  Skin,
  Hair,
  Purple,
  Pink,
  Gold,
  Stone,
  Roof,
  Cyan,
  Shadow,
  Dusk,
  Night,
  // Four-step ramps: a window's background gradient, and text colours' top and bottom shades.
  WindowRamp = 40,      // 40..47, dark to light
  TextRamp = 64,        // 64..143: text colour n uses TextRamp + 4n .. + 4n + 3
  ColourfulRamp = 160,  // 160..255: the many hues of generated tiles and faces
};

// The demo palette: every image of the demo game carries the same 256 entries.
void SetDemoPalette(TAuroraBitmap& Bitmap);
// One of 96 generated hues (ColourfulRamp + K mod 96).
uint8_t Hue(int K);

// An 8-bit picture with the demo palette, all index 0, and painting primitives that clip to the
// picture (callers place shapes freely near edges).
class TCanvas {
 public:
  TCanvas(int Width, int Height);
  int Width() const { return FBitmap.Width(); }
  int Height() const { return FBitmap.Height(); }
  const TAuroraBitmap& Bitmap() const { return FBitmap; }

  uint8_t At(int X, int Y) const;
  void Put(int X, int Y, uint8_t Ink);
  void Fill(int X, int Y, int W, int H, uint8_t Ink);
  // A border of Thickness pixels inside the rectangle.
  void Frame(int X, int Y, int W, int H, uint8_t Ink, int Thickness = 1);
  void Disc(int CenterX, int CenterY, int Radius, uint8_t Ink);
  void Ellipse(int CenterX, int CenterY, int RadiusX, int RadiusY, uint8_t Ink);
  void Line(int X0, int Y0, int X1, int Y1, uint8_t Ink);
  // A triangle pointing down (Down) or up, with its flat side W wide and its tip H away.
  void Triangle(int X, int Y, int W, int H, bool Down, uint8_t Ink);
  // Vertical gradient over the rectangle through Count consecutive palette indices from First.
  void Gradient(int X, int Y, int W, int H, uint8_t First, int Count);
  // Capital letters, digits and a space in a 5 x 7 pixel font, Scale pixels per font pixel.
  void Text(int X, int Y, const std::string& Text, uint8_t Ink, int Scale = 1);
  // The W x H block at (FromX, FromY) copied to (X, Y), index 0 included.
  void Copy(int FromX, int FromY, int W, int H, int X, int Y);

 private:
  TAuroraBitmap FBitmap;
};

}  // namespace demo
