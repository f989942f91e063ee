// Windows on the headless backend: a game folder with a System image whose every pixel is
// non-zero and unique to its place, a database and system state, a display component whose
// board the windows draw on, and an input object the test steps by hand, one frame at a time.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/LD_DataBase.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"
#include "media/AuroraDraw.h"
#include "media/MultiInput.h"
#include "platform/KeyState.h"
#include "platform/headless/Headless.h"
#include "scenes/GameWindows.h"
#include "tests/media/InputFakes.h"
#include "tests/scenes/ProgramScenes.h"
#include "tests/testkit/TestKit.h"

namespace windowtest {

// A list of ItemCount items named "Item N"; remembers the system sounds it played.
template <class TBase>
struct TRecording : TBase {
  std::vector<int> Sounds;
  void PlaySystemSound(TSystemSound Slot) override { Sounds.push_back(int(Slot)); }
};

struct TListWindow : TRecording<TLcfWindow> {
  void DrawItem(int X, int Y, int Index) override { DrawText(X, Y, false, 0, ItemName(Index)); }
  static std::string ItemName(int Index) { return "Item " + std::to_string(Index); }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One frame of input: Vk (0 for none) goes down at the start of the frame and up after it, so
  // it counts as newly pressed (and repeated) in this frame only.
  void Input(int Vk = 0);
  // Input, then the window's update.
  void Frame(TLcfWindow& W, int Vk = 0) {
    Input(Vk);
    W.Update();
  }
  // The window as it stands on the screen: the board cleared to black, then the window drawn.
  std::vector<uint16_t> DrawnAlone(TLcfWindow& W);
  // The list cell's contents are the two texts in Colour at their places (the second 120 pixels
  // right of the first), and nothing else.
  void ExpectCell(TLcfWindow& W, int Index, const std::string& Left, const std::string& Right, int Colour);
  // Rows of column X of the board that are not black: (first, count).
  std::pair<int, int> LitRows(const std::vector<uint16_t>& Picture, int X) const;

  platform::headless::HeadlessBackend* Backend = nullptr;
  testkit::TempDir Dir;
  std::unique_ptr<TAuroraDraw> Display;
  std::unique_ptr<TLcfDataBase> Db;
  // Every game-state object; System is its system state.
  std::unique_ptr<TLcfgSaveData> Save;
  TLcfgSystem* System = nullptr;
  platform::KeyState Keys;
  inputfakes::FakeApp App;
  inputfakes::FakeTimers Timers;
  inputfakes::FakeJoystick Joystick;
  std::unique_ptr<TMultiInput> Keyboard;
  // The message window and pool and the scenes the main form makes, published as it does.
  std::unique_ptr<scenetest::TProgramScenesRig> Scenes;
  // What the main form hands the scenes' host.
  TProgramScenes ProgramScenes() { return Scenes->For(*Display); }
};

// The pixels of a sheet, row after row.
std::vector<uint8_t> PixelsOf(const TAuroraSheet& Sheet);

}  // namespace windowtest
