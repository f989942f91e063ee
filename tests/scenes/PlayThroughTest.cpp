// The demo game played in the whole program from its title: a new game, a walk, a save in slot
// 1, the reset key, Continue and the load. Keys go in when the screen is ready for them, as a
// player's would; the frame counts that the player sees are checked on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/LD_DataFile.h"
#include "game/LGD_Party.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"
#include "platform/KeyState.h"
#include "scenes/GameField.h"
#include "scenes/GameMain.h"
#include "scenes/GameSaveFile.h"
#include "scenes/GameTitle.h"
#include "tests/scenes/GameRig.h"
#include "tests/scenes/SaveChunks.h"
#include "tools/DemoData.h"
#include "tools/DemoGame.h"

namespace fs = std::filesystem;
namespace vk = platform::vk;

namespace {

using gametest::ChunksOf;
using gametest::TChunks;

std::vector<uint8_t> GameNow() {
  TByteWriter W;
  LcfgSaveData->WriteStream(W);
  return W.Bytes();
}

// The program on the demo game, with keys pressed for two frames when a stage asks.
struct TPlay {
  gametest::GameRig R{false};
  TFormLcfGameMain* Form = nullptr;
  std::map<uint32_t, std::vector<std::pair<int, bool>>> Keys;

  TPlay() {
    demo::MakeDemoGame(R.Dir.Path());
    R.OnShown = [this](TFormLcfGameMain& F) { Form = &F; };
  }
  void Press(int Key) {
    Keys[R.Frame + 1].push_back({Key, true});
    Keys[R.Frame + 3].push_back({Key, false});
  }
  void ApplyKeys() {
    const auto It = Keys.find(R.Frame);
    if (It == Keys.end()) return;
    for (const auto& [Key, Down] : It->second) R.B.App().KeyEvent(Key, Down);
    Keys.erase(It);
  }
  TLcfTitleScene& Title() { return *static_cast<TLcfTitleScene*>(Form->Scene(TSceneId::Title)); }
  bool Bright() const { return AuroraDraw->Board()->Brightness() == 100; }
  bool TitleReady() {
    return LcfgSystem->InScene(TSceneId::Title) && Title().CommandWindow().IsOpenIdle() && Bright();
  }
  bool SaveReady() const {
    return LcfgSystem->InScene(TSceneId::SaveFile) && LcfSaveFileScene->Started && Bright() &&
           LcfSaveFileScene->ScrollOffset == 0;
  }
  bool MapReady() const { return LcfgSystem->InScene(TSceneId::Map) && LcfFieldScene->Started && Bright(); }
  std::string SlotPath(int N) const {
    char Name[16];
    std::snprintf(Name, sizeof Name, "Save%.2d.lsd", N);
    return (R.Dir.Path() / Name).string();
  }
};

TEST(PlayThrough, NewGameWalkSaveResetContinueAndLoad) {
  TPlay P;
  P.R.MaxFrames = 3000;
  enum {
    AtTitle,
    StartingGame,
    Walking,
    Saving,
    SavedOnMap,
    BackAtTitle,
    Loading,
    LoadingDamaged,
    LoadingGood,
    Done
  } Stage = AtTitle;
  uint32_t DecidedAt = 0, MapAt = 0, StageFrame = 0;
  int32_t SavedX = 0, SavedY = 0;
  std::vector<uint8_t> Saved, Loaded;
  bool DamagedKeptScreen = false;
  std::function<void()> Interpreter;
  int LastScene = -1, LastBright = -1;
  bool LastStarted = false;
  P.R.OnFrame = [&] {
    P.ApplyKeys();
    if (!P.Form || !LcfgSystem.IsPublished()) return;
    LastScene = LcfgSystem->SceneRequest;
    LastBright = AuroraDraw->Board()->Brightness();
    LastStarted = LcfFieldScene->Started;
    switch (Stage) {
      case AtTitle:
        if (P.TitleReady()) {
          P.Press(vk::Return);
          DecidedAt = P.R.Frame + 1;
          Stage = StartingGame;
        }
        break;
      case StartingGame:
        // The first map frame at full brightness: the last step of the map's fade-in.
        if (MapAt == 0 && LcfgSystem->InScene(TSceneId::Map) && P.Bright()) MapAt = P.R.Frame;
        if (P.MapReady()) {
          P.R.B.App().KeyEvent(vk::Right, true);
          StageFrame = P.R.Frame;
          Stage = Walking;
        }
        break;
      case Walking:
        if (P.R.Frame == StageFrame + 40) P.R.B.App().KeyEvent(vk::Right, false);
        if (P.R.Frame > StageFrame + 40 && !LcfgParty->IsMoving()) {
          // What an event's save command does, from the map interpreter's step.
          Interpreter = LcfFieldScene->StepInterpreter;
          LcfFieldScene->StepInterpreter = [] {
            LcfSaveFileScene->Prepare(true, false);
            LcfgSystem->SetScene(TSceneId::SaveFile);
          };
          Stage = Saving;
        }
        break;
      case Saving:
        LcfFieldScene->StepInterpreter = Interpreter;
        if (P.SaveReady()) {
          P.Press(vk::Return);
          Stage = SavedOnMap;
        }
        break;
      case SavedOnMap:
        if (P.MapReady()) {
          SavedX = LcfgParty->X, SavedY = LcfgParty->Y;
          Saved = ReadWholeFile(P.SlotPath(1));
          // Slot 2: the same save with its body cut short after the header.
          std::vector<uint8_t> Damaged = Saved;
          Damaged.resize(Damaged.size() / 2);
          WriteDataFile(P.SlotPath(2), Damaged);
          P.Press(vk::F(12));
          Stage = BackAtTitle;
        }
        break;
      case BackAtTitle:
        if (P.TitleReady()) {
          EXPECT_TRUE(P.Title().ContinueAvailable());
          P.Press(vk::Down);
          P.Keys[P.R.Frame + 5].push_back({vk::Return, true});
          P.Keys[P.R.Frame + 7].push_back({vk::Return, false});
          Stage = Loading;
        }
        break;
      case Loading:
        if (P.SaveReady()) {
          // Both slots hold the same time: the lower one is the newest.
          EXPECT_EQ(LcfSaveFileScene->CursorSlot, 1);
          EXPECT_EQ(LcfSaveFileScene->TopSlot, 1);
          P.Press(vk::Down);
          StageFrame = P.R.Frame;
          Stage = LoadingDamaged;
        }
        break;
      case LoadingDamaged:
        if (P.R.Frame == StageFrame + 6) P.Press(vk::Return);
        if (P.R.Frame == StageFrame + 20) {
          DamagedKeptScreen = P.SaveReady() && LcfSaveFileScene->CursorSlot == 2 && LcfgParty->MapId == 0;
          P.Press(vk::Up);
          P.Keys[P.R.Frame + 6].push_back({vk::Return, true});
          P.Keys[P.R.Frame + 8].push_back({vk::Return, false});
          Stage = LoadingGood;
        }
        break;
      case LoadingGood:
        // The first frame of the map's fade-in: loaded, nothing updated yet.
        if (LcfgSystem->InScene(TSceneId::Map) && !LcfFieldScene->Started &&
            AuroraDraw->Board()->Brightness() > 0) {
          Loaded = GameNow();
          Stage = Done;
          P.R.MaxFrames = P.R.Frame + 1;
        }
        break;
      case Done:
        break;
    }
  };
  ASSERT_EQ(P.R.Run({"", "", "Window"}), 0);
  ASSERT_EQ(Stage, Done) << "frame " << P.R.Frame << " scene " << LastScene << " " << LastBright << " "
                         << LastStarted << " " << fs::exists(P.SlotPath(1));
  // A key event reaches the program with the next frame wait's messages; from that frame to the
  // first map frame at full brightness: the title's fade-out (5), 48 + 16 black frames, the map's
  // fade-in (34).
  EXPECT_EQ(MapAt - (DecidedAt + 1), 5u + 48 + 16 + 34);
  EXPECT_TRUE(DamagedKeptScreen) << "a damaged slot buzzes and keeps the load screen";
  EXPECT_GT(SavedX, 10) << "the hero walked east before saving";
  // Everything but the header and the system's frame-bound values comes back as saved.
  const TChunks Before = ChunksOf(Saved), After = ChunksOf(Loaded);
  for (uint32_t Id = 102; Id <= 114; ++Id) {
    SCOPED_TRACE(Id);
    EXPECT_EQ(Before.count(Id), After.count(Id));
    if (Before.count(Id) && After.count(Id)) {
      EXPECT_TRUE(Before.at(Id) == After.at(Id));
    }
  }
}

}  // namespace
