// The title: the program's logo once per run, then the game's title picture and music over the
// system graphic's background colour with the New game / Continue / Shutdown commands; and the
// game-over picture that leads back to the title.
#pragma once
#include "media/AuroraSheet.h"
#include "scenes/GameScenes.h"
#include "scenes/GameWindows.h"

class TLcfTitleScene : public TLcfScene {
 public:
  enum : int { RowNewGame = 0, RowContinue = 1, RowShutdown = 2 };

  TLcfTitleScene();

  void Reset() override;
  void Update() override;
  void Draw() override;

  void Start();
  // The logo in the picture sheet faded in, held for 20 to 80 frames (decision cuts it short
  // after the first 20) and faded out.
  void ShowLogo();
  // Fades out and leaves the title ready to build itself again, without the logo or the slow
  // fade-in.
  void Leave();

  bool ContinueAvailable() const { return FContinueAvailable; }
  TLcfWindow& CommandWindow() { return FCommand; }

 private:
  void NewGame();

  TAuroraSheet FPicture;
  TLcfWindow FCommand;
  bool FStarted = false;
  // Set by every reset: the logo and the slow fade-in of the picture belong to the first entry.
  bool FFirstEntry = true;
  bool FContinueAvailable = false;
};

class TLcfGameOverScene : public TLcfScene {
 public:
  TLcfGameOverScene();

  void Reset() override;
  void Update() override;
  void Draw() override;

  void Start();
  // Fades out and resets the game to the title.
  [[noreturn]] void Leave();

 private:
  TAuroraSheet FPicture;
  bool FStarted = false;
};
