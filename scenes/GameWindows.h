// The base of every in-game window: a framed box drawn from the system graphic, holding a grid of
// items with a blinking cursor, scrolling a row at a time with a short animation and opening and
// closing with a vertical scaling animation; and the small windows built directly on it.
//
// A window draws onto its surface sheet; Draw puts the surface on the screen board. Items are
// drawn once into a ring of (visible rows + 1) rows of the contents sheet, so scrolling draws
// only the row that comes in.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/LGD_System.h"
#include "media/AuroraSheet.h"
#include "platform/VideoOut.h"

class TLcfSystemGraphic;

class TLcfWindow {
 public:
  TLcfWindow();
  virtual ~TLcfWindow() = default;
  TLcfWindow(const TLcfWindow&) = delete;
  TLcfWindow& operator=(const TLcfWindow&) = delete;

  // Lays the window out at (X, Y) on the screen; the cursor at the first item, the top row 0.
  // Animate: it opens over 7 updates, otherwise it stands open at once.
  void SetUp(int X, int Y, int Width, int Height, bool Animate);
  void SetUpAndRefresh(int X, int Y, int Width, int Height, bool Animate);

  // The cell's rectangle on the window (and in the contents ring), cursor-sized: it starts 4
  // pixels left of the left margin and is 8 pixels wider than the cursor width.
  virtual platform::Rect ItemRect(int Index) const;
  virtual platform::Rect ItemRectInContents(int Index) const;
  // Draws item Index into the contents sheet at (X, Y).
  virtual void DrawItem(int X, int Y, int Index);
  virtual void ScrollDown();
  virtual void ScrollUp();
  virtual void MoveCursorByInput();
  virtual void ComposeScrolled();
  virtual void CustomCursorInput() {}
  // Redraws every visible item, without cursor.
  virtual void Refresh();
  // Hidden at once; the sheets give their memory back.
  virtual void Hide();
  // Runs the closing animation (7 updates), then hides.
  virtual void Close();
  virtual void Update();
  virtual void Draw();
  // Text into the contents sheet; with Direct, while the top row is 0, onto the surface too.
  virtual void DrawText(int X, int Y, bool Direct, int Colour, const std::string& Text);

  bool IsVisible() const { return FSurface.Width() != 0; }
  // Visible, not closing and fully open.
  bool IsOpenIdle() const { return IsVisible() && ClosingStep == 0 && OpeningStep == 8; }
  // Open and idle with its frame drawn: a box that hides what lies behind it. Only the map's
  // drawing asks this; the cursor keeps moving in a box without background.
  bool IsOpenAndIdle() const { return IsOpenIdle() && !FrameTransparent; }
  void DrawCell(int Index, bool WithCursor);
  // The cursor onto Index (at most the last item), scrolling it into view.
  void SetCursor(int Index);
  void SetTopRow(int Row);
  void ShowCursor(bool Show);
  void SetActive(bool Active);

  // Moves the laid-out window without drawing it again (windows that slide).
  void MoveTo(int X, int Y) { FX = X, FY = Y; }
  int X() const { return FX; }
  int Y() const { return FY; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  TAuroraSheet& Surface() { return FSurface; }
  TAuroraSheet& FrameSheet() { return FFrameSheet; }
  TAuroraSheet& Contents() { return FContents; }

  int Columns = 1;
  int ColumnWidth = 0;
  int RowHeight = 16;
  int VisibleRows = 0;
  int LeftMargin = 8;
  int TopMargin = 8;
  int CursorWidth = 0;
  int CursorHeight = 16;
  int ItemCount = 0;
  int CursorIndex = 0;
  int TopRow = 0;
  // Pixels the rows still stand away from their place; moves 4 a frame toward 0.
  int ScrollOffset = 0;
  bool CursorShown = false;
  bool Active = false;
  int BlinkCounter = 0;
  // 0 hidden, 1 to 7 opening, 8 open.
  int OpeningStep = 0;
  // 0 not closing, 1 to 7 closing.
  int ClosingStep = 0;
  int FrameCounter = 0;
  // Stored for derived windows; nothing here reads them.
  int LayoutValue8 = 8, LayoutValue16 = 16;
  // The window background left out (the system state's message option when set up).
  bool TransparentMessage = false;
  // A one-column window with this set moves its cursor by CustomCursorInput (newer edition).
  bool CustomCursorMode = false;
  // The frame sheet left empty: the older message box without background.
  bool FrameTransparent = false;

 protected:
  // Plays a system sound by slot (0 cursor, 1 decision, 2 cancel, 3 buzzer).
  virtual void PlaySystemSound(TSystemSound Slot);
  // Draw puts this between the translucent background and the surface.
  virtual void DrawUnderSurface() {}
  // The system graphic: the game's, or the empty one before a game runs.
  static TLcfSystemGraphic* Graphic();
  // The scene the frame loop runs (0 map, 2 battle).

  static TSceneId SceneId();
  // The input snapshot: the direction-repeat bits and the newly pressed buttons.
  static uint32_t RepeatBits();
  static bool Pressed(int Button);
  // The item's row clamped to the cursor's range: an empty list has its cursor on row 0.
  int CursorRow() const { return CursorIndex / Columns; }

  TAuroraSheet FSurface;
  TAuroraSheet FFrameSheet;
  TAuroraSheet FContents;
  // The background layer of translucent windows, drawn under the surface at opacity 160.
  TAuroraSheet FBackground;
  bool FTranslucent = false;
  int FX = 0, FY = 0, FWidth = 0, FHeight = 0;

 private:
  void DrawRowInto(int Row);
  void CopyCellToSurface(int Index);
  void MoveMultiColumn(uint32_t Bits);
  void MoveOneColumn(uint32_t Bits);
};

// The party's gold and the currency word.
class TLcfGoldWindow : public TLcfWindow {
 public:
  void Refresh() override;
  void Update() override;
};

// One line of help text.
class TLcfHelpWindow : public TLcfWindow {
 public:
  // Blanks become narrow blanks (3 pixels); redraws only when the text changed.
  void SetText(const std::string& Text);
  const std::string& Text() const { return FText; }
  void Refresh() override;
  void Hide() override;

 private:
  std::string FText;
};

class TLcfgPlayerItem;

// Two columns of items with their counts over a help line: the party's inventory in the menu,
// an actor's usable items in battle (the older battle: the party's inventory as well).
class TLcfItemWindow : public TLcfWindow {
 public:
  TLcfItemWindow() { Columns = 2; }
  // Lays out the help line and the list for the scene that runs and fills the list.
  void SetUp(int32_t ActorId);
  void DrawItem(int X, int Y, int Index) override;
  void Update() override;
  void Draw() override;
  void Hide() override;

  // The item id under the cursor; 0 on an empty list.
  int32_t CurrentItemId() const;
  bool IsValidChoice(int32_t ItemId) const { return ItemId >= 1 && CursorIndex < ListLength(); }
  int ListLength() const;
  TLcfHelpWindow& Help() { return FHelp; }
  // The help line anew for the item under the cursor.
  void UpdateHelp();

 private:
  bool InMenu() const;
  bool ListsInventory() const;
  TLcfgPlayerItem* Actor() const;
  int32_t ItemIdAt(int Index) const;

  int32_t FActorId = 0;
  TLcfHelpWindow FHelp;
};

// Two columns of an actor's skills with their costs over a help line, with the actor's summary
// (in the menu) or SP (in battle).
class TLcfSkillWindow : public TLcfWindow {
 public:
  TLcfSkillWindow() { Columns = 2; }
  // BattleCommand: the index of the battle command that opened the list, for a command that
  // lists a subset of the skills (newer edition).
  void SetUp(int32_t ActorId, int BattleCommand = -1);
  void DrawItem(int X, int Y, int Index) override;
  void Update() override;
  void Draw() override;
  void Hide() override;

  // The skill id under the cursor; 0 on an empty list.
  int32_t CurrentSkill() const;
  // The cursor onto the skill's place in the list (stays where it is when not listed).
  void SelectSkill(int32_t SkillId);
  int ListLength() const;
  TLcfHelpWindow& Help() { return FHelp; }
  TLcfWindow& Summary() { return FSummary; }
  // The help line anew for the skill under the cursor.
  void UpdateHelp();

 private:
  TLcfgPlayerItem* Actor() const;
  int32_t SkillAt(int Index) const;
  void BuildSubset(int BattleCommand);
  void DrawSummary();
  void DrawSp(int X, int Y);

  int32_t FActorId = 0;
  TLcfHelpWindow FHelp;
  TLcfWindow FSummary;
  TLcfWindow FSpWindow;
  std::vector<int32_t> FSubset;
  bool FSubsetShown = false;
  bool FSpShown = false;
};
