// A game folder of its own for the screen and picture tests, with images written on demand.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/CatalogStream.h"
#include "data/LD_Folder.h"
#include "data/Random.h"
#include "game/LGD_Screen.h"
#include "media/AuroraBitmap.h"
#include "media/AuroraBoard.h"
#include "media/AuroraPng.h"
#include "platform/headless/Headless.h"
#include "tests/game/TestImages.h"
#include "tests/testkit/TestKit.h"

class GameFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::InstallHeadless();
    SetGameFolder((Dir.Path() / "Game").string() + "/");
    Randomize(7);
  }
  void TearDown() override { SetGameFolder(""); }

  // An 8-bit PNG whose palette entry i is (i, 255 - i, 7).
  void WriteImage(const std::string& Folder, const std::string& Name, int Width, int Height,
                  const std::function<uint8_t(int, int)>& Pixel) {
    testkit::WriteGameImage(Dir, Folder, Name, Width, Height, Pixel);
  }

  static TAuroraBoard& BlackScreen(TAuroraBoard& Board) {
    Board.SetSize(320, 240);
    Board.Clear();
    return Board;
  }
  static bool Lit(const TAuroraBoard& Board, int X, int Y) { return Board.ScanLine(Y)[X] != 0; }
  static int LitCount(const TAuroraBoard& Board) {
    int N = 0;
    for (int Y = 0; Y < Board.Height(); ++Y)
      for (int X = 0; X < Board.Width(); ++X) N += Lit(Board, X, Y);
    return N;
  }

  // Saves Record and loads the bytes into Into, as a save file's chunk would.
  template <class R>
  static void RoundTrip(R& Record, R& Into) {
    TByteWriter W;
    Record.SaveToStream(W);
    const std::vector<uint8_t> Bytes = W.Take();
    TByteReader Reader(Bytes);
    Into.LoadFromStream(Reader);
  }

  testkit::TempDir Dir;
};

// The screen state over the game folder, stepped frame by frame.
class ScreenTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    Screen = MakeRecord<TLcfgScreen>();
  }
  void Run(int Frames) {
    for (int I = 0; I < Frames; ++I) Screen->Update();
  }
  std::unique_ptr<TLcfgScreen> Screen;
};
