// The save and load screen: fifteen slots, three on screen, each with the leader's name, level
// and hit points and the faces of the party as the slot's save header holds them. Saving comes
// from the menu or an event; loading from the title.
#pragma once
#include <array>
#include <cstdint>

#include "media/AuroraSheet.h"
#include "scenes/GameScenes.h"
#include "scenes/GameWindows.h"

class TLcfSaveFileWindow : public TLcfWindow {
 public:
  static constexpr int FaceCount = 4, FaceSize = 48;

  TLcfSaveFileWindow();
  // Reads slot N's header and shows it.
  void SetUp(int N, bool SaveMode);
  void Draw() override;
  void MoveTo(int Y) { FY = Y; }

  int Slot() const { return FSlot; }
  // Above 0 when the slot holds a save.
  double TimeStamp() const { return FTimeStamp; }
  bool HoldsSave() const { return FTimeStamp > 0; }

 private:
  int FSlot = 0;
  std::array<TAuroraSheet, FaceCount> FFaces;
  double FTimeStamp = 0;
};

class TLcfSaveFileScene : public TLcfScene {
 public:
  static constexpr int SlotCount = 15;
  static constexpr int VisibleSlots = 3;
  static constexpr int SlotHeight = 64;

  TLcfSaveFileScene();

  void Reset() override;
  void Update() override;
  void Draw() override;

  // What the caller sets before it sets the scene id: save (from the menu or an event, with
  // BackToMenu from the menu) or load (from the title).
  void Prepare(bool Save, bool ToMenu);
  void Start();
  void Leave();

  TLcfSaveFileWindow& SlotWindow(int N) { return FSlots[size_t(N - 1)]; }

  bool Started = false;
  bool SaveMode = false;
  bool BackToMenu = false;
  int TopSlot = 1;
  int CursorSlot = 1;
  int FrameCounter = 0;
  int ScrollOffset = 0;

 private:
  void MoveCursor(int Delta);
  void Decide();
  void SaveHere();
  void LoadHere();
  // The scene after the screen: the menu, the map or the title.
  void LeaveTo(TSceneId Next);

  TLcfHelpWindow FHelp;
  std::array<TLcfSaveFileWindow, SlotCount> FSlots;
};

// The save and load scene of the main form, made before the first frame and kept for the whole
// run (see scenes/GameHost.h).
extern TLcfSaveFileScene* LcfSaveFileScene;
