// The title: the program's logo once per run, then the game's title picture and music over the
// system graphic's background colour.
#pragma once
#include "media/AuroraSheet.h"
#include "scenes/GameScenes.h"

class TLcfTitleScene : public TLcfScene {
 public:
  TLcfTitleScene();

  void Reset() override;
  void Update() override;
  void Draw() override;

  void Start();
  // The logo in the picture sheet faded in, held for 20 to 80 frames (decision cuts it short
  // after the first 20) and faded out.
  void ShowLogo();

 private:
  TAuroraSheet FPicture;
  bool FStarted = false;
  // Set by every reset: the logo and the slow fade-in of the picture belong to the first entry.
  bool FFirstEntry = true;
};
