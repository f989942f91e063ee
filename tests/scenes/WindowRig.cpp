/*
 * Builds and dismantles the WindowTest fixture, and gives tests helpers to step input by hand and
 * read pixels back. SetUp installs the headless backend, points the registry store and the game
 * folder into the temp dir and writes the System image. It then creates the display, database,
 * save data and input object, publishing the display through AuroraDraw and the input object
 * through MultiInput. TearDown clears them in reverse order. Input drives the input object through
 * the key state and fake timers; DrawnAlone, ExpectCell and LitRows compare what was drawn.
 */
#include "tests/scenes/WindowRig.h"

#include "data/LD_Folder.h"
#include "data/LD_Player.h"
#include "data/LD_System.h"
#include "media/AuroraBitmap.h"
#include "media/AuroraPng.h"
#include "media/GR_System.h"
#include "platform/Registry.h"
#include "scenes/GameScenes.h"

namespace windowtest {

void WindowTest::SetUp() {
  Backend = &platform::headless::InstallHeadless();
  platform::Registry::SetStoreFolder((Dir.Path() / "store").string());
  SetGameFolder((Dir.Path() / "Game").string() + "/");
  // Index (x mod 16) + 16 (y mod 16) + 1, never 0 except where that wraps; each index its own
  // colour, none black.
  TAuroraBitmap B;
  B.Reset(8, 160, 80);
  for (int I = 0; I < 256; ++I) B.Palette()[size_t(I)] = {uint8_t(I), uint8_t(255 - I), 77, 0};
  for (int Y = 0; Y < 80; ++Y)
    for (int X = 0; X < 160; ++X) B.ScanLine(Y)[X] = uint8_t(X % 16 + 16 * (Y % 16) + 1);
  Dir.Write("Game/System/Sys.png", WritePng(B));

  // The display is initialized and published before the save data is made, since that constructor
  // is handed the display.
  Display = std::make_unique<TAuroraDraw>();
  Display->SetFrameRate(60);
  Display->Initialize();
  AuroraDraw = Display.get();
  Db = std::make_unique<TLcfDataBase>();
  LcfSystem->SystemGraphic = "Sys";
  LcfPlayer->FindOrCreate(1)->Name = "Alex";
  LcfPlayer->FindOrCreate(2)->Name = "Bea";
  Save = std::make_unique<TLcfgSaveData>(Display.get());
  System = LcfgSystem.Get();
  LcfgSystem->SetScene(TSceneId::Title);
  Keyboard = std::make_unique<TMultiInput>(Keys, App, Timers, Joystick);
  MultiInput = Keyboard.get();
  Scenes = std::make_unique<scenetest::TProgramScenesRig>();
}

void WindowTest::TearDown() {
  // Each global pointer is cleared before the object it points to is reset, and the backend is
  // uninstalled last.
  Scenes.reset();
  MultiInput = nullptr;
  Keyboard.reset();
  Save.reset();
  System = nullptr;
  Db.reset();
  AuroraDraw = nullptr;
  Display->Close();
  Display.reset();
  HeroScreenPosition = nullptr;
  SetGameFolder("");
  platform::Registry::SetStoreFolder("");
  platform::Install(nullptr);
}

// The key is down across the first tick and Update, then released before the second tick, so the
// next frame's Update sees it up. With Vk 0 only the two ticks happen.
void WindowTest::Input(int Vk) {
  if (Vk) Keys.Set(Vk, true);
  Timers.Tick();
  Keyboard->Update();
  if (Vk) Keys.Set(Vk, false);
  Timers.Tick();
}

std::vector<uint16_t> WindowTest::DrawnAlone(TLcfWindow& W) {
  TAuroraBoard& Board = *Display->Board();
  Board.Clear();
  W.Draw();
  std::vector<uint16_t> Picture;
  for (int Y = 0; Y < Board.Height(); ++Y)
    Picture.insert(Picture.end(), Board.ScanLine(Y), Board.ScanLine(Y) + 320);
  return Picture;
}

void WindowTest::ExpectCell(TLcfWindow& W, int Index, const std::string& Left, const std::string& Right,
                            int Colour) {
  TAuroraSheet Expected;
  Expected.SetSize(W.Contents().Width(), W.Contents().Height());
  const platform::Rect R = W.ItemRectInContents(Index);
  System->SystemGraphic().DrawText(Expected, R.Left + 4, Colour, Left, R.Top);
  System->SystemGraphic().DrawText(Expected, R.Left + 4 + 120, Colour, Right, R.Top);
  // Only the cell's own column span and 16 rows are compared, so neighbouring cells may differ;
  // e.g. Index 3, 2 columns of width 150 gives Column 150. The ASSERT leaves at the first wrong
  // pixel.
  const int Column = Index % W.Columns * W.ColumnWidth;
  for (int Y = R.Top; Y < R.Top + 16; ++Y)
    for (int X = Column; X < Column + W.ColumnWidth; ++X)
      ASSERT_EQ(W.Contents().ScanLine(Y)[X], Expected.ScanLine(Y)[X])
          << "cell " << Index << " at " << X << "," << Y;
}

std::pair<int, int> WindowTest::LitRows(const std::vector<uint16_t>& Picture, int X) const {
  int First = -1, Count = 0;
  for (int Y = 0; Y < 240; ++Y) {
    // Count takes every non-black row in the column, not just one unbroken run; First stays -1
    // when none is lit.
    if (Picture[size_t(Y * 320 + X)] == 0) continue;
    if (First < 0) First = Y;
    ++Count;
  }
  return {First, Count};
}

std::vector<uint8_t> PixelsOf(const TAuroraSheet& Sheet) {
  std::vector<uint8_t> P;
  for (int Y = 0; Y < Sheet.Height(); ++Y)
    P.insert(P.end(), Sheet.ScanLine(Y), Sheet.ScanLine(Y) + Sheet.Width());
  return P;
}

}  // namespace windowtest
