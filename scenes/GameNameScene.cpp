/*
 * Runs the name entry. Start runs from the first Update after Prepare: it loads the actor's face,
 * sets up the face, name-view and grid windows, and fades in. Each later Update moves the grid
 * cursor and handles the decision and cancel keys. Decided cells are appended to the name the view
 * holds, and cancel removes the last whole character; CharacterLength keeps double-byte characters
 * and "$" glyph codes whole in both. Choosing "< Ok >" writes the name to the actor, and Leave
 * fades out, resets the scene and returns to the map.
 */
#include "scenes/GameNameScene.h"

#include <algorithm>
#include <array>

#include "data/LD_Resource.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "media/AuroraDraw.h"
#include "media/GR_System.h"
#include "media/MultiInput.h"
#include "platform/Font.h"

TLcfNameScene* LcfNameScene = nullptr;

namespace {

constexpr platform::Rect FullScreen{0, 0, TLcfScene::ScreenWidth, TLcfScene::ScreenHeight};
// Faces are 48-pixel squares on a sheet four faces wide (see Start).
constexpr int FaceSize = 48;

using TPage = std::array<const char*, TLcfNameInputWindow::PageCells>;

// Row by row, ten cells each; nullptr is an absent cell.
constexpr TPage NormalPage = {"A", "B", "C", "D", "E", "F", "G",      "H",     "I",      "J",  //
                              "K", "L", "M", "N", "O", "P", "Q",      "R",     "S",      "T",  //
                              "U", "V", "W", "X", "Y", "Z", " ",      " ",     " ",      " ",  //
                              "a", "b", "c", "d", "e", "f", "g",      "h",     "i",      "j",  //
                              "k", "l", "m", "n", "o", "p", "q",      "r",     "s",      "t",  //
                              "u", "v", "w", "x", "y", "z", " ",      " ",     " ",      " ",  //
                              "0", "1", "2", "3", "4", "5", "6",      "7",     "8",      "9",  //
                              " ", " ", " ", " ", " ", " ", " ",      " ",     " ",      " ",  //
                              " ", " ", " ", " ", " ", " ", "<Spec>", nullptr, "< Ok >", nullptr};

// A "$" with a letter is a two-byte glyph code that CharacterLength keeps whole; the page-switch
// cell here reads "<Norm>" and goes back to page 0.
constexpr TPage GlyphPage = {"$A", "$B", "$C", "$D", "$E", "$F", "$G",     "$H",    "$I",     "$J",  //
                             "$K", "$L", "$M", "$N", "$O", "$P", "$Q",     "$R",    "$S",     "$T",  //
                             "$U", "$V", "$W", "$X", "$Y", "$Z", " ",      " ",     " ",      " ",   //
                             " ",  " ",  " ",  " ",  " ",  " ",  " ",      " ",     " ",      " ",   //
                             "$a", "$b", "$c", "$d", "$e", "$f", "$g",     "$h",    "$i",     "$j",  //
                             "$k", "$l", "$m", "$n", "$o", "$p", "$q",     "$r",    "$s",     "$t",  //
                             "$u", "$v", "$w", "$x", "$y", "$z", " ",      " ",     " ",      " ",   //
                             " ",  " ",  " ",  " ",  " ",  " ",  " ",      " ",     " ",      " ",   //
                             " ",  " ",  " ",  " ",  " ",  " ",  "<Norm>", nullptr, "< Ok >", nullptr};

// A letter or a second "$" after "$" makes a two-byte code, so "$$" counts as one character.
bool IsGlyphLetter(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '$'; }

bool Pressed(int Button) { return MultiInput->IsPressed(Button); }

void Play(TSystemSound Slot) { LcfgSystem->PlaySystemSound(Slot); }

// Columns are 24 pixels apart, with 6 more after the fifth: column 5 sits at 24*5+8+6 = 134.
int GridX(int Column) { return 24 * Column + 8 + (Column > 4 ? 6 : 0); }
// Rows are 16 pixels apart: row 8 sits at 136.
int GridY(int Row) { return 16 * Row + 8; }

}  // namespace

// ---- name view

void TLcfNameViewWindow::SetUp() {
  // A 192 by 32 box at (96, 40). Its cursor shows but is never active, and it marks where the next
  // character goes.
  TLcfWindow::SetUp(96, 40, 192, 32, false);
  CursorShown = true;
  Active = false;
  LeftMargin = 48, TopMargin = 8, CursorWidth = 12, CursorHeight = 16, ItemCount = 1;
  FName.clear();
  Refresh();
}

void TLcfNameViewWindow::SetName(const std::string& Text) {
  FName = Text;
  // The older view keeps no more than its six cells hold, cut at a whole character.
  if (PrimeRules()) {
    // End grows by whole characters while they fit in 12 bytes, so a two-byte character starting
    // at byte 11 (ending at 13) is dropped.
    size_t End = 0;
    while (End < FName.size()) {
      const size_t Next = End + TLcfNameScene::CharacterLength(FName, End);
      if (Next > 2 * CellCount) break;
      End = Next;
    }
    FName.resize(End);
  }
  // A name given from outside may run past the six cells; the cursor stays in the window.
  LeftMargin = int(std::min<size_t>(FName.size() / 2, CellCount)) * 16 + 48;
  Refresh();
}

void TLcfNameViewWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!IsVisible()) return;
  // Whole characters at their byte's place in the cells, so that none is split across two.
  for (size_t Pos = 0; Pos < FName.size() && Pos < 2 * CellCount;) {
    const size_t Length = TLcfNameScene::CharacterLength(FName, Pos);
    // Byte Pos lands in cell Pos/2, with an odd byte 6 pixels to the right; a character that
    // starts at byte 11 is still drawn whole.
    DrawText(48 + 16 * int(Pos / 2) + 6 * int(Pos % 2), 8, true, 0, FName.substr(Pos, Length));
    Pos += Length;
  }
  DrawCell(0, true);
}

// ---- grid

const char* TLcfNameInputWindow::Cell(int Page, int Column, int Row) {
  // Out of range reads as an absent cell, so moves and lookups never index past the table.
  if (Column < 0 || Column >= ColumnCount || Row < 0 || Row >= RowCount) return nullptr;
  const TPage& P = Page == 1 ? GlyphPage : NormalPage;
  return P[size_t(Row) * ColumnCount + size_t(Column)];
}

void TLcfNameInputWindow::SetUp() {
  TLcfWindow::SetUp(32, 72, 256, 160, false);
  LeftMargin = 8, TopMargin = 8, CursorWidth = 12, CursorHeight = 16, ItemCount = 1;
  FColumn = FRow = FPage = 0;
  SetActive(true);
  Refresh();
}

void TLcfNameInputWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!IsVisible()) return;
  for (int Row = 0; Row < RowCount; ++Row)
    for (int Column = 0; Column < ColumnCount; ++Column)
      if (const char* Text = Cell(FPage, Column, Row)) DrawText(GridX(Column), GridY(Row), true, 0, Text);
  DrawCell(0, true);
}

void TLcfNameInputWindow::Update() {
  TLcfWindow::Update();
  if (!IsOpenIdle() || !Active) return;
  const uint32_t Bits = RepeatBits();
  int Column = FColumn, Row = FRow, Step = 0;
  // Rows wrap, so down from row 8 goes to row 0. Left is a step of 9, which is one column to the
  // left modulo 10.
  if (Bits & 1u << InputDown) Row = (Row + 1) % RowCount;
  if (Bits & 1u << InputUp) Row = (Row + RowCount - 1) % RowCount;
  if (Bits & 1u << InputRight) Step = 1;
  if (Bits & 1u << InputLeft) Step = ColumnCount - 1;
  Column = (Column + Step) % ColumnCount;
  // An absent cell is skipped by one more step the same way; if the cell is still absent, or the
  // move was vertical with step 0, the cursor falls back one column left. Right from column 6 of
  // row 8: 7 is absent, so it lands on 8, "< Ok >". Down from row 7 column 9: 9 is absent and
  // stays absent, so it takes 8.
  if (!Cell(FPage, Column, Row)) {
    Column = (Column + Step) % ColumnCount;
    if (!Cell(FPage, Column, Row)) Column = (Column + ColumnCount - 1) % ColumnCount;
  }
  // No sound and no redraw when nothing moved.
  if (Column == FColumn && Row == FRow) return;
  PlaySystemSound(TSystemSound::Cursor);
  MoveTo(Column, Row);
}

void TLcfNameInputWindow::MoveTo(int Column, int Row) {
  // The old cell is drawn without the cursor before the margins move.
  DrawCell(0, false);
  FColumn = Column, FRow = Row;
  LeftMargin = GridX(Column);
  TopMargin = GridY(Row);
  const char* Text = Cell(FPage, Column, Row);
  // The page-switch and "< Ok >" cells both start with "<" and get a 36-pixel cursor; a single
  // character gets 12.
  CursorWidth = Text && Text[0] == '<' ? 36 : 12;
  BlinkCounter = 0;
  DrawCell(0, true);
}

void TLcfNameInputWindow::SetPage(int Page) {
  // Any page other than 1 is page 0.
  FPage = Page == 1 ? 1 : 0;
  Refresh();
}

// ---- scene

TLcfNameScene::TLcfNameScene() {
  FFace.SetSize(FaceSize, FaceSize);
  FFace.SetTransparent(true);
}

size_t TLcfNameScene::CharacterLength(const std::string& Text, size_t Pos) {
  // A last byte always counts as one, so a lone lead byte or a trailing "$" never reads past the
  // end.
  if (Pos + 1 >= Text.size()) return 1;
  const char C = Text[Pos];
  if (platform::IsLeadByte(uint8_t(C)) || (C == '$' && IsGlyphLetter(Text[Pos + 1]))) return 2;
  return 1;
}

std::string TLcfNameScene::WithoutLastCharacter(const std::string& Text) {
  size_t Last = 0;
  // Last ends at the start of the final character: "AB$C" starts characters at 0, 1 and 2, giving
  // "AB". An empty text stays empty.
  for (size_t Pos = 0; Pos < Text.size(); Pos += CharacterLength(Text, Pos)) Last = Pos;
  return Text.substr(0, Last);
}

void TLcfNameScene::Prepare(int32_t ActorId, int32_t Page, bool ShowCurrentName) {
  FActorId = ActorId;
  FPage = Page == 1 ? 1 : 0;
  FShowCurrentName = ShowCurrentName;
}

void TLcfNameScene::Reset() {
  TLcfScene::Reset();
  FFaceWindow.Hide();
  FView.Hide();
  FGrid.Hide();
  FFace.Clear();
  FStarted = false;
  FActorId = 0;
  FPage = 0;
  FShowCurrentName = false;
}

std::string TLcfNameScene::ActorName() const {
  const TLcfgPlayerItem* Actor = LcfgPlayer->Find(FActorId);
  return Actor ? Actor->GetName() : std::string();
}

void TLcfNameScene::Start() {
  FFace.SetSize(FaceSize, FaceSize);
  FFace.Clear();
  if (const TLcfgPlayerItem* Actor = LcfgPlayer->Find(FActorId)) {
    const std::string File = Actor->GetFaceFile();
    if (!File.empty()) {
      std::string Path;
      FindFaceFile(File, Path);
      // Four faces per sheet row: index 5 is read from (48, 48). The clamp keeps the offsets
      // positive and within range.
      const int32_t Index = std::clamp(Actor->GetFaceIndex(), 0, 1 << 20);
      FFace.LoadFromFileAt(Path, Index % 4 * FaceSize, Index / 4 * FaceSize, false);
    }
  }
  // Cleared or loaded, the sheet lets the face window show where it has no face.
  FFace.SetTransparent(true);
  Screen().Clear();
  Display().Present();
  FStarted = true;
  FFaceWindow.SetUp(32, 8, 64, 64, false);
  FView.SetUp();
  FGrid.SetUp();
  FGrid.SetPage(FPage);
  // With ShowCurrentName the actor's name is the starting text, cut by SetName under the older
  // rules.
  FView.SetName(FShowCurrentName ? ActorName() : std::string());
  FadeIn(20);
}

void TLcfNameScene::Update() {
  if (!FStarted) Start();
  FFaceWindow.Update();
  FView.Update();
  FGrid.Update();
  // Decision and cancel pressed in one frame both act, the decision first.
  if (Pressed(InputDecision)) Decide();
  // A decision on "< Ok >" may leave the scene, and Reset then clears FStarted, so the cancel is
  // skipped.
  if (FStarted && Pressed(InputCancel)) Cancel();
}

void TLcfNameScene::Decide() {
  const int Column = FGrid.Column(), Row = FGrid.Row();
  // On "< Ok >" an empty name is replaced by the actor's current name and the scene stays, so a
  // second Ok keeps that name. An actor that is not found still leaves with no name written.
  if (Row == TLcfNameInputWindow::LastRow && Column == TLcfNameInputWindow::OkColumn) {
    Play(TSystemSound::Decision);
    if (FView.Name().empty()) {
      FView.SetName(ActorName());
      return;
    }
    if (TLcfgPlayerItem* Actor = LcfgPlayer->Find(FActorId)) Actor->SetName(FView.Name());
    Leave();
    return;
  }
  if (Row == TLcfNameInputWindow::LastRow && Column == TLcfNameInputWindow::PageColumn) {
    Play(TSystemSound::Decision);
    // Toggles between 0 and 1. The cursor stays on column 6 of row 8, which is the page switch on
    // both pages.
    FPage = 1 - FPage;
    FGrid.SetPage(FPage);
    return;
  }
  const char* Text = FGrid.CurrentCell();
  // Blank cells add a real space to the name.
  const std::string Cell = Text ? Text : "";
  // The limit is in bytes: at 11 bytes a one-byte letter still fits, but a glyph code (11+2 = 13)
  // buzzes.
  if (FView.Name().size() + Cell.size() > MaxNameBytes) {
    Play(TSystemSound::Buzzer);
    return;
  }
  Play(TSystemSound::Decision);
  FView.SetName(FView.Name() + Cell);
  // A full name sends the cursor to "< Ok >".
  if (FView.Name().size() == MaxNameBytes)
    FGrid.MoveTo(TLcfNameInputWindow::OkColumn, TLcfNameInputWindow::LastRow);
}

void TLcfNameScene::Cancel() {
  Play(TSystemSound::Cancel);
  // The cancel sound plays even when the name is empty.
  if (!FView.Name().empty()) FView.SetName(WithoutLastCharacter(FView.Name()));
}

void TLcfNameScene::Leave() {
  FadeOut(20);
  Screen().Clear();
  Display().Present();
  // Reset clears FStarted and the actor, so the next entry needs a new Prepare and runs Start
  // again.
  Reset();
  LcfgSystem->SetScene(TSceneId::Map);
}

void TLcfNameScene::Draw() {
  if (!FStarted) return;
  TAuroraBoard& S = Screen();
  S.FillRect(FullScreen, LcfgSystem->SystemGraphic().GetBackgroundColor());

  FFaceWindow.Draw();
  FView.Draw();
  FGrid.Draw();
  // Drawn 8 pixels inside the 64-pixel face window at (32, 8), only while the sheet has a width.
  if (FFace.Width() != 0) S.DrawSheet(40, 16, {0, 0, FaceSize, FaceSize}, FFace);
}
