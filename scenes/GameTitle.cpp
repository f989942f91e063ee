#include "scenes/GameTitle.h"

#include "data/LD_Resource.h"
#include "data/LD_System.h"
#include "game/LGD_System.h"
#include "media/AuroraDraw.h"
#include "media/MultiInput.h"
#include "scenes/GameMain.h"

namespace {
constexpr platform::Rect FullScreen{0, 0, TLcfScene::ScreenWidth, TLcfScene::ScreenHeight};
}  // namespace

TLcfTitleScene::TLcfTitleScene() { FPicture.SetSize(ScreenWidth, ScreenHeight); }

void TLcfTitleScene::Reset() {
  TLcfScene::Reset();
  FStarted = false;
  FFirstEntry = true;
}

void TLcfTitleScene::Start() {
  FStarted = true;
  FPicture.SetSize(ScreenWidth, ScreenHeight);
  if (FFirstEntry && LogoPending) {
    for (int I = 0; I < 10; ++I) WaitFrame();
    FPicture.LoadFromXyzResource("LOGO1", true);
    ShowLogo();
    LogoPending = false;
  }
  std::string Path;
  FindResourceFile(LcfSystem ? LcfSystem->TitlePicture : std::string(), "Title", ImageExtensions, Path);
  FPicture.LoadFromFile(Path, true);
  if (TitleShown && LcfgSystem) LcfgSystem->PlayMusic(LcfgSystem->Music(TSystemMusic::Title), false);
  if (TitleShown && FFirstEntry) FadeIn(3);
  FadeIn(20);
}

void TLcfTitleScene::ShowLogo() {
  FadeIn(10);
  // Loading the logo and the fade must not count as lag for the frames that follow.
  Display().ResetTiming();
  for (int I = 0; I < 20; ++I) WaitFrame();
  for (int I = 0; I < 60; ++I) {
    if (InputUpdate) InputUpdate();
    if (MultiInput && MultiInput->IsHeld(InputDecision)) break;
    WaitFrame();
  }
  UpdateTwice();
  FadeOut(10);
}

void TLcfTitleScene::Update() {
  if (!FStarted) Start();
}

void TLcfTitleScene::Draw() {
  if (!FStarted) return;
  TAuroraBoard& S = Screen();
  S.FillRect(FullScreen, LcfgSystem ? LcfgSystem->SystemGraphic().GetBackgroundColor() : 0);
  if (LogoPending || TitleShown) S.DrawSheet(0, 0, FullScreen, FPicture);
}
