// The party windows of the menu, the teleport destinations, the party order and the end-game
// question.
#include "scenes/GameMenuWindows.h"

#include <algorithm>
#include <cstdio>

#include "data/LD_MapTree.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_Host.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Teleport.h"
#include "media/MultiInput.h"

namespace {

// Writes one integer through a printf pattern into at most 23 characters; the int cast matches the
// %d that every pattern here uses, so "%4d" with 37 gives "  37".
std::string Format(const char* Pattern, int32_t Value) {
  char Text[24];
  std::snprintf(Text, sizeof Text, Pattern, int(Value));
  return Text;
}

// The experience as "current/next-level total", or dashes at the maximum level.
std::string ExperienceText(const TLcfgPlayerItem& A) {
  if (A.GetLevel() >= A.GetMaxLevel()) return "-------/-------";
  char Text[32];
  // Each number is padded to seven places, so the result is 15 characters wide, the same width as
  // the dashes shown at the maximum level.
  std::snprintf(Text, sizeof Text, "%7d/%7d", int(A.GetExp()), int(A.GetNextLevelExp()));
  return Text;
}

}  // namespace

const std::string& MenuTerm(int32_t Id) { return LcfVocabulary->Term(Id); }

std::string MenuExperienceText(const TLcfgPlayerItem& A) { return ExperienceText(A); }

// ---- member windows

void TLcfMemberWindow::LayOutMembers(int X, int Y, int Width, int Height, int CursorX, int CursorW) {
  // The cursor is inset 4 pixels on each side of the given span: CursorX 64 and CursorW 160 give
  // LeftMargin 68 and CursorWidth 152.
  TLcfWindow::SetUp(X, Y, Width, Height, false);
  LeftMargin = CursorX + 4;
  CursorWidth = CursorW - 8;
  CursorHeight = 48;
  RowHeight = MemberPitch;
  TopMargin = 8;
  // VisibleRows is the party maximum, while ItemCount is the current member count.
  VisibleRows = TLcfgPartyInfo::MaxMembers;
  ItemCount = LcfgPartyInfo->MemberCount();
  // Refresh comes last because it reads the margins and counts set above.
  Refresh();
}

void TLcfMemberWindow::Refresh() {
  if (!IsVisible()) return;
  // The frame is redrawn and the contents cleared before any member is drawn. Each member goes in
  // at Y = MemberPitch * index, so the third member starts at 116.
  FSurface.DrawSheet(0, 0, FFrameSheet.GetBoundsRect(), FFrameSheet);
  FContents.FillRect(FContents.GetBoundsRect(), 0);
  for (int I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
    if (const TLcfgPlayerItem* A = LcfgPartyInfo->GetMember(I)) DrawMember(I, MemberPitch * I, *A);
  // The contents are copied inside the 8-pixel frame border.
  FSurface.DrawSheet(8, 8, {8, 8, FWidth - 8, FHeight - 8}, FContents);
  // The cursor is drawn after the contents copy so that it stays on top.
  if (CursorShown) DrawCell(CursorIndex, true);
}

void TLcfMemberWindow::CursorOnWholeParty() {
  // The old cursor cell is erased while TopMargin and CursorHeight still describe it.
  DrawCell(CursorIndex, false);
  TopMargin = 8;
  // The cursor spans every member row less 10 pixels: with three members that is 3 * 58 - 10 =
  // 164.
  CursorHeight = LcfgPartyInfo->MemberCount() * MemberPitch - 10;
  // With one item and the index at 0, the cursor cannot move.
  ItemCount = 1;
  CursorIndex = 0;
  DrawCell(0, CursorShown);
}

void TLcfMemberWindow::CursorFixedOn(int Member) {
  DrawCell(CursorIndex, false);
  // The cursor moves to the member's row: member 2 gives a TopMargin of 124.
  TopMargin = MemberPitch * Member + 8;
  CursorHeight = 48;
  ItemCount = 1;
  CursorIndex = 0;
  DrawCell(0, CursorShown);
}

void TLcfMemberWindow::DrawFaces(int FaceX) {
  // Faces are drawn only once OpeningStep has reached 8, the same value the message window treats
  // as fully open.
  if (!IsVisible() || OpeningStep != 8) return;
  for (int I = 0; I < LcfgPartyInfo->MemberCount(); ++I) {
    const TLcfgPlayerItem* A = LcfgPartyInfo->GetMember(I);
    // Only when FaceX is 4 is a member with a nonzero Row drawn 8 pixels further right.
    const int Shift = FaceX == 4 && A && A->Row != 0 ? 8 : 0;
    // Faces are drawn at screen coordinates from FX and FY, not into the contents.
    LcfgPartyInfo->DrawFace(I, FX + FaceX + Shift, FY + MemberPitch * I + 8);
  }
}

void TLcfMenuStatusWindow1::SetUp() {
  Hide();
  // Hide comes first, so the Refresh inside LayOutMembers returns at once instead of drawing.
  LayOutMembers(88, 0, 232, 240, 64, 160);
}

void TLcfMenuStatusWindow1::DrawMember(int Index, int R, const TLcfgPlayerItem& A) {
  // Under PrimeRules the older layout replaces this one entirely.
  if (PrimeRules()) return DrawPrimeMember(Index, R, A);
  Text(64, R + 8, 0, A.GetName());
  Text(152, R + 8, 0, A.GetTitle());
  Text(64, R + 24, 1, MenuTerm(LevelShortWord));
  Text(158, R + 24, 1, MenuTerm(HpShortWord));
  Text(158, R + 40, 1, MenuTerm(SpShortWord));
  Text(76, R + 24, 0, Format("%2d", A.GetLevel()));
  Text(106, R + 24, A.TopStateColour(), A.TopStateName());
  Text(64, R + 40, 0, ExperienceText(A));
  Text(170, R + 24, A.HpColour(), Format("%4d", A.Hp));
  Text(170, R + 40, A.SpColour(), Format("%4d", A.Sp));
  Text(194, R + 24, 0, Format("/%4d", A.GetMaxHp()));
  Text(194, R + 40, 0, Format("/%4d", A.GetMaxSp()));
}

// The older party window: the experience label and six-digit experience, three-digit HP and SP.
void TLcfMenuStatusWindow1::DrawPrimeMember(int, int R, const TLcfgPlayerItem& A) {
  Text(64, R + 8, 0, A.GetName());
  Text(152, R + 8, 0, A.GetTitle());
  Text(64, R + 24, 1, MenuTerm(LevelShortWord));
  Text(64, R + 40, 1, MenuTerm(ExpWord));
  Text(170, R + 24, 1, MenuTerm(HpShortWord));
  Text(170, R + 40, 1, MenuTerm(SpShortWord));
  Text(76, R + 24, 0, Format("%2d", A.GetLevel()));
  Text(106, R + 24, A.TopStateColour(), A.TopStateName());
  char Exp[32];
  if (A.GetLevel() >= A.GetMaxLevel())
    std::snprintf(Exp, sizeof Exp, "------/------");
  else
    std::snprintf(Exp, sizeof Exp, "%6d/%6d", int(A.GetExp()), int(A.GetNextLevelExp()));
  Text(76, R + 40, 0, Exp);
  Text(182, R + 24, A.HpColour(), Format("%3d", A.Hp));
  Text(182, R + 40, A.SpColour(), Format("%3d", A.Sp));
  Text(200, R + 24, 0, Format("/%3d", A.GetMaxHp()));
  Text(200, R + 40, 0, Format("/%3d", A.GetMaxSp()));
}

void TLcfMenuStatusWindow1::Draw() {
  TLcfWindow::Draw();
  // The older faces stand at one place whatever the row.
  DrawFaces(PrimeRules() ? 8 : 4);
}

void TLcfMenuStatusWindow2::SetUp() {
  // The two headers stack at the left, and the member window starts at x 136 to their right.
  FNameHeader.SetUpAndRefresh(0, 0, 136, 32, false);
  FCountHeader.SetUpAndRefresh(0, 32, 136, 32, false);
  LayOutMembers(136, 0, 184, 240, 64, 112);
}

void TLcfMenuStatusWindow2::DrawMember(int, int R, const TLcfgPlayerItem& A) {
  Text(64, R + 8, 0, A.GetName());
  Text(64, R + 24, 1, MenuTerm(LevelShortWord));
  Text(110, R + 24, 1, MenuTerm(HpShortWord));
  Text(110, R + 40, 1, MenuTerm(SpShortWord));
  Text(76, R + 24, 0, Format("%2d", A.GetLevel()));
  Text(64, R + 40, A.TopStateColour(), A.TopStateName());
  Text(122, R + 24, A.HpColour(), Format("%4d", A.Hp));
  Text(128, R + 40, A.SpColour(), Format("%3d", A.Sp));
  Text(146, R + 24, 0, Format("/%4d", A.GetMaxHp()));
  Text(146, R + 40, 0, Format("/%4d", A.GetMaxSp()));
}

void TLcfMenuStatusWindow2::Draw() {
  FNameHeader.Draw();
  FCountHeader.Draw();
  TLcfWindow::Draw();
  DrawFaces(8);
}

void TLcfMenuStatusWindow2::Hide() {
  TLcfWindow::Hide();
  FNameHeader.Hide();
  FCountHeader.Hide();
}

// ---- teleport destinations

void TLcfTeleportWindow::SetUp() {
  TLcfWindow::SetUp(0, 160, 320, 80, false);
  // Entry 0 is never listed, so the count is one less; std::max keeps an empty teleport list at 0
  // rather than -1.
  ItemCount = std::max(LcfgTeleport->Count() - 1, 0);
  SetActive(true);
  Refresh();
}

void TLcfTeleportWindow::DrawItem(int X, int Y, int Index) {
  // Rows are shifted by one to skip entry 0. A missing entry or unknown map leaves the row blank.
  const TLcfgTeleportItem* T = LcfgTeleport->GetByIndex(Index + 1);
  const TLcfMapTreeItem* Map = T ? LcfMapTree->Find(T->MapId) : nullptr;
  if (Map) DrawText(X, Y, false, 0, Map->Name);
}

// ---- party order

void TLcfSortWindow::SetUp() {
  FFinished = false;
  // The chosen list sits to the right of the remaining list: x 164 against 68.
  FChosenList.SetUp(164, 48, 88, 80, false);
  TLcfWindow::SetUp(68, 48, 88, 80, false);
  Reset();
}

void TLcfSortWindow::Reset() {
  FChosenCount = 0;
  // A zero marks an empty slot; ActorName gives an empty name for any id of 0 or below.
  FRemaining.fill(0);
  FChosen.fill(0);
  FStartIndex.fill(0);
  // At most four members are copied, since the arrays hold four.
  for (int I = 0; I < LcfgPartyInfo->MemberCount() && I < 4; ++I)
    FRemaining[size_t(I)] = LcfgPartyInfo->MemberId(I);
  ItemCount = LcfgPartyInfo->MemberCount();
  FChosenList.ItemCount = LcfgPartyInfo->MemberCount();
  CursorIndex = 0;
  RefreshBoth();
  SetActive(true);
}

void TLcfSortWindow::RefreshBoth() {
  Refresh();
  FChosenList.Refresh();
}

namespace {
std::string ActorName(int32_t Id) {
  // Ids of 0 or below are not looked up and give an empty name.
  const TLcfgPlayerItem* A = Id > 0 ? LcfgPlayer->Find(Id) : nullptr;

  return A ? A->GetName() : std::string();
}
}  // namespace

void TLcfSortWindow::DrawItem(int X, int Y, int Index) {
  if (Index < 4 && FRemaining[size_t(Index)] != 0)
    DrawText(X, Y, false, 0, ActorName(FRemaining[size_t(Index)]));
}

void TLcfSortWindow::TChosenList::DrawItem(int X, int Y, int Index) {
  if (Index < FOwner.FChosenCount) DrawText(X, Y, false, 0, ActorName(FOwner.FChosen[size_t(Index)]));
}

void TLcfSortWindow::Choose() {
  const size_t Row = size_t(CursorIndex);
  // An empty or out-of-range row buzzes and changes nothing.
  if (Row >= 4 || FRemaining[Row] == 0) return PlaySystemSound(TSystemSound::Buzzer);
  PlaySystemSound(TSystemSound::Decision);
  FChosen[size_t(FChosenCount)] = FRemaining[Row];
  // The source row is recorded so that Undo can put the member back in the same row.
  FStartIndex[size_t(FChosenCount)] = int32_t(Row);
  ++FChosenCount;
  FRemaining[Row] = 0;
  RefreshBoth();
  DrawCell(CursorIndex, true);
  // The confirm window opens only when every member has been chosen; a three-member party reaches
  // it on the third Choose.
  if (FChosenCount < LcfgPartyInfo->MemberCount()) return;
  ShowCursor(false);
  // The cursor is hidden so that the confirm window alone shows a cursor.
  FConfirm.SetUp(120, 144, 80, 48, false);
  FConfirm.ItemCount = 2;
  FConfirm.DrawText(8, 8, true, 0, "Ok");
  FConfirm.DrawText(8, 24, true, 0, "Abbrechen");
  FConfirm.SetActive(true);
}

void TLcfSortWindow::Undo() {
  if (FChosenCount == 0) return;
  PlaySystemSound(TSystemSound::Cancel);
  --FChosenCount;
  const size_t K = size_t(FChosenCount);
  // The last chosen member goes back to the row it came from, and that chosen slot is zeroed.
  FRemaining[size_t(FStartIndex[K])] = FChosen[K];
  FChosen[K] = 0;
  RefreshBoth();
  DrawCell(CursorIndex, true);
}

void TLcfSortWindow::Confirm() {
  // Only a decision on row 0 commits. A cancel, or a decision on row 1, plays the cancel sound and
  // starts the choosing over through Reset.
  if (FConfirm.CursorIndex == 0 && Pressed(InputDecision)) {
    PlaySystemSound(TSystemSound::Decision);
    // The party is emptied from its last member backward by id, then rebuilt in the chosen order.
    while (LcfgPartyInfo->MemberCount() > 0)
      LcfgPartyInfo->RemoveMember(LcfgPartyInfo->MemberId(LcfgPartyInfo->MemberCount() - 1));
    for (int K = 0; K < FChosenCount; ++K) LcfgPartyInfo->AddMember(FChosen[size_t(K)]);
    LcfgHost().RefreshHero();
    FFinished = true;
    return;
  }
  PlaySystemSound(TSystemSound::Cancel);
  FConfirm.Hide();
  Reset();
}

void TLcfSortWindow::Update() {
  // While the confirm window is open it takes all input, and neither list updates.
  if (FConfirm.IsVisible() && FConfirm.Active) {
    FConfirm.Update();
    if (Pressed(InputDecision) || Pressed(InputCancel)) Confirm();
    return;
  }
  TLcfWindow::Update();
  FChosenList.Update();
  if (!Active) return;
  if (Pressed(InputDecision)) {
    Choose();
  } else if (Pressed(InputCancel)) {
    // Cancel with nothing chosen ends the window; otherwise it takes back the last choice.
    if (FChosenCount == 0)
      FFinished = true;
    else
      Undo();
  }
}

void TLcfSortWindow::Draw() {
  TLcfWindow::Draw();
  FChosenList.Draw();
  // The confirm window is drawn last so that it lies over both lists.
  FConfirm.Draw();
}

void TLcfSortWindow::Hide() {
  TLcfWindow::Hide();
  FChosenList.Hide();
  FConfirm.Hide();
}

// ---- end game

void TLcfEndWindow::SetUp() {
  const std::string& Question = MenuTerm(EndGameQuestionWord);
  // Width is 6 pixels per byte plus 16 for the border, centred on x 160: a 20-byte question gives
  // 136 wide at x 92.
  const int QuestionWidth = 6 * int(Question.size()) + 16;
  FQuestion.SetUp(160 - QuestionWidth / 2, 72, QuestionWidth, 32, false);
  FQuestion.ItemCount = 0;
  FQuestion.Refresh();
  FQuestion.DrawText(8, 8, true, 0, Question);
  const std::string& Yes = MenuTerm(EndGameYesWord);
  const std::string& No = MenuTerm(EndGameNoWord);
  // The answer window is sized to the longer of the two answers.
  const int Width = 6 * int(std::max(Yes.size(), No.size())) + 16;
  TLcfWindow::SetUp(160 - Width / 2, 120, Width, 48, false);
  ItemCount = 2;
  Refresh();
  DrawText(8, 8, true, 0, Yes);
  DrawText(8, 24, true, 0, No);
  SetActive(true);
}

void TLcfEndWindow::Draw() {
  FQuestion.Draw();
  TLcfWindow::Draw();
}

void TLcfEndWindow::Hide() {
  TLcfWindow::Hide();
  FQuestion.Hide();
}
