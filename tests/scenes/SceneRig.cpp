/*
 * Provides the known pictures and the rig that captures them. PictureAt gives the expected pixel
 * of each picture, IsPicture checks a whole captured frame against it, and TPictureScene::Draw
 * paints that picture onto the board. TScreenRig sets up a display on the headless backend whose
 * frame-wait hook records each frame, so each test reads Frames, Brightness and Presents by step
 * number.
 */
#include "tests/scenes/SceneRig.h"

namespace scenetest {

uint16_t PictureAt(TPicture P, int X, int Y) {
  switch (P) {
    case TPicture::Old:
      return OldPixel(X, Y);
    case TPicture::New:
      return NewPixel(X, Y);
    case TPicture::Grey:
      return 0x8410;
    case TPicture::Black:
      break;
  }
  // Black falls out of the switch to 0, and OldPixel and NewPixel never give 0, so black is the
  // only picture with zero pixels.
  return 0;
}

bool IsPicture(const std::vector<uint16_t>& Frame, TPicture P) {
  if (Frame.size() != size_t(W * H)) return false;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      if (Frame[size_t(Y * W + X)] != PictureAt(P, X, Y)) return false;
  return true;
}

void TPictureScene::Draw() {
  ++Draws;
  TAuroraBoard& S = *AuroraDraw->Board();
  // Grey goes through the board's fill so that it takes the brightness, as sheets do.
  if (Picture == TPicture::Grey) {
    S.FillRect({0, 0, W, H}, 0x808080);
    return;
  }
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) S.ScanLine(Y)[X] = PictureAt(Picture, X, Y);
}

TScreenRig::TScreenRig() {
  Draw.SetFrameRate(60);
  Draw.SetMaxLag(20);
  Draw.Initialize();
  AuroraDraw = &Draw;
  Draw.OnFrameWaited = [this] {
    Frames.push_back(B.Video().Picture);
    Brightness.push_back(Draw.Board()->Brightness());
    Presents.push_back(B.Video().PresentCount);
    if (OnFrame) OnFrame();
  };
}

TScreenRig::~TScreenRig() {
  // The global is cleared before the display closes, and the backend is uninstalled last.
  AuroraDraw = nullptr;
  Draw.Close();
  platform::Install(nullptr);
}

void TScreenRig::ShowPicture(TPicture Picture) {
  // Brightness is set first so the old picture is drawn at full brightness, whatever an earlier
  // fade left behind.
  Screen().SetBrightness(100);
  Scene.Picture = Picture;
  Scene.Draw();
  Draw.Present();
}

}  // namespace scenetest
