// The frame step, fades, the cross-fade and the flash of the scene base, driven directly on the
// headless display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/LGD_System.h"
#include "media/AuroraBoard.h"
#include "tests/scenes/SceneRig.h"

using namespace scenetest;

namespace {

// The grey picture (0x808080) at the brightness levels the cases name, worked out by hand: each
// channel c = 128 becomes 128 x b / 100 below 100 and 128 + (b - 100) x 127 / 100 above, then
// red and blue keep its top 5 bits and green its top 6 (brightness 30: 38, so 4, 9, 4 = 0x2124;
// 140: 178, so 22, 44, 22 = 0xB596).
const std::map<int, uint16_t> Grey = {
    {0, 0x0000},   {1, 0x0000},   {2, 0x0000},   {3, 0x0000},   {4, 0x0020},   {5, 0x0020},   {6, 0x0020},
    {8, 0x0841},   {9, 0x0841},   {10, 0x0861},  {12, 0x0861},  {20, 0x18C3},  {30, 0x2124},  {40, 0x3186},
    {60, 0x4A69},  {80, 0x632C},  {88, 0x738E},  {90, 0x738E},  {92, 0x73AE},  {94, 0x7BCF},  {95, 0x7BCF},
    {97, 0x7BEF},  {98, 0x7BEF},  {100, 0x8410}, {110, 0x8C71}, {120, 0x9CD3}, {130, 0xA534}, {140, 0xB596},
    {150, 0xBDF7}, {160, 0xCE79}, {170, 0xDEDB}, {180, 0xE73C}, {190, 0xF79E}, {200, 0xFFFF},
};

uint16_t GreyAt(int B) {
  const auto It = Grey.find(B);
  if (It == Grey.end()) ADD_FAILURE() << "no grey worked out for brightness " << B;
  return It == Grey.end() ? 0 : It->second;
}

// The grey as the board's own fill gives it at brightness B, for the levels between.
uint16_t FilledGreyAt(int B) {
  TAuroraBoard Board;
  Board.SetSize(1, 1);
  Board.SetBrightness(B);
  Board.FillRect({0, 0, 1, 1}, 0x808080);
  return Board.ScanLine(0)[0];
}

struct InputCounter {
  int Polls = 0;
  InputCounter() {
    InputUpdate = [this] { ++Polls; };
  }
  ~InputCounter() { InputUpdate = nullptr; }
};

}  // namespace

TEST(SceneFade, FramesAndBrightnessPerStep) {
  const struct {
    bool In;
    double Step;
    int Start;
    int Frames;
    std::vector<int> FirstLevels;  // brightness in the first frames
  } Cases[] = {
      {true, 10, 0, 10, {10, 20, 30}},
      {true, 20, 0, 5, {20, 40, 60, 80, 100}},
      {true, 3, 0, 34, {3, 6, 9}},
      {true, 4, 0, 25, {4, 8}},
      {true, 1, 0, 100, {1, 2}},
      // Real-valued steps round halves to even: 2.5 gives 2, 5, 8, 10, 12.
      {true, 2.5, 0, 40, {2, 5, 8, 10, 12}},
      {true, 10, 100, 0, {}},
      {true, 10, 95, 1, {100}},
      {false, 10, 100, 10, {90, 80}},
      {false, 20, 100, 5, {80, 60, 40, 20, 0}},
      {false, 3, 100, 34, {97, 94}},
      {false, 2.5, 100, 40, {98, 95, 92, 90, 88}},
      {false, 10, 150, 15, {140, 130}},
      {false, 10, 0, 0, {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.In ? "in " : "out ") + std::to_string(C.Step) + " from " +
                 std::to_string(C.Start));
    TScreenRig R;
    InputCounter Input;
    R.Scene.Picture = TPicture::Grey;
    R.Screen().SetBrightness(C.Start);
    const uint64_t Before = R.B.Video().PresentCount;
    if (C.In)
      R.Scene.FadeIn(C.Step);
    else
      R.Scene.FadeOut(C.Step);
    ASSERT_EQ(int(R.Frames.size()), C.Frames);
    for (size_t I = 0; I < C.FirstLevels.size(); ++I) {
      EXPECT_EQ(R.Brightness[I], C.FirstLevels[I]) << I;
      EXPECT_EQ(R.Frames[I][0], GreyAt(C.FirstLevels[I])) << I;
    }
    // Each step draws the scene at the new brightness and shows it before the wait.
    for (size_t I = 0; I < R.Frames.size(); ++I) {
      EXPECT_EQ(R.Frames[I][0], FilledGreyAt(R.Brightness[I])) << I;
      EXPECT_EQ(R.Presents[I], Before + I + 1) << I;
    }
    EXPECT_EQ(R.Screen().Brightness(), C.In ? std::max(C.Start, 100) : 0);
    // The closing draw and present, and two input snapshots and none in between.
    EXPECT_EQ(R.B.Video().PresentCount, Before + uint64_t(C.Frames) + 1);
    EXPECT_EQ(R.Shown()[0], GreyAt(R.Screen().Brightness()));
    EXPECT_EQ(Input.Polls, 2);
  }
}

TEST(SceneFade, AStepThatNeverArrivesEndsAtOnce) {
  for (const double Step : {0.0, -5.0, std::nan("")}) {
    TScreenRig R;
    R.Scene.Picture = TPicture::Grey;
    R.Screen().SetBrightness(40);
    R.Scene.FadeIn(Step);
    EXPECT_EQ(R.Frames.size(), 0u);
    EXPECT_EQ(R.Screen().Brightness(), 100);
    R.Scene.FadeOut(Step);
    EXPECT_EQ(R.Frames.size(), 0u);
    EXPECT_EQ(R.Screen().Brightness(), 0);
  }
}

TEST(SceneFade, FlashWhitensTwiceInTwentyFrames) {
  TScreenRig R;
  InputCounter Input;
  R.Scene.Picture = TPicture::Grey;
  R.Scene.Flash();
  ASSERT_EQ(R.Frames.size(), 20u);
  for (int I = 0; I < 20; ++I) {
    EXPECT_EQ(R.Brightness[size_t(I)], 200 - 10 * (I % 10)) << I;
    EXPECT_EQ(R.Frames[size_t(I)][0], GreyAt(200 - 10 * (I % 10))) << I;
  }
  EXPECT_EQ(R.Screen().Brightness(), 100);
  EXPECT_EQ(R.Shown()[0], 0x8410);
  EXPECT_EQ(Input.Polls, 2);
}

TEST(SceneFade, CrossFadeBlendsChannelsOverFortyOneFrames) {
  // Pixels per step worked out by hand: f = round(6.4 i), l = 256 - f, per channel
  // (l x old + (257 - l) x new) div 256.
  const struct {
    uint16_t Old, New;
    int Step;
    uint16_t Want;
  } Cases[] = {
      {0xFFFF, 0x0000, 0, 0xFFFF},
      {0xFFFF, 0x0000, 1, 0xF7BE},
      {0xFFFF, 0x0000, 20, 0x7BEF},
      {0xFFFF, 0x0000, 40, 0x0000},
      {0x0000, 0xFFFF, 1, 0x0020},
      {0x0000, 0xFFFF, 40, 0xFFFF},
      {0xF800, 0x001F, 20, 0x780F},
      {0x07E0, 0x0000, 10, 0x05E0},
      // Step 4: f = round(25.6) = 26, l = 230. Old red 31, new (24, 48, 24): red
      // (230 x 31 + 27 x 24) div 256 = 30, green 27 x 48 div 256 = 5, blue 27 x 24 div 256 = 2.
      // A truncated f = 25 gives green 4; the mirrored pair tells red from blue.
      {0xF800, 0xC618, 4, 0xF0A2},
      {0x001F, 0xC618, 4, 0x10BE},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Step);
    TScreenRig R;
    InputCounter Input;
    std::fill(R.Scene.OldScreen().Bits(), R.Scene.OldScreen().Bits() + W * H, C.Old);
    std::fill(R.Scene.NewScreen().Bits(), R.Scene.NewScreen().Bits() + W * H, C.New);
    R.Scene.CrossFade();
    ASSERT_EQ(R.Frames.size(), 41u);
    EXPECT_EQ(R.Frames[size_t(C.Step)][0], C.Want);
    EXPECT_EQ(R.Frames[size_t(C.Step)][W * H - 1], C.Want);
    EXPECT_EQ(Input.Polls, 2);
    EXPECT_EQ(R.Scene.Draws, 0);
  }
}

TEST(SceneFade, TypeZeroCrossFadesAtFullBrightnessAndFadesInFromBlack) {
  {
    TScreenRig R;
    R.ShowPicture(TPicture::Old);
    R.Scene.Picture = TPicture::New;
    R.Scene.ShowScreen(TTransitionType::Fade);
    ASSERT_EQ(R.Frames.size(), 41u);
    EXPECT_TRUE(IsPicture(R.Frames.front(), TPicture::Old));
    EXPECT_TRUE(IsPicture(R.Frames.back(), TPicture::New));
  }
  {
    // An erase leaves the brightness at 0, so the next show with type 0 fades in.
    TScreenRig R;
    R.ShowPicture(TPicture::Grey);
    R.Scene.EraseScreen(TTransitionType::Fade);
    EXPECT_EQ(R.Frames.size(), 34u);
    EXPECT_EQ(R.Frames.back()[0], 0);
    EXPECT_EQ(R.Screen().Brightness(), 0);
    R.Scene.ShowScreen(TTransitionType::Fade);
    ASSERT_EQ(R.Frames.size(), 68u);
    EXPECT_EQ(R.Brightness[34], 3);
    EXPECT_EQ(R.Frames.back()[0], 0x8410);
    EXPECT_EQ(R.Screen().Brightness(), 100);
  }
}

TEST(SceneFrameStep, PollWorkPaintPresentThenWait) {
  TScreenRig R;
  std::vector<std::string> Log;
  InputUpdate = [&] { Log.push_back("poll"); };
  R.OnFrame = [&] { Log.push_back("wait"); };
  auto Work = [&] { Log.push_back("work"); };
  auto Paint = [&] { Log.push_back("paint " + std::to_string(R.B.Video().PresentCount)); };
  const uint64_t P = R.B.Video().PresentCount;
  TFrameStep Step;
  Step.PollInput = true;
  Step.Work = Work;
  Step.Paint = Paint;
  R.Scene.StepFrame(Step);
  EXPECT_EQ(Log, (std::vector<std::string>{"poll", "work", "paint " + std::to_string(P), "wait"}));
  EXPECT_EQ(R.B.Video().PresentCount, P + 1);
  Log.clear();
  Step.Show = false;
  R.Scene.StepFrame(Step);
  EXPECT_EQ(Log, (std::vector<std::string>{"poll", "work", "wait"}));
  EXPECT_EQ(R.B.Video().PresentCount, P + 1);
  InputUpdate = nullptr;
  // The plain frame step of fades and waits draws the scene itself and takes no input.
  R.Scene.WaitFrame();
  EXPECT_EQ(R.Scene.Draws, 1);
  EXPECT_EQ(R.B.Video().PresentCount, P + 2);
}

TEST(SceneFrameStep, LaggingSkipsDrawingAndPresentingButNotTheWait) {
  TScreenRig R;
  R.Scene.WaitFrame();
  // 200 ms late: 12 frames behind, at least the 10 that stop the picture.
  R.B.Clock().Sleep(200);
  int Paints = 0;
  auto Paint = [&] { ++Paints; };
  TFrameStep Step;
  Step.Paint = Paint;
  const uint64_t P = R.B.Video().PresentCount;
  R.Scene.StepFrame(Step);
  EXPECT_EQ(Paints, 0);
  Step.PaintWhileLagging = true;
  R.Scene.StepFrame(Step);
  EXPECT_EQ(Paints, 1);
  EXPECT_EQ(R.B.Video().PresentCount, P);
  EXPECT_EQ(R.Frames.size(), 3u);
  // Catching up one frame a wait, the picture shows again once fewer than 10 frames behind.
  while (R.Draw.FramesBehind() >= 10) R.Scene.WaitFrame();
  R.Scene.WaitFrame();
  EXPECT_EQ(R.B.Video().PresentCount, P + 1);
}
