// The test-play editor of switches and variables: groups of 100 ids over both tables, ten ids a
// page, switches toggled and variables set digit by digit.
#pragma once
#include <cstdint>

#include "game/LGD_System.h"
#include "scenes/GameScenes.h"
#include "scenes/GameWindows.h"

// What the editor shows, kept for the whole run (a game reset included).
struct TLcfDebugPlace {
  enum : int { Switches = 0, Variables = 1 };
  int Mode = Switches;
  // Group x 10 + row of the page window; a group covers 100 ids, a row 10.
  int SwitchPage = 0;
  int VariablePage = 0;
  int ListCursor = 0;

  int& Page() { return Mode == Switches ? SwitchPage : VariablePage; }
  // The number of ids of the current table, and the last group's number.
  int Count() const;
  int LastGroup() const { return (Count() - 1) / 100; }
};

// The ten pages of the current group.
class TLcfDebugLeftWindow : public TLcfWindow {
 public:
  explicit TLcfDebugLeftWindow(TLcfDebugPlace& Place) : FPlace(Place) {}
  void SetUp();
  void Refresh() override;

 private:
  TLcfDebugPlace& FPlace;
};

// The ten ids of the current page with their names and states.
class TLcfDebugRightWindow : public TLcfWindow {
 public:
  explicit TLcfDebugRightWindow(TLcfDebugPlace& Place) : FPlace(Place) {}
  void SetUp();
  void Refresh() override;
  // The id under the cursor; 0 when the table has no such id.
  int32_t CurrentId() const;

 private:
  TLcfDebugPlace& FPlace;
};

// A sign and seven digits (six in the older edition), edited column by column.
class TLcfDebugValueWindow : public TLcfWindow {
 public:
  static constexpr int32_t Limit = 9999999;
  static constexpr int32_t PrimeLimit = 999999;

  // The digits the window holds, and the largest value they show.
  static int Digits();
  static int32_t MaxValue();
  // The value (clamped to what the digits hold) laid out with the cursor on the last digit. The
  // variable itself changes only when a digit or the sign is edited.
  void SetUp(int32_t Value);
  void DrawItem(int X, int Y, int Index) override;
  void Update() override;

  int32_t Value() const { return FValue; }
  // Changed by a key since SetUp.
  bool Edited() const { return FEdited; }

 private:
  std::string DigitText() const;

  int32_t FValue = 0;
  bool FEdited = false;
};

class TLcfDebugScene : public TLcfScene {
 public:
  TLcfDebugScene();
  // Hides the windows and stops; the place in the tables stays.
  void Reset() override;
  void Update() override;
  void Draw() override;
  void Start();
  void Leave();

  // Switches to the editor; leaving it goes back to From.
  void Open(TSceneId From);

  bool Started() const { return FStarted; }
  TLcfDebugPlace& Place() { return FPlace; }
  TLcfDebugLeftWindow& PageWindow() { return FPages; }
  TLcfDebugRightWindow& ListWindow() { return FList; }
  TLcfDebugValueWindow& ValueWindow() { return FValue; }

 private:
  void UpdatePages();
  void UpdateList();
  void UpdateValue();
  // The other table at its first or last group, on the page window's row.
  void OtherTable(bool LastGroup);
  void RefreshBoth();

  TLcfDebugPlace FPlace;
  TLcfDebugLeftWindow FPages;
  TLcfDebugRightWindow FList;
  TLcfDebugValueWindow FValue;
  bool FStarted = false;
  TSceneId FReturnTo = TSceneId::Map;
};

// The debug scene of the main form, kept for the whole run (see scenes/GameHost.h).
extern TLcfDebugScene* LcfDebugScene;
