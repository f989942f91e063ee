// Images the game-state tests write into their game folders.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "media/AuroraBitmap.h"
#include "media/AuroraPng.h"
#include "tests/testkit/TestKit.h"

namespace testkit {

// An 8-bit PNG "Game/Folder/Name.png" under Dir whose palette entry i is (i, 255 - i, 7).
inline void WriteGameImage(TempDir& Dir, const std::string& Folder, const std::string& Name, int Width,
                           int Height, const std::function<uint8_t(int, int)>& Pixel) {
  TAuroraBitmap B;
  B.Reset(8, Width, Height);
  for (int I = 0; I < 256; ++I) B.Palette()[size_t(I)] = {uint8_t(I), uint8_t(255 - I), 7, 0};
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) B.ScanLine(Y)[X] = Pixel(X, Y);
  Dir.Write("Game/" + Folder + "/" + Name + ".png", WritePng(B));
}

}  // namespace testkit
