// The scene helpers inside the real frame loop on the headless backend: their frame counts as
// the loop sees them, the program's seeded random generator behind the random blocks, and F12
// unwinding a transition to the title reset.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/LGD_System.h"
#include "platform/KeyState.h"
#include "scenes/GameMain.h"
#include "tests/scenes/GameRig.h"
#include "tests/scenes/SceneRig.h"

using namespace scenetest;

namespace {

// The whole program with every frame's picture kept, its random generator seeded with Seed.
struct LoopRig : gametest::GameRig {
  explicit LoopRig(uint32_t Seed = 1) {
    Hooks.Seed = Seed;
    RecordFrames = true;
  }
};

// A title scene that draws the old picture, runs Action in the update of frame ActAt, and logs
// the frame of every update.
struct ActingScene : TPictureScene {
  const uint32_t& Frame;
  uint32_t ActAt;
  std::function<void(ActingScene&)> Action;
  std::vector<uint32_t>* Updates;
  int* Resets;
  bool* Finished;
  ActingScene(const uint32_t& F, uint32_t At, std::vector<uint32_t>* U, int* R, bool* Done)
      : Frame(F), ActAt(At), Updates(U), Resets(R), Finished(Done) {}
  void Reset() override {
    TLcfScene::Reset();
    ++*Resets;
  }
  void Update() override {
    Updates->push_back(Frame);
    if (Frame != ActAt) return;
    Action(*this);
    *Finished = true;
  }
};

}  // namespace

TEST(SceneLoop, NestedLoopsTakeTheirFramesInsideTheFrameLoop) {
  const struct {
    const char* Name;
    std::function<void(ActingScene&)> Action;
    uint32_t Frames;
  } Cases[] = {
      {"fade in step 20", [](ActingScene& S) { S.FadeIn(20); }, 5},
      {"fade in step 10", [](ActingScene& S) { S.FadeIn(10); }, 10},
      {"fade in step 3", [](ActingScene& S) { S.FadeIn(3); }, 34},
      {"instant", [](ActingScene& S) { S.ShowScreen(TTransitionType::Instant); }, 0},
      {"none", [](ActingScene& S) { S.EraseScreen(TTransitionType::None); }, 41},
      // The reset leaves the brightness at 0, where type 0 would fade in instead.
      {"cross-fade",
       [](ActingScene& S) {
         AuroraDraw->Board()->SetBrightness(100);
         S.ShowScreen(TTransitionType::Fade);
       },
       41},
      {"flash", [](ActingScene& S) { S.Flash(); }, 20},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    LoopRig R;
    R.MaxFrames = 100;
    std::vector<uint32_t> Updates;
    int Resets = 0;
    bool Finished = false;
    R.OnShown = [&](TFormLcfGameMain& F) {
      auto S = std::make_unique<ActingScene>(R.Frame, 22, &Updates, &Resets, &Finished);
      S->Action = C.Action;
      F.ReplaceScene(TSceneId::Title, std::move(S));
    };
    R.Run();
    ASSERT_TRUE(Finished);
    ASSERT_GE(Updates.size(), 3u);
    EXPECT_EQ(Updates[0], 21u);
    EXPECT_EQ(Updates[1], 22u);
    // The loop's own frame wait follows the nested loop's.
    EXPECT_EQ(Updates[2], 22u + C.Frames + 1);
  }
}

TEST(SceneLoop, RandomBlocksRepeatUnderTheProgramsSeed) {
  const auto Capture = [](uint32_t Seed) {
    LoopRig R(Seed);
    R.MaxFrames = 70;
    std::vector<uint32_t> Updates;
    int Resets = 0;
    bool Finished = false;
    R.OnShown = [&](TFormLcfGameMain& F) {
      auto S = std::make_unique<ActingScene>(R.Frame, 22, &Updates, &Resets, &Finished);
      S->Action = [](ActingScene& Scene) {
        Scene.Picture = TPicture::New;
        Scene.ShowScreen(TTransitionType::RandomBlocks);
      };
      F.ReplaceScene(TSceneId::Title, std::move(S));
    };
    R.Run();
    EXPECT_TRUE(Finished);
    return std::vector<std::vector<uint16_t>>(R.Frames.begin() + 21, R.Frames.begin() + 62);
  };
  const auto A = Capture(7);
  ASSERT_EQ(A.size(), 41u);
  EXPECT_TRUE(IsPicture(A.back(), TPicture::New));
  EXPECT_EQ(A, Capture(7));
  EXPECT_NE(A, Capture(8));
}

TEST(SceneLoop, F12DuringATransitionUnwindsToTheTitleReset) {
  LoopRig R;
  R.MaxFrames = 120;
  std::vector<uint32_t> Updates;
  int Resets = 0;
  bool Finished = false;
  std::vector<uint16_t> AtF12;
  const int F12 = platform::vk::F(12);
  R.OnShown = [&](TFormLcfGameMain& F) {
    auto S = std::make_unique<ActingScene>(R.Frame, 25, &Updates, &Resets, &Finished);
    S->Action = [](ActingScene& Scene) { Scene.EraseScreen(TTransitionType::Blinds); };
    F.ReplaceScene(TSceneId::Title, std::move(S));
  };
  R.OnFrame = [&] {
    if (R.Frame == 40) {
      AtF12 = R.B.Video().Picture;
      R.B.App().KeyEvent(F12, true);
    }
    if (R.Frame == 41) R.B.App().KeyEvent(F12, false);
  };
  R.Run();
  // The erase was cut off halfway: blinds part drawn, and the scene never saw it end.
  EXPECT_FALSE(IsPicture(AtF12, TPicture::Old));
  EXPECT_FALSE(IsPicture(AtF12, TPicture::Black));
  EXPECT_FALSE(Finished);
  EXPECT_EQ(Resets, 2);
  // Reset: black while F12 is held, then 20 frames, then the title again.
  // (The wait that ends frame F - 1 and starts frame F recorded Frames[F - 2].)
  for (uint32_t F = 41; F <= 61; ++F) EXPECT_TRUE(IsPicture(R.Frames[F - 2], TPicture::Black)) << F;
  ASSERT_GE(Updates.size(), 6u);
  EXPECT_EQ(Updates[4], 25u);
  EXPECT_EQ(Updates[5], 61u);
}
