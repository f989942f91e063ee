// Shared set-up of the tests of the graphics built from game images: a game folder of its own
// (with a private settings store, so that no runtime package is found) and pictures written
// into it as 8-bit PNG files.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "data/LD_Folder.h"
#include "media/AuroraBitmap.h"
#include "media/AuroraPng.h"
#include "platform/Registry.h"
#include "tests/testkit/TestKit.h"

namespace graphictest {

// Palette entry i gives the 5-6-5 colour with red i mod 32 and green i / 32, so every index
// has its own colour and a board pixel tells which index was drawn.
inline void IndexPalette(TAuroraBitmap& B) {
  for (int I = 0; I < 256; ++I)
    B.Palette()[size_t(I)] = {uint8_t((I & 31) << 3), uint8_t((I >> 5) << 2), 0, 0};
}

// The index a board colour of IndexPalette came from (neutral colour controls), or -1.
inline int IndexOfColour(uint16_t C) {
  if ((C & 31) != 0 || (C >> 5 & 63) > 7) return -1;
  return (C >> 11) | (C >> 5 & 7) << 5;
}

class GameFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Registry::SetStoreFolder((Dir.Path() / "store").string());
    SetGameFolder((Dir.Path() / "Game").string() + "/");
  }
  void TearDown() override {
    SetGameFolder("");
    platform::Registry::SetStoreFolder("");
  }
  // Writes Game/Folder/Name.png, Width x Height, pixel (x, y) = Pixel(x, y), IndexPalette.
  void WriteImage(const std::string& Folder, const std::string& Name, int Width, int Height,
                  const std::function<uint8_t(int, int)>& Pixel) {
    TAuroraBitmap B;
    B.Reset(8, Width, Height);
    IndexPalette(B);
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X) B.ScanLine(Y)[X] = Pixel(X, Y);
    Dir.Write("Game/" + Folder + "/" + Name + ".png", WritePng(B));
  }
  testkit::TempDir Dir;
};

}  // namespace graphictest
