// The name entry: an actor's name typed from a fixed grid of characters on two pages, with the
// actor's face beside the name typed so far.
#pragma once
#include <cstdint>
#include <string>

#include "media/AuroraSheet.h"
#include "scenes/GameScenes.h"
#include "scenes/GameWindows.h"

// The name typed so far, in six 16-pixel cells of two bytes each.
class TLcfNameViewWindow : public TLcfWindow {
 public:
  static constexpr int CellCount = 6;

  void SetUp();
  void SetName(const std::string& Text);
  const std::string& Name() const { return FName; }
  void Refresh() override;

 private:
  std::string FName;
};

// The grid of 10 columns by 9 rows of one page of the character table.
class TLcfNameInputWindow : public TLcfWindow {
 public:
  static constexpr int ColumnCount = 10, RowCount = 9, PageCells = ColumnCount * RowCount;
  // The cells of the page-switch and "< Ok >".
  static constexpr int PageColumn = 6, OkColumn = 8, LastRow = 8;

  // The text of a cell; null for an absent cell, which cannot be selected. Pages other than 0
  // and 1 read page 0.
  static const char* Cell(int Page, int Column, int Row);

  void SetUp();
  void Refresh() override;
  void Update() override;
  void MoveTo(int Column, int Row);
  void SetPage(int Page);

  int Column() const { return FColumn; }
  int Row() const { return FRow; }
  int Page() const { return FPage; }
  const char* CurrentCell() const { return Cell(FPage, FColumn, FRow); }

 private:
  int FColumn = 0, FRow = 0, FPage = 0;
};

class TLcfNameScene : public TLcfScene {
 public:
  // Names stay within this many bytes.
  static constexpr size_t MaxNameBytes = 12;

  TLcfNameScene();
  void Reset() override;
  void Update() override;
  void Draw() override;
  void Start();
  void Leave();

  // What the interpreter sets before switching to the scene.
  void Prepare(int32_t ActorId, int32_t Page, bool ShowCurrentName);

  // Bytes of the character that starts at Pos: a double-byte character, a "$" glyph code or
  // "$$" take two.
  static size_t CharacterLength(const std::string& Text, size_t Pos);
  // Text without its last whole character.
  static std::string WithoutLastCharacter(const std::string& Text);

  bool Started() const { return FStarted; }
  TLcfNameViewWindow& View() { return FView; }
  TLcfNameInputWindow& Grid() { return FGrid; }

 private:
  void Decide();
  void Cancel();
  std::string ActorName() const;

  TLcfWindow FFaceWindow;
  TLcfNameViewWindow FView;
  TLcfNameInputWindow FGrid;
  TAuroraSheet FFace;
  bool FStarted = false;
  int32_t FActorId = 0;
  int32_t FPage = 0;
  bool FShowCurrentName = false;
};

// The name-entry scene of the main form, kept for the whole run (see scenes/GameHost.h).
extern TLcfNameScene* LcfNameScene;
