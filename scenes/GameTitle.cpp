/*
 * Drives the title and game-over scenes. Update calls Start on its first frame after Reset; Start
 * plays the logos once, enables Continue when a save slot has a saved time, loads the title
 * picture and music and fills the three-row command window; later frames act on a decision press
 * for the cursor row. Leave fades out and resets but then clears FFirstEntry, so the next Start
 * skips the logos and slow fade and puts the cursor on Continue. The game-over scene shows its
 * picture until decision or cancel, then throws EAuroraDrawReset out of Update.
 */
#include "scenes/GameTitle.h"

#include <algorithm>
#include <string>

#include "data/Edition.h"
#include "data/LD_Resource.h"
#include "data/LD_System.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"
#include "media/AuroraDraw.h"
#include "media/MultiInput.h"
#include "platform/Backend.h"
#include "scenes/GameField.h"
#include "scenes/GameMain.h"
#include "scenes/GameSaveFile.h"

namespace {

constexpr platform::Rect FullScreen{0, 0, TLcfScene::ScreenWidth, TLcfScene::ScreenHeight};
// Colours of the system graphic's text: normal, and the greyed-out command.
constexpr int NormalColour = 0, DisabledColour = 3;

const std::string& Term(int32_t Id) { return LcfVocabulary->Term(Id); }

bool Pressed(int Button) { return MultiInput->IsPressed(Button); }

void LoadPicture(TAuroraSheet& Sheet, const std::string& Name, const char* Folder) {
  std::string Path;
  FindResourceFile(Name, Folder, ImageExtensions, Path);
  Sheet.LoadFromFile(Path, true);
}

// The screen left black for 48 + 16 frames, the fading music stopped between them: the way into
// a game from the title.
void LeadIntoGame(TLcfScene& Scene) {
  for (int I = 0; I < 48; ++I) Scene.WaitFrame();
  LcfgSystem->StopMusic();
  for (int I = 0; I < 16; ++I) Scene.WaitFrame();
}

}  // namespace

// ---- title

TLcfTitleScene::TLcfTitleScene() { FPicture.SetSize(ScreenWidth, ScreenHeight); }

void TLcfTitleScene::Reset() {
  TLcfScene::Reset();
  FStarted = false;
  FFirstEntry = true;
  FCommand.Hide();
}

void TLcfTitleScene::Start() {
  FStarted = true;
  FPicture.SetSize(ScreenWidth, ScreenHeight);
  // Logos play only on a first entry while LogoPending is set; clearing it afterwards keeps a
  // later Reset from playing them again.
  if (FFirstEntry && LogoPending) {
    for (int I = 0; I < 10; ++I) WaitFrame();
    // The older edition shows its three logos in turn.
    const int Logos = PrimeRules() ? 3 : 1;
    for (int N = 1; N <= Logos; ++N) {
      FPicture.LoadFromXyzResource("LOGO" + std::to_string(N), true);
      ShowLogo();
    }
    LogoPending = false;
  }
  FContinueAvailable = false;
  // The loop stops at the first slot whose header reads with a positive save time.
  for (int Slot = 1; Slot <= TLcfgSaveData::SlotCount && !FContinueAvailable; ++Slot)
    FContinueAvailable = LcfgSaveData->ReadHeader(Slot) && LcfgSaveHeader->SaveTime > 0;
  LoadPicture(FPicture, LcfSystem->TitlePicture, "Title");
  if (TitleShown) LcfgSystem->PlayMusic(LcfgSystem->Music(TSystemMusic::Title), false);

  const size_t Longest =
      std::max({Term(NewGameWord).size(), Term(ContinueWord).size(), Term(ShutdownWord).size()});
  // The window fits the longest of the three terms at 6 pixels a byte plus 16 of margin and is
  // centred on x 160: a longest term of 8 bytes gives W 64 and X 128.
  const int W = 6 * int(Longest) + 16;
  const int X = 160 - W / 2;
  if (TitleShown && FFirstEntry) FadeIn(3);
  // With the title picture on show the commands sit lower and animate open only on the first
  // entry; without it they sit at 88 and appear at once.
  if (TitleShown)
    FCommand.SetUp(X, 148, W, 64, FFirstEntry);
  else
    FCommand.SetUp(X, 88, W, 64, false);
  FCommand.DrawText(8, 8, true, NormalColour, Term(NewGameWord));
  FCommand.DrawText(8, 24, true, FContinueAvailable ? NormalColour : DisabledColour, Term(ContinueWord));
  FCommand.DrawText(8, 40, true, NormalColour, Term(ShutdownWord));
  FCommand.SetActive(true);
  if (!FFirstEntry) FCommand.SetCursor(RowContinue);
  FadeIn(20);
}

void TLcfTitleScene::ShowLogo() {
  FadeIn(10);
  // Loading the logo and the fade must not count as lag for the frames that follow.
  Display().ResetTiming();
  for (int I = 0; I < 20; ++I) WaitFrame();
  // After the fixed 20 frames, up to 60 more poll input so a held decision cuts the logo short.
  for (int I = 0; I < 60; ++I) {
    if (InputUpdate) InputUpdate();
    if (MultiInput->IsHeld(InputDecision)) break;
    WaitFrame();
  }
  UpdateTwice();
  FadeOut(10);
}

void TLcfTitleScene::Leave() {
  FadeOut(20);
  Screen().Clear();
  Display().Present();
  Reset();
  FFirstEntry = false;
}

void TLcfTitleScene::NewGame() {
  TLcfgSystem& System = *LcfgSystem;
  System.PlaySystemSound(TSystemSound::Decision);
  System.FadeOutMusic(800);
  Leave();
  // The music fade starts before Leave's screen fade and runs on through the black frames, which
  // stop it before the map scene is set and the new game data built.
  LeadIntoGame(*this);
  System.SetScene(TSceneId::Map);
  LcfgSaveData->NewGame();
  LcfFieldScene->FadeIn(3);
}

void TLcfTitleScene::Update() {
  if (!FStarted) Start();
  FCommand.Update();
  // Commands act only once the window is fully open and on the frame decision is pressed.
  if (!FCommand.IsOpenIdle() || !Pressed(InputDecision)) return;
  TLcfgSystem& System = *LcfgSystem;
  switch (FCommand.CursorIndex) {
    case RowNewGame:
      NewGame();
      break;
    case RowContinue:
      // With no usable save, Continue buzzes and the title stays as it is.
      if (!FContinueAvailable) {
        System.PlaySystemSound(TSystemSound::Buzzer);
        break;
      }
      System.PlaySystemSound(TSystemSound::Decision);
      Leave();
      LcfSaveFileScene->Prepare(false, false);
      System.SetScene(TSceneId::SaveFile);
      break;
    default:
      System.PlaySystemSound(TSystemSound::Decision);
      System.FadeOutMusic(400);
      FadeOut(4);
      platform::Current().GetApp().Terminate();
      break;
  }
}

void TLcfTitleScene::Draw() {
  if (!FStarted) return;
  TAuroraBoard& S = Screen();
  S.FillRect(FullScreen, LcfgSystem->SystemGraphic().GetBackgroundColor());
  // With neither flag set, only the background colour lies under the commands.
  if (LogoPending || TitleShown) S.DrawSheet(0, 0, FullScreen, FPicture);
  FCommand.Draw();
}

// ---- game over

TLcfGameOverScene::TLcfGameOverScene() { FPicture.SetSize(ScreenWidth, ScreenHeight); }

void TLcfGameOverScene::Reset() {
  TLcfScene::Reset();
  FStarted = false;
}

void TLcfGameOverScene::Start() {
  FPicture.SetSize(ScreenWidth, ScreenHeight);
  LoadPicture(FPicture, LcfSystem->GameOverPicture, "GameOver");

  FStarted = true;
  FadeIn(1);
}

void TLcfGameOverScene::Leave() {
  FadeOut(1);
  Reset();
  // Update unwinds through the throw, so nothing after Leave runs in this scene.
  throw EAuroraDrawReset();
}

void TLcfGameOverScene::Update() {
  if (!FStarted) Start();
  if (Pressed(InputDecision) || Pressed(InputCancel)) Leave();
}

void TLcfGameOverScene::Draw() {
  if (!FStarted) return;
  TAuroraBoard& S = Screen();
  S.FillRect(FullScreen, 0);
  S.DrawSheet(0, 0, FullScreen, FPicture);
}
