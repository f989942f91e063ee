// The party status window of the battle: rows, gauges and the member cursor.
#include <algorithm>
#include <cstdio>

#include "data/LD_Battle.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "media/GR_System.h"
#include "media/MultiInput.h"
#include "scenes/GameBattleWindows.h"

namespace {

// Gauges are 25 pixels wide. The three kinds select the HP, SP or time gauge passed to DrawGauge.
constexpr int GaugeWidth = 25;
constexpr int GaugeHp = 0, GaugeSp = 1, GaugeTime = 2;

const std::string& Term(int32_t Id) { return LcfVocabulary->Term(Id); }

// The 24-byte buffer holds any 32-bit value in the patterns used here; anything longer would be
// cut off by snprintf.
std::string Format(const char* Pattern, int32_t Value) {
  char Text[24];
  std::snprintf(Text, sizeof Text, Pattern, Value);
  return Text;
}

bool GaugeFull(int Index) {
  const TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(Index);
  return M && M->Gauge >= TLcfgUnitItem::GaugeFull;
}

// Fill of a 25-pixel gauge for Value of Max; empty when there is no maximum.
int Fill(int32_t Value, int32_t Max) {
  // The product is taken in 64 bits so that a large value times 25 cannot overflow. For example,
  // 150 of 300 gives 3750 / 300 = 12 pixels (truncated). Values below 0 clamp to 0, and values
  // above the maximum clamp to 25.
  return Max > 0 ? int(std::clamp<int64_t>(int64_t{Value} * GaugeWidth / Max, 0, GaugeWidth)) : 0;
}

// System2 digits end at X + 72: the value's leftmost digit moves left by 8 per digit.
int DigitsX(int32_t Value, int X, int Thousands, int Hundreds, int Tens, int Ones) {
  // The Hp call passes offsets 40, 48, 56 and 64, so 345 starts at X + 48 and 7 at X + 64. The Sp
  // call places four digits where three go.
  if (Value >= 1000) return X + Thousands;
  if (Value >= 100) return X + Hundreds;
  if (Value >= 10) return X + Tens;
  return X + Ones;
}

}  // namespace

TLcfBattleStatusWindow::TLcfBattleStatusWindow(TLcfBattleWindowHost& Host, bool CustomCursor) : FHost(Host) {
  CustomCursorMode = CustomCursor;
}

// Layout 0 sets the window further right (104) than the other layouts (76).
void TLcfBattleStatusWindow::SetUp() { SetUpAt(LcfBattleLayout() == 0 ? 104 : 76); }

void TLcfBattleStatusWindow::SetUpAt(int X) {
  // Small windows start 12 pixels lower and are 12 pixels shorter, so both sizes end at y 240.
  const int Width = LcfBattleLayout() == 0 ? 216 : 244;
  if (LcfBattleSmallWindows())
    TLcfWindow::SetUp(X, 172, Width, 68, false);
  else
    TLcfWindow::SetUp(X, 160, Width, 80, false);
  // There is one row per current member at setup; Draw enlarges this later if the party grows.
  VisibleRows = ItemCount = LcfgPartyInfo->MemberCount();
  Refresh();
}

int TLcfBattleStatusWindow::RowTop() const { return LcfBattleSmallWindows() ? 2 : 8; }

int TLcfBattleStatusWindow::RowHeightOf() const { return LcfBattleSmallWindows() ? 15 : 16; }

int TLcfBattleStatusWindow::TimeFill(int32_t Gauge) {
  // Each pixel stands for GaugeFull / 25 gauge units in whole units, and the result is clamped to
  // 0 to 25.
  return std::clamp(Gauge / (TLcfgUnitItem::GaugeFull / GaugeWidth), 0, GaugeWidth);
}

void TLcfBattleStatusWindow::Refresh() {
  TLcfWindow::Refresh();
  DrawRows();
}

void TLcfBattleStatusWindow::DrawRows() {
  if (!IsVisible()) return;
  for (int I = 0; I < LcfgPartyInfo->MemberCount(); ++I) DrawRow(I);
}

void TLcfBattleStatusWindow::DrawRow(int Index) {
  const TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(Index);
  if (!M) return;
  // Rows are RowHeightOf apart, starting below RowTop: row 2 of a normal window is at 8 + 2 * 16 =
  // 40.
  const int Y = RowTop() + Index * RowHeightOf();
  DrawText(8, Y, true, 0, M->GetName());
  DrawText(84, Y, true, M->TopStateColour(), M->TopStateName());
  // Layout 0 shows only the HP figure; the other layouts add the labels, maximum HP and SP.
  if (LcfBattleLayout() == 0) {
    DrawText(140, Y, true, M->HpColour(), Format("%4d", M->Hp));
    return;
  }
  DrawText(140, Y, true, 1, Term(HpShortWord));
  DrawText(206, Y, true, 1, Term(SpShortWord));
  DrawText(152, Y, true, M->HpColour(), Format("%4d", M->Hp));
  DrawText(176, Y, true, 0, Format("/%4d", M->GetMaxHp()));
  DrawText(218, Y, true, M->SpColour(), Format("%3d", M->Sp));
}

// The ally target window is a status window too; the gauges must run once a frame.
void TLcfBattleStatusWindow::Update() {
  TLcfWindow::Update();
  // In custom cursor mode, the window drives the host's active time itself once a frame.
  if (CustomCursorMode) FHost.UpdateActiveTime();
}

// Moves the cursor up or down to the next member whose gauge is full, wrapping at the ends. The
// current member is not tried again, and with no other full gauge the cursor stays put. With 4
// members and the cursor on 0, Up tries 3, 2, then 1, because ((0 - 1) % 4 + 4) % 4 = 3.
void TLcfBattleStatusWindow::CustomCursorInput() {
  const int N = LcfgPartyInfo->MemberCount();
  const int Step = Pressed(InputDown) ? 1 : Pressed(InputUp) ? -1 : 0;
  if (Step == 0 || N == 0) return;
  for (int K = 1; K < N; ++K) {
    const int Index = ((CursorIndex + Step * K) % N + N) % N;
    if (GaugeFull(Index)) {
      CursorIndex = Index;
      return;
    }
  }
}

void TLcfBattleStatusWindow::Draw() {
  if (!IsVisible()) return;
  const int Layout = LcfBattleLayout();
  TLcfSystemGraphic* G = Graphic();
  if (Layout == 2) {
    DrawColumns();
  } else {
    // Rows are redrawn only on every 8th frame, not on each frame.
    if (FrameCounter % 8 == 0) {
      // A member who joined during the battle gets a row.
      if (LcfgPartyInfo->MemberCount() > ItemCount) VisibleRows = ItemCount = LcfgPartyInfo->MemberCount();
      Refresh();
      if (CursorShown) DrawCell(CursorIndex, true);
    }
    TLcfWindow::Draw();
    if (Layout == 0) DrawTimeGauges(FX + 176, false);
    if (Layout == 1 && !FTranslucent) DrawTimeGauges(FX + 212, true);
  }
  const TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(CursorIndex);
  // The battle cursor hangs 40 pixels above the selected member's screen position.
  if (G && M && CursorShown && Active) G->DrawBattleCursor2(M->ScreenX, M->ScreenY - 40, FrameCounter);
}

// Only a translucent window shows the gauges beneath it; an opaque one gets them drawn on top.
void TLcfBattleStatusWindow::DrawUnderSurface() {
  if (LcfBattleLayout() == 1 && FTranslucent) DrawTimeGauges(FX + 212, false);
}

void TLcfBattleStatusWindow::DrawTimeGauges(int X, bool Overlay) {
  TLcfSystemGraphic* G = Graphic();
  if (!G) return;
  for (int I = 0; I < LcfgPartyInfo->MemberCount(); ++I) {
    const TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(I);
    if (!M) continue;
    const int Y = FY + RowTop() + I * RowHeightOf();
    // The overlay form is used in layout 1 when the window is opaque and drawn after it; the plain
    // gauge goes beneath a translucent window.
    if (Overlay)
      G->DrawTimeGaugeOverlay(X, Y, TimeFill(M->Gauge));
    else
      G->DrawGauge(X, Y, GaugeTime, TimeFill(M->Gauge));
  }
}

void TLcfBattleStatusWindow::DrawColumns() {
  TLcfSystemGraphic* G = Graphic();
  if (!G) return;
  const int H = RowHeightOf(), Top = FY + RowTop();
  for (int I = 0; I < LcfgPartyInfo->MemberCount(); ++I) {
    const TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(I);
    if (!M) continue;
    // Each member gets an 80-pixel column, with the face and HP on the first row, SP on the second
    // and the time gauge on the third.
    const int C = FX + 80 * I;
    LcfgPartyInfo->DrawFace(I, C, Top + H);
    G->DrawGauge(C + 48, Top + H, GaugeHp, Fill(M->Hp, M->GetMaxHp()));
    G->DrawNumber(DigitsX(M->Hp, C, 40, 48, 56, 64), Top + H, M->Hp);
    G->DrawGauge(C + 48, Top + 2 * H, GaugeSp, Fill(M->Sp, M->GetMaxSp()));
    G->DrawNumber(DigitsX(M->Sp, C, 48, 48, 56, 64), Top + 2 * H, M->Sp);
    G->DrawGauge(C + 48, Top + 3 * H, GaugeTime, TimeFill(M->Gauge));
  }
}
