/*
 * Runs the test-play editor of switches and variables. A page window on the left picks one of ten
 * pages in the current group, a list window on the right shows that page's ten ids, and a value
 * window edits one variable digit by digit. All three read and change one shared TLcfDebugPlace
 * (mode, each table's page, list cursor), so the place outlasts Reset. Each Update runs the three
 * windows' own updates, then gives the keys to one of them: the value window when it shows and is
 * active, else the list, else the pages. Start runs on the first Update; Draw does nothing before
 * it.
 */
#include "scenes/GameDebugScene.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/LD_Switch.h"
#include "data/LD_Variable.h"
#include "game/LGD_Map.h"
#include "media/AuroraDraw.h"
#include "media/GR_System.h"
#include "media/MultiInput.h"

TLcfDebugScene* LcfDebugScene = nullptr;

namespace {

constexpr platform::Rect FullScreen{0, 0, TLcfScene::ScreenWidth, TLcfScene::ScreenHeight};
constexpr int Rows = 10;

bool Pressed(int Button) { return MultiInput->IsPressed(Button); }
// Tests the Input bit of the key-repeat mask, so a held key acts again at the repeat rate, not
// only on the first press.
bool Repeated(int Input) { return (MultiInput->Repeat() & 1u << Input) != 0; }

void Play(TSystemSound Slot) { LcfgSystem->PlaySystemSound(Slot); }

template <class... T>
std::string Format(const char* Pattern, T... Values) {
  // snprintf cuts longer text at 63 characters and always ends it with a terminator.
  char Text[64];
  std::snprintf(Text, sizeof Text, Pattern, Values...);
  return Text;
}

}  // namespace

int TLcfDebugPlace::Count() const {
  if (Mode == Switches) return LcfSwitch->Count();
  return LcfVariable->Count();
}

// ---- page window

void TLcfDebugLeftWindow::SetUp() {
  TLcfWindow::SetUp(0, 32, 96, 176, false);
  ItemCount = Rows;
  SetActive(true);
  // The row is the page within its group: page 23 puts the cursor on row 3 of group 2.
  SetCursor(FPlace.Page() % Rows);
  Refresh();
}

void TLcfDebugLeftWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!IsVisible()) return;
  const int Group = FPlace.Page() / Rows;
  const char* Letter = FPlace.Mode == TLcfDebugPlace::Switches ? "S" : "V";
  for (int I = 0; I < Rows; ++I) {
    // Group 2, row 3 gives First 231, so the row shows the ids 0231 to 0240.
    const int First = 100 * Group + 10 * I + 1;
    DrawText(8, 16 * I + 8, true, 0,
             std::string(Letter) + "\1[\1" + Format("%.4d-%.4d", First, First + 9) + "\1]");
  }
  DrawCell(CursorIndex, true);
}

// ---- list window

void TLcfDebugRightWindow::SetUp() {
  TLcfWindow::SetUp(96, 32, 224, 176, false);
  ItemCount = Rows;
  SetCursor(FPlace.ListCursor);
  Refresh();
}

int32_t TLcfDebugRightWindow::CurrentId() const {
  // Page 23 with the cursor on row 4 gives id 235; an id past the table's count yields 0.
  const int32_t Id = FPlace.Page() * Rows + CursorIndex + 1;
  return Id <= FPlace.Count() ? Id : 0;
}

void TLcfDebugRightWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!IsVisible()) return;
  const bool Switches = FPlace.Mode == TLcfDebugPlace::Switches;
  for (int I = 0; I < Rows; ++I) {
    const int32_t Id = FPlace.Page() * Rows + I + 1;
    // The last page of a table can be partly filled; the rows past Count stay blank.
    if (Id > FPlace.Count()) break;
    const int Y = 16 * I + 8;
    std::string Name;
    if (Switches && LcfSwitch->Find(Id)) Name = LcfSwitch->Find(Id)->Name;
    if (!Switches && LcfVariable->Find(Id)) Name = LcfVariable->Find(Id)->Name;
    DrawText(8, Y, true, 0, Format("%.4d:", Id) + Name);
    if (Switches)
      DrawText(180, Y, true, 0, LcfgSystem->GetSwitch(Id) ? "[ ON ]" : "[\1OFF\1]");
    else
      DrawText(168, Y, true, 0, Format("%8d", LcfgSystem->GetVariable(Id)));
  }
  DrawCell(CursorIndex, true);
}

// ---- value window

int TLcfDebugValueWindow::Digits() { return PrimeRules() ? 6 : 7; }

int32_t TLcfDebugValueWindow::MaxValue() { return PrimeRules() ? PrimeLimit : Limit; }

void TLcfDebugValueWindow::SetUp(int32_t Value) {
  // A value beyond the digits is shown clamped, never in more cells than the window has.
  FValue = std::clamp(Value, -MaxValue(), MaxValue());
  FEdited = false;
  // One sign column plus the digits: 8 columns, or 7 under PrimeRules.
  Columns = Digits() + 1;
  TLcfWindow::SetUp(120, 104, PrimeRules() ? 94 : 110, 32, false);
  ItemCount = Columns;
  CursorWidth = 6;
  ColumnWidth = 12;
  SetActive(true);
  SetCursor(Columns - 1);
  Refresh();
  DrawCell(CursorIndex, true);
}

std::string TLcfDebugValueWindow::DigitText() const {
  // The magnitude zero-padded to the digit count: 42 with seven digits becomes 0000042.
  return Format(Digits() == 6 ? "%.6d" : "%.7d", std::abs(FValue));
}

void TLcfDebugValueWindow::DrawItem(int X, int Y, int Index) {
  // Column 0 draws the sign and column K draws the K-th digit of DigitText.
  const std::string Text = (FValue < 0 ? "-" : "+") + DigitText();
  DrawText(X, Y, false, 0, Text.substr(size_t(Index), 1));
}

void TLcfDebugValueWindow::Update() {
  TLcfWindow::Update();
  if (!IsOpenIdle() || !Active) return;
  const bool Up = Repeated(InputUp), Down = Repeated(InputDown);
  if (!Up && !Down) return;
  // The sign column flips the sign; a value of 0 stays 0.
  if (CursorIndex == 0) {
    FValue = -FValue;
  } else {
    std::string Digits = DigitText();
    char& D = Digits[size_t(CursorIndex - 1)];
    // Down adds 9 modulo 10, which steps the digit down with wrap: 0 goes to 9, and Up takes 9 to
    // 0. The other digits never carry.
    D = char('0' + (D - '0' + (Down ? 9 : 1)) % 10);
    // atoi reads the padded digits back as the magnitude, and the sign from before is put on
    // again.
    const int32_t Magnitude = std::atoi(Digits.c_str());
    FValue = FValue < 0 ? -Magnitude : Magnitude;
  }
  FEdited = true;
  PlaySystemSound(TSystemSound::Cursor);
  Refresh();
  DrawCell(CursorIndex, true);
}

// ---- scene

TLcfDebugScene::TLcfDebugScene() : FPages(FPlace), FList(FPlace) {}

void TLcfDebugScene::Open(TSceneId From) {
  FReturnTo = From;
  LcfgSystem->SetScene(TSceneId::Debug);
}

void TLcfDebugScene::Reset() {
  TLcfScene::Reset();
  FPages.Hide();
  FList.Hide();
  FValue.Hide();
  FStarted = false;
}

void TLcfDebugScene::Start() {
  FStarted = true;
  FPages.SetUp();
  FList.SetUp();
}

void TLcfDebugScene::Leave() {
  // Kept in the place, so the next Start puts the list cursor back on the same row.
  FPlace.ListCursor = FList.CursorIndex;
  Reset();
  LcfgSystem->SetScene(FReturnTo);
  // Only Open sets the return scene, so a later leave without Open goes back to the map.
  FReturnTo = TSceneId::Map;
  LcfgMap->RefreshPages();
}

void TLcfDebugScene::RefreshBoth() {
  FPages.Refresh();
  FList.Refresh();
}

void TLcfDebugScene::OtherTable(bool LastGroup) {
  FPlace.Mode = 1 - FPlace.Mode;
  // With 250 variables and the page cursor on row 3, LastGroup is 249 / 100 = 2, so the page
  // becomes 23.
  FPlace.Page() = (LastGroup ? FPlace.LastGroup() : 0) * Rows + FPages.CursorIndex;
}

void TLcfDebugScene::UpdatePages() {
  int& Page = FPlace.Page();
  const int Was = Page;
  // The group stays and the row comes from the page cursor: page 23 with the cursor moved to row 5
  // becomes 25.
  Page = Page / Rows * Rows + FPages.CursorIndex;
  if (Page != Was) FList.Refresh();
  const int Group = Page / Rows;
  if (Repeated(InputRight)) {
    Play(TSystemSound::Cursor);
    // Right past the last group goes to the other table's first group; Left before group 0 goes to
    // the other table's last group.
    if (Group < FPlace.LastGroup())
      Page += Rows;
    else
      OtherTable(false);
    RefreshBoth();
  } else if (Repeated(InputLeft)) {
    Play(TSystemSound::Cursor);
    if (Group <= 0)
      OtherTable(true);
    else
      Page -= Rows;
    RefreshBoth();
  } else if (Pressed(InputDecision)) {
    Play(TSystemSound::Decision);
    FPages.SetActive(false);
    // The page cursor stays drawn while the list takes the keys.
    FPages.ShowCursor(true);
    FList.SetActive(true);
  } else if (Pressed(InputCancel)) {
    Play(TSystemSound::Cancel);
    Leave();
  }
}

void TLcfDebugScene::UpdateList() {
  const int32_t Id = FList.CurrentId();
  // Id 0 is a row past the table's end, so the decision does nothing and plays no sound.
  if (Pressed(InputDecision) && Id != 0) {
    Play(TSystemSound::Decision);
    if (FPlace.Mode == TLcfDebugPlace::Switches) {
      LcfgSystem->SetSwitch(Id, LcfgSystem->GetSwitch(Id) ? 0 : 1);
      FList.Refresh();
    } else {
      FList.SetActive(false);
      FList.ShowCursor(true);
      // The list stays on the same row and inactive, so UpdateValue writes to the same CurrentId.
      FValue.SetUp(LcfgSystem->GetVariable(Id));
    }
  } else if (Pressed(InputCancel)) {
    Play(TSystemSound::Cancel);
    FPages.SetActive(true);
    FList.ShowCursor(false);
  }
}

void TLcfDebugScene::UpdateValue() {
  if (Pressed(InputDecision)) {
    Play(TSystemSound::Decision);
    FValue.Hide();
    // Only an edit changes the variable: the editor holds fewer digits than a variable.
    if (FValue.Edited()) LcfgSystem->SetVariable(FList.CurrentId(), FValue.Value());
    FList.Refresh();
    FList.SetActive(true);
  } else if (Pressed(InputCancel)) {
    Play(TSystemSound::Cancel);
    FValue.Hide();
    FList.SetActive(true);
  }
}

void TLcfDebugScene::Update() {
  if (!FStarted) Start();
  FPages.Update();
  FList.Update();
  FValue.Update();
  // Only the innermost active window reacts to the keys in a frame.
  if (FValue.IsVisible() && FValue.Active)
    UpdateValue();
  else if (FList.Active)
    UpdateList();
  else if (FPages.Active)
    UpdatePages();
}

void TLcfDebugScene::Draw() {
  if (!FStarted) return;
  // The background fills the screen before any window draws over it.
  Screen().FillRect(FullScreen, LcfgSystem->SystemGraphic().GetBackgroundColor());

  FPages.Draw();
  FList.Draw();
  FValue.Draw();
}
