/*
 * Gives every scene its frame loop and screen effects. StepFrame runs one frame in order: poll
 * input, do the work, paint and present unless the display lags, then wait. The fades and flash
 * change the board's brightness frame by frame, and the cross-fade blends two captured screens.
 * ShowScreen and EraseScreen capture the pictures before and after into FOldScreen and FNewScreen
 * for RunTransition.
 */
#include "scenes/GameScenes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "data/Random.h"
#include "game/LGD_System.h"
#include "media/AuroraDraw.h"
#include "scenes/GameMessageWindow.h"

TAuroraDraw* AuroraDraw = nullptr;
std::function<void()> InputUpdate;
std::function<void(int& X, int& Y)> HeroScreenPosition;

namespace {
constexpr platform::Rect FullScreen{0, 0, TLcfScene::ScreenWidth, TLcfScene::ScreenHeight};
}  // namespace

TLcfScene::TLcfScene() : RandomSource(Random) {
  FOldScreen.SetSize(ScreenWidth, ScreenHeight);
  FNewScreen.SetSize(ScreenWidth, ScreenHeight);
}

void TLcfScene::Reset() {
  FOldScreen.Clear();
  FNewScreen.Clear();
}

TAuroraDraw& TLcfScene::Display() {
  // Every drawing path goes through here, so a missing component or board raises an exception
  // instead of being dereferenced.
  if (!AuroraDraw || !AuroraDraw->Board()) throw std::logic_error("Scene drawn without a display component");
  return *AuroraDraw;
}

TAuroraBoard& TLcfScene::Screen() { return *Display().Board(); }

bool TLcfScene::Lagging() {
  const TAuroraDraw& D = Display();
  // Lagging starts at half the allowed lag: with a maximum of 10, at 5 frames behind.
  return D.FramesBehind() >= D.MaxLag() / 2;
}

void TLcfScene::UpdateTwice() {
  // Runs after each effect; does nothing when no input poller is set.
  if (!InputUpdate) return;
  InputUpdate();
  InputUpdate();
}

void TLcfScene::StepFrame(const TFrameStep& Step) {
  if (Step.PollInput && InputUpdate) InputUpdate();
  if (Step.Work) Step.Work();
  if (Step.Show) {
    // While lagging, a frame is painted only when the step asks for it and is never presented, but
    // the frame wait still runs.
    const bool Lag = Lagging();
    if (!Lag || Step.PaintWhileLagging) {
      if (Step.Paint)
        Step.Paint();
      else
        Draw();
    }
    if (!Lag) Display().Present();
  }
  Display().WaitFrame();
}

void TLcfScene::WaitFrame() { StepFrame(TFrameStep()); }

void TLcfScene::FadeIn(double Step) {
  TAuroraBoard& S = Screen();
  // A step that does not move toward 100 would never end the loop.
  if (!(Step > 0)) S.SetBrightness(std::max(S.Brightness(), 100));
  // Level keeps the fractions, so a step of 30 from 0 gives 30, 60, 90, 100: four frames.
  double Level = S.Brightness();
  while (S.Brightness() < 100) {
    Level += Step;
    S.SetBrightness(int(std::nearbyint(std::min(Level, 100.0))));
    WaitFrame();
  }
  Draw();
  Display().Present();
  UpdateTwice();
}

void TLcfScene::FadeOut(double Step) {
  TAuroraBoard& S = Screen();
  // As in FadeIn: a step that is not positive drops the brightness to 0 at once.
  if (!(Step > 0)) S.SetBrightness(std::min(S.Brightness(), 0));
  double Level = S.Brightness();
  while (S.Brightness() > 0) {
    Level -= Step;
    S.SetBrightness(int(std::nearbyint(std::max(Level, 0.0))));
    WaitFrame();
  }
  Draw();
  Display().Present();
  UpdateTwice();
}

void TLcfScene::BlendScreens(int I) {
  // Weights in 256ths that sum to 257: I = 0 gives 256 old and 1 new, I = 20 gives 128 and 129, I
  // = 40 gives 0 and 257. A full channel stays in range: 31*257>>8 = 31.
  const uint32_t L = 256 - uint32_t(std::nearbyint(I * 6.4));
  const uint32_t N = 257 - L;
  TAuroraBoard& S = Screen();
  for (int Y = 0; Y < ScreenHeight; ++Y) {
    const uint16_t* Old = FOldScreen.ScanLine(Y);
    const uint16_t* New = FNewScreen.ScanLine(Y);
    uint16_t* Out = S.ScanLine(Y);
    for (int X = 0; X < ScreenWidth; ++X) {
      const uint32_t O = Old[X], W = New[X];
      // Each field of the 5-6-5 pixel is blended on its own.
      const uint32_t R = (L * (O >> 11) + N * (W >> 11)) >> 8;
      const uint32_t G = (L * ((O >> 5) & 63) + N * ((W >> 5) & 63)) >> 8;
      const uint32_t B = (L * (O & 31) + N * (W & 31)) >> 8;
      Out[X] = uint16_t(R << 11 | G << 5 | B);
    }
  }
}

void TLcfScene::CrossFade() {
  for (int I = 0; I <= 40; ++I) {
    auto Paint = [this, I] { BlendScreens(I); };
    TFrameStep Step;
    Step.Paint = Paint;
    StepFrame(Step);
  }
  UpdateTwice();
}

void TLcfScene::ShowScreen(TTransitionType Type) {
  TAuroraBoard& S = Screen();
  if (Type != TTransitionType::Fade) S.SetBrightness(100);
  // Keeps the current picture, draws the new scene to capture it, then puts the old picture back
  // so the transition starts from it. Types ordered after None run as None.
  FOldScreen.DrawBoard(0, 0, FullScreen, S);
  Draw();
  FNewScreen.DrawBoard(0, 0, FullScreen, S);
  S.DrawBoard(0, 0, FullScreen, FOldScreen);
  RunTransition(true, std::min(Type, TTransitionType::None));
  UpdateTwice();
}

void TLcfScene::EraseScreen(TTransitionType Type) {
  TAuroraBoard& S = Screen();
  Draw();
  FOldScreen.DrawBoard(0, 0, FullScreen, S);
  FNewScreen.Clear();
  RunTransition(false, std::min(Type, TTransitionType::None));
  // The erased screen stays dark: brightness is 0 before the final Draw.
  S.SetBrightness(0);
  Draw();
  UpdateTwice();
}

void TLcfScene::Flash() {
  TAuroraBoard& S = Screen();
  for (int Pass = 0; Pass < 2; ++Pass) {
    for (int I = 0; I < 10; ++I) {
      // Two passes from 200 down to 110, ten frames each, then normal brightness.
      S.SetBrightness(200 - 10 * I);
      WaitFrame();
    }
  }
  S.SetBrightness(100);
  Draw();
  Display().Present();
  UpdateTwice();
}

// Hands the frame straight to the map scene.
void TLcfPlaceholderScene::Update() { LcfgSystem->SetScene(TSceneId::Map); }
