#include "tools/DemoMedia.h"

#include "data/LD_Map.h"
#include "tools/DemoGame.h"
#include "tools/DemoImages.h"
#include "tools/DemoScript.h"

namespace demo {

TCanvas PaintShowPicture() {
  TCanvas C(64, 48);
  C.Fill(0, 0, 64, 48, Purple);
  C.Frame(0, 0, 64, 48, Gold, 3);
  C.Text(11, 17, "SHOW", White, 2);
  return C;
}

TMovieSpec ShowMovie() {
  TMovieSpec Spec;
  Spec.Width = 160;
  Spec.Height = 120;
  Spec.Fps = 30;
  Spec.Frames = 90;
  Spec.ToneHz = 523;
  Spec.Pixel = [](int Frame, int X, int Y) -> uint32_t {
    const int Band = (X + Frame * 4) % 160;
    if (Band < 40) return 0xF0D040;
    return Y < 60 ? 0x2040A0 : 0x208040;
  };
  return Spec;
}

void AddShowEvent(TLcfMap& Map) {
  TLcfEventItem* E = Map.Events.Add();
  E->Name = "Buehne";
  E->X = ShowSignX;
  E->Y = ShowSignY;
  TLcfEventPageItem& Page = *E->Pages.ItemById(1);
  Page.CharSetName = ObjectSheetName;
  Page.CharSetIndex = ObjectSign;
  Page.AnimationType = 4;  // an object: neither turns nor steps
  Page.Layer = 1;          // with the hero, so it is read from beside it
  // Each effect gets a moment of its own, so a player (and a test) sees them one by one.
  TScript(Page.Script)
      .Line(CmdTintScreen, 0, "", {ShowRed, ShowGreen, ShowBlue, 100, 5, 1})
      .Line(CmdWait, 0, "", {5, 0})
      // Picture 1 at a fixed place, not moving with the map, full size, opaque, colour 0 clear.
      .Line(CmdShowPicture, 0, ShowPictureName,
            {1, 0, ShowPictureX, ShowPictureY, 0, 100, 0, 1, 100, 100, 100, 100, 0, 0})
      .Line(CmdWait, 0, "", {5, 0})
      // The burst on the hero, waited for.
      .Line(CmdShowAnimationOnMap, 0, "", {1, 10001, 1, 0})
      .Line(CmdWeather, 0, "", {1, 2})
      .Line(CmdWait, 0, "", {10, 0})
      .Line(CmdPlayMovie, 0, ShowMovieName, {0, ShowMovieX, ShowMovieY, ShowMovieWidth, ShowMovieHeight})
      .Line(CmdWait, 0, "", {5, 0})
      .Line(CmdWeather, 0, "", {0, 0})
      .Line(CmdErasePicture, 0, "", {1})
      .Line(CmdTintScreen, 0, "", {100, 100, 100, 100, 5, 1})
      .End();
}

}  // namespace demo
