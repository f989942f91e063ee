#include "scenes/GameSaveFile.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "data/CatalogStream.h"
#include "data/LD_Resource.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_Map.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"
#include "media/AuroraDraw.h"
#include "media/MultiInput.h"
#include "platform/ErrorLine.h"
#include "scenes/GameField.h"

TLcfSaveFileScene* LcfSaveFileScene = nullptr;

namespace {

constexpr int NormalColour = 0, LabelColour = 1, EmptyColour = 3;
constexpr int ArrowX = 152, TopBandY = 32, BottomBandY = 232;
constexpr int LastTopSlot = TLcfSaveFileScene::SlotCount - TLcfSaveFileScene::VisibleSlots + 1;
constexpr int ScrollStep = 8;

// The screen only buzzes at a save that cannot be written or read; the line on stderr says which
// file and why.
void SayFailure(const char* What, const std::exception& E) {
  const std::string Detail = FailedFileOf(E);
  platform::PrintErrorLine(std::string(What) + ": " + (Detail.empty() ? E.what() : Detail));
}

const std::string& Term(int32_t Id) { return LcfVocabulary->Term(Id); }

bool Pressed(int Button) { return MultiInput->IsPressed(Button); }
bool Repeated(int Button) { return MultiInput->IsRepeated(Button); }

std::string Format(const char* Pattern, int32_t Value) {
  char Text[16];
  std::snprintf(Text, sizeof Text, Pattern, Value);
  return Text;
}

void PlaySound(TSystemSound Slot) { LcfgSystem->PlaySystemSound(Slot); }

}  // namespace

// ---- slot window

TLcfSaveFileWindow::TLcfSaveFileWindow() {
  for (TAuroraSheet& Face : FFaces) {
    Face.SetSize(FaceSize, FaceSize);
    Face.SetTransparent(true);
  }
}

void TLcfSaveFileWindow::SetUp(int N, bool SaveMode) {
  TLcfWindow::SetUp(0, 0, 320, 64, false);
  ItemCount = 1;
  CursorWidth = 6 * int(Term(FileWord).size()) + 15;
  FSlot = N;
  FTimeStamp = 0;
  if (LcfgSaveData->ReadHeader(N)) FTimeStamp = std::max(LcfgSaveHeader->SaveTime, 0.0);
  const bool Holds = HoldsSave();
  DrawText(8, 8, true, Holds || SaveMode ? NormalColour : EmptyColour,
           Term(FileWord) + '\1' + Format("%2d", N));
  for (TAuroraSheet& Face : FFaces) Face.Clear();
  if (!Holds) return;
  const TLcfgSaveHeader& H = *LcfgSaveHeader;
  DrawText(8, 24, true, NormalColour, H.LeaderName);
  DrawText(8, 40, true, LabelColour, Term(LevelShortWord));
  DrawText(20, 40, true, NormalColour, Format("%2d", H.LeaderLevel));
  DrawText(50, 40, true, LabelColour, Term(HpShortWord));
  DrawText(62, 40, true, NormalColour, Format("%3d", H.LeaderHitPoints));
  for (int I = 0; I < FaceCount; ++I) {
    if (H.FaceName(I).empty()) continue;
    std::string Path;
    FindFaceFile(H.FaceName(I), Path);
    const int32_t Index = std::clamp(H.FaceIndex(I), 0, 1 << 20);
    FFaces[size_t(I)].LoadFromFileAt(Path, Index % 4 * FaceSize, Index / 4 * FaceSize, false);
  }
}

void TLcfSaveFileWindow::Draw() {
  TLcfWindow::Draw();
  if (!IsVisible()) return;
  for (int I = 0; I < FaceCount; ++I) {
    AuroraDraw->Board()->DrawSheet(FX + 96 + 56 * I, FY + 8, {0, 0, FaceSize, FaceSize}, FFaces[size_t(I)]);
  }
}

// ---- scene

TLcfSaveFileScene::TLcfSaveFileScene() = default;

void TLcfSaveFileScene::Reset() {
  TLcfScene::Reset();
  Started = false;
  FHelp.Hide();
  for (TLcfSaveFileWindow& W : FSlots) W.Hide();
  SaveMode = BackToMenu = false;
  TopSlot = CursorSlot = 1;
  FrameCounter = ScrollOffset = 0;
}

void TLcfSaveFileScene::Prepare(bool Save, bool ToMenu) {
  SaveMode = Save;
  BackToMenu = ToMenu;
}

void TLcfSaveFileScene::Start() {
  Screen().Clear();
  Display().Present();
  Started = true;
  FHelp.SetUp(0, 0, 320, 32, false);
  FHelp.SetText(Term(SaveMode ? SaveQuestionWord : LoadQuestionWord));
  for (int N = 1; N <= SlotCount; ++N) SlotWindow(N).SetUp(N, SaveMode);
  if (SaveMode) {
    // A save may hold any number here; the cursor stays on the screen's slots.
    CursorSlot = std::clamp<int32_t>(LcfgSystem->LastSaveSlot, 1, SlotCount);
  } else {
    CursorSlot = 1;
    double Newest = 0;
    for (int N = 1; N <= SlotCount; ++N)
      if (SlotWindow(N).TimeStamp() > Newest) Newest = SlotWindow(N).TimeStamp(), CursorSlot = N;
  }
  TopSlot = std::clamp(CursorSlot - 2, 1, LastTopSlot);
  SlotWindow(CursorSlot).SetActive(true);
  FrameCounter = 0;
  FadeIn(20);
}

void TLcfSaveFileScene::Leave() {
  FadeOut(20);
  Screen().Clear();
  Display().Present();
  Started = false;
  FHelp.Hide();
  for (TLcfSaveFileWindow& W : FSlots) W.Hide();
  FrameCounter = ScrollOffset = 0;
}

void TLcfSaveFileScene::LeaveTo(TSceneId Next) {
  Leave();
  LcfgSystem->SetScene(Next);
}

void TLcfSaveFileScene::MoveCursor(int Delta) {
  PlaySound(TSystemSound::Cursor);
  SlotWindow(CursorSlot).ShowCursor(false);
  CursorSlot += Delta;
  SlotWindow(CursorSlot).SetActive(true);
  if (Delta > 0 && CursorSlot >= TopSlot + VisibleSlots) {
    ++TopSlot;
    ScrollOffset -= SlotHeight;
  } else if (Delta < 0 && CursorSlot < TopSlot) {
    --TopSlot;
    ScrollOffset += SlotHeight;
  }
}

void TLcfSaveFileScene::SaveHere() {
  TLcfgSystem& System = *LcfgSystem;
  PlaySound(TSystemSound::Decision);
  const int32_t OldSlot = System.LastSaveSlot, OldCount = System.SaveCount;
  System.LastSaveSlot = CursorSlot;
  ++System.SaveCount;
  try {
    LcfgSaveData->SaveSlot(CursorSlot);
  } catch (const std::exception& E) {
    SayFailure("Save not written", E);
    // The slot keeps its old save (written whole or not at all); the player may pick another.
    System.LastSaveSlot = OldSlot;
    System.SaveCount = OldCount;
    PlaySound(TSystemSound::Buzzer);
    return;
  }
  LeaveTo(BackToMenu ? TSceneId::Menu : TSceneId::Map);
}

void TLcfSaveFileScene::LoadHere() {
  // The slot's file is read once and loaded twice: first to learn whether it is good, then, after
  // the decision sound and the fade-out, for good. A slot whose save cannot be read keeps the
  // screen; the failed load put the game back as it was. A good one is put back too: the decision
  // sound and the fade-out still belong to the game as it stands here, with its own sounds and
  // system graphic, until the load itself.
  TLcfgSaveData& SaveData = *LcfgSaveData;
  TLcfgSaveData::TSlotFile File;
  TByteWriter Before;
  SaveData.WriteStream(Before);
  // A file gone since the screen read its header loads nothing: the game stays as it is.
  bool Loaded = false;
  try {
    Loaded = SaveData.ReadSlot(CursorSlot, File);
    if (Loaded) SaveData.Load(File);
  } catch (const std::exception& E) {
    Loaded = false;
    SayFailure("Save not loaded", E);
  }
  if (!Loaded) {
    PlaySound(TSystemSound::Buzzer);
    return;
  }
  try {
    SaveData.ResetAll();
    TByteReader Back(Before.Bytes());
    SaveData.ReadStream(Back);
  } catch (const std::exception&) {
    // Bytes written a moment ago by the same objects; should the media around them fail, the game
    // stands as far as they were read until the load below.
  }
  TLcfgSystem& System = *LcfgSystem;
  PlaySound(TSystemSound::Decision);
  System.FadeOutMusic(800);
  Leave();
  for (int I = 0; I < 48; ++I) WaitFrame();
  System.StopMusic();
  for (int I = 0; I < 16; ++I) WaitFrame();
  try {
    SaveData.Load(File);
  } catch (const std::exception& E) {
    // The same bytes loaded a moment ago; only what they lead to (the map unit's file) can have
    // changed since. The failed load put back the game as it stood: back to the screen.
    SayFailure("Save not loaded", E);
    PlaySound(TSystemSound::Buzzer);
    return;
  }
  TLcfgSystem& Restored = *LcfgSystem;
  Restored.SetScene(TSceneId::Map);
  Restored.CurrentMusic.FadeIn = 0;
  Restored.PlayMusic(Restored.CurrentMusic, true);
  LcfgMap->RefreshPages();
  LcfFieldScene->FadeIn(3);
}

void TLcfSaveFileScene::Decide() {
  if (SaveMode) {
    SaveHere();
  } else if (SlotWindow(CursorSlot).HoldsSave()) {
    LoadHere();
  } else {
    PlaySound(TSystemSound::Buzzer);
  }
}

void TLcfSaveFileScene::Update() {
  if (!Started) Start();
  FHelp.Update();
  for (TLcfSaveFileWindow& W : FSlots) W.Update();
  ++FrameCounter;
  ScrollOffset =
      ScrollOffset > 0 ? std::max(ScrollOffset - ScrollStep, 0) : std::min(ScrollOffset + ScrollStep, 0);
  if (ScrollOffset == 0) {
    if (Repeated(InputDown) && CursorSlot < SlotCount)
      MoveCursor(1);
    else if (Repeated(InputUp) && CursorSlot > 1)
      MoveCursor(-1);
  }
  if (Pressed(InputDecision)) {
    Decide();
  } else if (Pressed(InputCancel)) {
    PlaySound(TSystemSound::Cancel);
    LeaveTo(SaveMode ? (BackToMenu ? TSceneId::Menu : TSceneId::Map) : TSceneId::Title);
  }
}

void TLcfSaveFileScene::Draw() {
  if (!Started) return;
  for (int N = 1; N <= SlotCount; ++N) {
    TLcfSaveFileWindow& W = SlotWindow(N);
    W.MoveTo((N - TopSlot) * SlotHeight + 40 - ScrollOffset);
    W.Draw();
  }
  FHelp.Draw();
  TAuroraBoard& S = Screen();
  const uint32_t Background = LcfgSystem->SystemGraphic().GetBackgroundColor();
  S.FillRect({0, TopBandY, ScreenWidth, TopBandY + 8}, Background);
  S.FillRect({0, BottomBandY, ScreenWidth, BottomBandY + 8}, Background);
  if (FrameCounter / 20 % 2 == 0) {
    TLcfSystemGraphic& G = LcfgSystem->SystemGraphic();
    if (TopSlot > 1) G.DrawUpArrow(ArrowX, TopBandY);
    if (TopSlot < LastTopSlot) G.DrawDownArrow(ArrowX, BottomBandY);
  }
}
