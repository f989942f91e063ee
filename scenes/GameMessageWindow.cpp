/*
 * Shows the message box, which takes its lines a page at a time from the message pool, expands
 * their variable and name codes as they are added, then types them out step by step while control
 * codes change colour, speed, waits and the gold window. Once typing ends, the same window becomes
 * a choice list writing the row to Result, or a digit input writing a game variable, or it waits
 * for a key to close. Where the box stands depends on the scene, the configured position and the
 * hero's screen position, and PrimeRules switches to an older set of placement and expansion
 * rules. A page begins with TakePageFrom, then Update runs each frame, typing first and then
 * handling the choice or number, until Close.
 */
#include "scenes/GameMessageWindow.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "media/AuroraDraw.h"
#include "media/GR_System.h"
#include "media/MultiInput.h"
#include "platform/Font.h"
#include "scenes/GameMain.h"
#include "scenes/GameScenes.h"

TLcfMessagePool* LcfMessagePool = nullptr;
TLcfMessageWindow* LcfMessageWindow = nullptr;

namespace {

// Position multiplied by BoxHeight gives the box's y.
constexpr int BoxWidth = 320, BoxHeight = 80;
// Past these pen positions, characters are no longer drawn but the pen still advances; a face
// leaves less room.
constexpr int MaxPenX = 298, MaxPenXWithFace = 226;
constexpr int FaceSize = 48;
// The narrow blank advances the pen by 3 pixels instead of 6.
constexpr char NarrowBlank = '\001';

bool IsLead(char C) { return platform::IsLeadByte(uint8_t(C)); }

// Bytes of the character at Pos: a lead byte and its trail together, never past the end.
size_t CharLength(const std::string& Text, size_t Pos) {
  // A lead byte in the last position counts as one byte, so a read never passes the end.
  return IsLead(Text[Pos]) && Pos + 1 < Text.size() ? 2 : 1;
}

int32_t Gold() { return LcfgPartyInfo->Gold; }

// Actor Id's name, or with 0 the first party member's; empty for an actor that does not exist.
std::string ActorName(int32_t Id) {
  const TLcfgPlayerItem* Actor = nullptr;
  // An empty party gives an empty name for Id 0.
  if (Id == 0)
    Actor = LcfgPartyInfo->MemberCount() > 0 ? LcfgPartyInfo->GetMember(0) : nullptr;
  else if (Id > 0)
    Actor = LcfgPlayer->Find(Id);
  return Actor ? Actor->GetName() : std::string();
}

std::string VariableText(int32_t Id) { return std::to_string(LcfgSystem->GetVariable(Id)); }

// The codes one expansion pass replaces: "\X[n]" for X the Letter (or its small form when
// SmallToo) gives Value(n).
struct TCodeRule {
  char Letter;
  std::string (*Value)(int32_t);
  bool SmallToo = true;
};

// Replaces the codes of Rules; "\\" pairs are stepped over whole so that an escaped backslash
// never starts a code, and double-byte characters are copied whole so that a trail byte 0x5C
// never does either. With NarrowBlanks, "\_" becomes the narrow blank.
std::string ExpandCodes(const std::string& Text, std::initializer_list<TCodeRule> Rules, bool NarrowBlanks) {
  std::string Out;
  Out.reserve(Text.size());
  for (size_t I = 0; I < Text.size();) {
    const size_t Length = CharLength(Text, I);
    if (Length == 1 && Text[I] == '\\' && I + 1 < Text.size()) {
      const char C = Text[I + 1];
      size_t P = I + 2;
      const TCodeRule* Rule = nullptr;
      for (const TCodeRule& R : Rules)
        if (C == R.Letter || (R.SmallToo && C == char(R.Letter - 'A' + 'a'))) Rule = &R;
      // A code with no '[' after it falls through and is copied unchanged.
      if (Rule && P < Text.size() && Text[P] == '[') {
        Out += Rule->Value(TLcfMessageWindow::ParseBracketNumber(Text, P));
        // ParseBracketNumber has moved P just past the ']'.
        I = P;
        continue;
      }
      // An escaped backslash is kept as the pair, so a later pass and HandleControlCode still see
      // it as escaped.
      if (C == '\\' || (NarrowBlanks && C == '_')) {
        if (C == '\\')
          Out += "\\\\";
        else
          Out += NarrowBlank;
        I += 2;
        continue;
      }
    }
    Out.append(Text, I, Length);
    I += Length;
  }
  return Out;
}

}  // namespace

std::string TLcfMessagePool::TakeFirst() {
  // An empty pool gives an empty string, which TakePageFrom treats like a blank line.
  if (FLines.empty()) return {};
  std::string Line = std::move(FLines.front());
  FLines.pop_front();
  return Line;
}

TLcfMessageWindow::TLcfMessageWindow() { FStep.reserve(8); }

bool TLcfMessageWindow::FaceShown() const { return LcfgSystem->IsFaceVisible(); }

bool TLcfMessageWindow::FaceOnLeft() const { return LcfgSystem->FaceOnRight == 0; }

int32_t TLcfMessageWindow::ParseBracketNumber(const std::string& Text, size_t& Pos) {
  // Returns -1 and leaves Pos unchanged when there is no '['.
  if (Pos >= Text.size() || Text[Pos] != '[') return -1;
  size_t End = Pos + 1;
  while (End < Text.size() && Text[End] != ']') End += CharLength(Text, End);
  const size_t First = Pos + 1, Last = std::min(End, Text.size());
  // Pos ends just past the ']', or at the end of the text when there is none.
  Pos = std::min(End + 1, Text.size());
  size_t I = First;
  const bool Negative = I < Last && Text[I] == '-';
  if (I < Last && (Text[I] == '-' || Text[I] == '+')) ++I;
  // Only a sign, or no digit at all, gives -1: "[12]" gives 12, "[-5]" gives -5 and "[x]" gives
  // -1.
  if (I >= Last || Text[I] < '0' || Text[I] > '9') return -1;
  // Capped rather than wrapped: a long number in a message must not turn into another one.
  int64_t Value = 0;
  for (; I < Last && Text[I] >= '0' && Text[I] <= '9'; ++I)
    Value = std::min<int64_t>(Value * 10 + (Text[I] - '0'), int64_t(INT32_MAX) + 1);
  if (Negative) return int32_t(std::max<int64_t>(-Value, INT32_MIN));
  return int32_t(std::min<int64_t>(Value, INT32_MAX));
}

// ---- pages

int TLcfMessageWindow::AvoidHero(int Wanted) const {
  int HeroX = 0, HeroY = 0;
  HeroScreenPosition(HeroX, HeroY);
  // The older box treats the middle like the other two.
  if (Wanted == TLcfgSystem::MessageMiddle && !PrimeRules())
    return HeroY >= 120 ? TLcfgSystem::MessageTop : TLcfgSystem::MessageBottom;
  // A hero at y 112 or less gets the bottom box, and one below 151 gets the top; between these the
  // wanted position holds.
  if (HeroY <= 112) return TLcfgSystem::MessageBottom;
  if (HeroY > 151) return TLcfgSystem::MessageTop;
  return Wanted;
}

void TLcfMessageWindow::SetUp() {
  if (SceneId() != TSceneId::Map) {
    // The older box stands at the bottom outside the map.
    Position = PrimeRules() ? TLcfgSystem::MessageBottom : TLcfgSystem::MessageTop;
    TLcfWindow::SetUp(0, Position * BoxHeight, BoxWidth, BoxHeight, false);
  } else {
    Position = std::clamp(int(LcfgSystem->MessagePosition), int(TLcfgSystem::MessageTop),
                          int(TLcfgSystem::MessageBottom));
    // Avoidance runs only when HeroScreenPosition is set, since it is tested before it is called.
    if (LcfgSystem->MessageAvoidsHero && HeroScreenPosition) Position = AvoidHero(Position);
    // The opening animation plays only for the first page of a sequence; Hide clears AlreadyOpen
    // again.
    TLcfWindow::SetUp(0, Position * BoxHeight, BoxWidth, BoxHeight, !AlreadyOpen);
    AlreadyOpen = true;
    if (TransparentMessage) {
      FSurface.FillRect(FSurface.GetBoundsRect(), 0);
      FFrameSheet.FillRect(FFrameSheet.GetBoundsRect(), 0);
      FrameTransparent = true;
    }
  }
  ClearPageState();
}

void TLcfMessageWindow::SetUpOneLine() {
  TLcfWindow::SetUp(0, 0, BoxWidth, 32, false);
  Position = TLcfgSystem::MessageTop;
  ClearPageState();
  // ClearPageState sets Speed to 1, so this zero must follow it.
  Speed = 0;
}

void TLcfMessageWindow::ClearPageState() {
  for (auto& L : FLines) L.clear();
  FLineCount = 0;
  Columns = 1;
  ItemCount = 0;
  LeftMargin = 14;
  // The cursor leaves the 14-pixel margin on both sides.
  CursorWidth = FWidth - 28;
  TypingLine = 0;
  TypingPosition = 0;
  PenX = 0;
  TextColour = 0;
  Speed = 1;
  FTypingDone = false;
  Wait = 0;
  WaitingForKey = CloseWithoutKey = false;
  CancelValue = 0;
  Result = {};
  NumberValue = 0;
  NumberDigits = 0;
  NumberVariable = 0;
  InnMode = false;
  InnPrice = 0;
}

void TLcfMessageWindow::AddLine(const std::string& Text) {
  if (FLineCount >= MaxLines) return;
  // "\$" is checked on the raw text before expansion, and only on a page's first line.
  if (FLineCount == 0 && Text.compare(0, 2, "\\$") == 0) ShowGold();
  // The older box expands every code in one pass, so a name code never reads a number that a
  // variable code put in; its variable code is the capital letter only.
  if (PrimeRules())
    FLines[size_t(FLineCount++)] = ExpandCodes(Text, {{'V', VariableText, false}, {'N', ActorName}}, true);
  else
    FLines[size_t(FLineCount++)] =
        ExpandCodes(ExpandCodes(Text, {{'V', VariableText}}, true), {{'N', ActorName}}, false);
}

void TLcfMessageWindow::AddChoiceLine(const std::string& Text) {
  if (FLineCount >= MaxLines) return;
  // The first choice line fixes the cursor's top: two lines before it give 2 * 16 + 8 = 40.
  if (ItemCount == 0) TopMargin = FLineCount * 16 + 8;
  // The two leading spaces indent the choice by 12 pixels.
  AddLine("  " + Text);
  ++ItemCount;
}

bool TLcfMessageWindow::TakePageFrom(TLcfMessagePool& Pool) {
  // A visible box refuses a new page unless its ClosingStep is 1.
  if (Pool.Count() == 0 || (IsVisible() && ClosingStep != 1)) return false;
  SetUp();
  InMessageSequence = true;
  // Blank lines before the first text line are skipped; a blank line after text ends the page.
  while (Pool.Count() > 0 && FLineCount < MaxLines) {
    const std::string Line = Pool.TakeFirst();
    if (!Line.empty())
      AddLine(Line);
    else if (FLineCount > 0)
      break;
  }
  // A page made only of blank lines closes the box, but still counts as taken.
  if (FLineCount == 0) Close();
  return true;
}

void TLcfMessageWindow::ShowGold() {
  if (SceneId() != TSceneId::Map) return;
  if (FGold.IsVisible() && FGold.ClosingStep == 0) return;
  // The gold window goes to the opposite side from the box.
  const int GoldY = Position == TLcfgSystem::MessageTop ? 208 : 0;
  // A gold window at ClosingStep 1 is hidden and set up again without the opening animation.
  if (FGold.ClosingStep == 1) {
    FGold.Hide();
    FGold.SetUp(232, GoldY, 88, 32, false);
  } else {
    FGold.SetUp(232, GoldY, 88, 32, true);
  }
  FGold.Refresh();
}

void TLcfMessageWindow::Hide() {
  for (auto& L : FLines) L.clear();
  FLineCount = 0;
  FGold.Hide();
  AlreadyOpen = false;
  InMessageSequence = false;
  TLcfWindow::Hide();
}

void TLcfMessageWindow::Close() {
  FGold.Close();
  if (SceneId() == TSceneId::Battle)
    Hide();
  else
    TLcfWindow::Close();
}

// ---- typing

void TLcfMessageWindow::Update() {
  if (!IsVisible()) {
    // The gold window still updates while the box is hidden, so that its own closing can finish.
    FGold.Update();
    return;
  }
  TLcfWindow::Update();
  FGold.Update();
  if (!IsVisible() || OpeningStep != 8) return;
  if (Wait > 0) {
    --Wait;
    return;
  }
  if (WaitingForKey) {
    if (!Pressed(InputDecision) && !Pressed(InputCancel)) return;
    WaitingForKey = false;
  }
  if (!FTypingDone) {
    TypeText();
    return;
  }
  // This runs once after typing, when number input is wanted. The digit count is capped at
  // MaxDigits, with one 12-pixel column per digit.
  if (NumberDigits > 0 && !Active) {
    NumberDigits = std::min(NumberDigits, MaxDigits);
    Columns = ItemCount = NumberDigits;
    ColumnWidth = 12;
    CursorWidth = 6;
    LeftMargin = FaceShown() && FaceOnLeft() ? 92 : 20;
    TopMargin = FLineCount * 16 + 8;
    SetActive(true);
  }
  if (!Active) {
    if (CloseWithoutKey || Pressed(InputDecision) || Pressed(InputCancel)) Close();
  } else if (NumberDigits == 0) {
    DecideChoice();
  } else {
    UpdateNumberInput();
  }
}

void TLcfMessageWindow::TypeText() {
  // Instant typing is read again at each new line, so pressing or releasing Shift takes effect
  // from the next line on.
  bool Instant = TestPlayMode && MultiInput->IsHeld(InputShift);
  for (;;) {
    if (AllTyped()) {
      FinishTyping();
      return;
    }
    const std::string& Line = FLines[size_t(TypingLine)];
    if (TypingPosition >= Line.size()) {
      ++TypingLine;
      TypingPosition = 0;
      PenX = 0;
      Instant = TestPlayMode && MultiInput->IsHeld(InputShift);
      continue;
    }
    if (Line[TypingPosition] == '\\') {
      HandleControlCode(Line, Instant);
      if (!Instant) {
        // A key wait too: the key is taken only once this wait has run out.
        Wait = std::max(Wait, Speed - 1);
        return;
      }
      // In instant mode a key wait still stops the typing.
      if (WaitingForKey) return;
      continue;
    }
    const size_t Length = TextStepLength(Line);
    DrawStep(Line.data() + TypingPosition, Length);
    TypingPosition += Length;
    if (TypingPosition >= Line.size()) {
      ++TypingLine;
      TypingPosition = 0;
      PenX = 0;
      Instant = TestPlayMode && MultiInput->IsHeld(InputShift);
    }
    if (AllTyped()) continue;
    if (Instant) continue;
    // At Speed 4, a two-byte step waits 4 frames. Below Speed 2, one step is typed per frame with
    // no extra wait.
    if (Speed >= 2) Wait = std::max(Wait, int(Length) * Speed / 2);
    return;
  }
}

void TLcfMessageWindow::HandleControlCode(const std::string& Line, bool& Instant) {
  const size_t At = TypingPosition;
  // A backslash that ends the line is no code and nothing to type.
  if (At + 1 >= Line.size()) {
    TypingPosition = Line.size();
    return;
  }
  const char Code = Line[At + 1];
  size_t Next = At + 2;
  switch (Code) {
    case 'C':
    case 'c': {
      const int32_t N = ParseBracketNumber(Line, Next);
      // Colours outside 0 to 19, including the -1 of a bad number, leave the colour unchanged.
      if (N >= 0 && N < 20) TextColour = N;
      break;
    }
    case 'S':
    case 's':
      // A missing or bad number gives -1, which is clamped to Speed 1.
      Speed = std::clamp(ParseBracketNumber(Line, Next), 1, 20);
      break;
    case '!':
      WaitingForKey = true;
      // Resetting FrameCounter starts the next-page arrow's blink in its shown phase.
      FrameCounter = 0;
      break;
    case '$':
      ShowGold();
      break;
    case '.':
      // Pauses are skipped while typing is instant.
      if (!Instant) Wait = 15;
      break;
    case '|':
      if (!Instant) Wait = 60;
      break;
    case '>':
      Instant = true;
      break;
    case '<':
      Instant = false;
      break;
    case '\\':
      DrawStep("\\", 1);
      break;
    case '^':
      CloseWithoutKey = true;
      break;
    default:
      // Skipping an unknown code takes a double-byte character after the backslash whole.
      if (IsLead(Code) && Next < Line.size()) ++Next;
      break;
  }
  TypingPosition = Next;
}

size_t TLcfMessageWindow::TextStepLength(const std::string& Line) const {
  const size_t At = TypingPosition, Size = Line.size();
  // Below Speed 2 two bytes are typed at once unless the second is a backslash, a lead byte, or a
  // '$' after something else: "ab" gives 2, "a$" gives 1 and "$$" gives 2.
  if (CharLength(Line, At) == 2) return 2;
  if (At + 1 >= Size) return 1;
  const char First = Line[At], Second = Line[At + 1];
  if (Speed >= 2) {
    // A "$" takes the byte after it with it (an extra glyph or "$$"), never a backslash nor
    // half of a double-byte character.
    return First == '$' && Second != '\\' && !IsLead(Second) ? 2 : 1;
  }
  if (Second == '\\' || IsLead(Second)) return 1;
  if (Second == '$' && First != '$') return 1;
  return 2;
}

void TLcfMessageWindow::DrawStep(const char* Bytes, size_t Length) {
  FStep.assign(Bytes, Length);
  const bool Face = FaceShown();
  // Past the limit nothing is drawn, but the pen still moves on.
  if (PenX <= (Face ? MaxPenXWithFace : MaxPenX)) {
    const int X = PenX + (Face && FaceOnLeft() ? 80 : 8);
    DrawText(X, TypingLine * 16 + 8, true, TextColour, FStep);
  }
  int Width = 6 * int(Length);
  // "$$" occupies one glyph, so two bytes advance only 6 pixels.
  if (FStep == "$$") Width -= 6;
  Width -= 3 * int(std::count(FStep.begin(), FStep.end(), NarrowBlank));
  PenX += Width;
}

void TLcfMessageWindow::FinishTyping() {
  FrameCounter = 0;
  // Number input keeps its own cursor layout. A face narrows the choice cursor to FWidth - 100,
  // which is 220 for the full box.
  if (ItemCount > 0 && NumberDigits == 0) {
    if (FaceShown()) {
      CursorWidth = FWidth - 100;
      LeftMargin = FaceOnLeft() ? 86 : 14;
    }
    SetActive(true);
  }
  // One frame of wait passes before a key can close the box.
  Wait = 1;
  FTypingDone = true;
}

// ---- choices and number input

void TLcfMessageWindow::DecideChoice() {
  if (Pressed(InputDecision)) {
    // In inn mode row 0 buzzes when the gold is below the price.
    if (InnMode && CursorIndex == 0 && Gold() < InnPrice) {
      PlaySystemSound(TSystemSound::Buzzer);
      return;
    }
    if (!Result.IsSet()) throw EAssertionFailed("Assertion failure (GameWindows)");
    PlaySystemSound(TSystemSound::Decision);
    Result.Write(uint8_t(CursorIndex));
    Close();
    return;
  }
  // A CancelValue of 0 disables cancel; otherwise CancelValue - 1 is written, so 3 gives row 2.
  if (Pressed(InputCancel) && CancelValue != 0) {
    if (!Result.IsSet()) throw EAssertionFailed("Assertion failure (GameWindows)");
    PlaySystemSound(TSystemSound::Cancel);
    Result.Write(uint8_t(CancelValue - 1));
    Close();
  }
}

void TLcfMessageWindow::UpdateNumberInput() {
  int32_t Place = 1;
  // Place is the cursor digit's power of ten: with four digits and the cursor on 1, it is 100.
  for (int I = CursorIndex + 1; I < NumberDigits; ++I) Place *= 10;
  const int32_t Digit = NumberValue / Place % 10;
  const uint32_t Bits = RepeatBits();
  int32_t NewDigit = Digit;
  // Down wraps 0 to 9 and up wraps 9 to 0. Only that place changes: with 4730 and a place of 100,
  // moving 7 to 8 adds 100.
  if (Bits & 1u << InputDown)
    NewDigit = (Digit + 9) % 10;
  else if (Bits & 1u << InputUp)
    NewDigit = (Digit + 1) % 10;
  if (NewDigit != Digit) {
    PlaySystemSound(TSystemSound::Cursor);
    NumberValue += (NewDigit - Digit) * Place;
  }
  if (Pressed(InputDecision)) {
    PlaySystemSound(TSystemSound::Decision);
    LcfgSystem->SetVariable(NumberVariable, NumberValue);

    Close();
  }
}

void TLcfMessageWindow::DrawNumberInput() {
  char Digits[16];
  // Zero-padded to the digit count: three digits with 42 gives "042".
  std::snprintf(Digits, sizeof Digits, "%0*d", NumberDigits, int(NumberValue));
  const int Y = FLineCount * 16 + 8;
  for (int I = 0; I < NumberDigits; ++I) {
    // The cell is cleared first: a digit drawn over the last one would leave both.
    FContents.FillRect(ItemRectInContents(I), 0);
    DrawCell(I, I == CursorIndex);
    FStep.assign(1, Digits[I]);
    DrawText(LeftMargin + 12 * I, Y, true, 0, FStep);
  }
}

void TLcfMessageWindow::Draw() {
  if (IsVisible()) {
    if (NumberDigits > 0 && Active) DrawNumberInput();
    TLcfWindow::Draw();
    const bool Open = OpeningStep == 8 && ClosingStep == 0;
    // The face is drawn on the screen board, 16 or 256 pixels into the box.
    if (Open && FaceShown())
      AuroraDraw->Board()->DrawSheet(FX + (FaceOnLeft() ? 16 : 256), FY + 16, {0, 0, FaceSize, FaceSize},
                                     LcfgSystem->FaceSheet());
    const bool NextPageSign = (WaitingForKey || AllTyped()) && !CloseWithoutKey;
    // The arrow blinks in 20-frame phases, and only when a key is awaited and no choice or number
    // is active.
    if (Open && !Active && NumberDigits == 0 && FrameCounter / 20 % 2 == 0 && NextPageSign)
      Graphic()->DrawDownArrow(FX + FWidth / 2 - 8, FY + FHeight - 8);
  }
  FGold.Draw();
}
