// A battle animation of one 96 x 96 cell in a single colour, and the box its pixels cover on a
// board: how the troop and party animation tests of both editions see where an animation stands.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "data/LD_Animation.h"
#include "data/LD_DataBase.h"
#include "media/AuroraBitmap.h"
#include "media/AuroraBoard.h"
#include "media/AuroraPng.h"
#include "tests/testkit/TestKit.h"

namespace gametest {

// Writes the sheet "Ring" (palette index 200 of a grey ramp everywhere) into the game folder in
// Dir and makes animation Id show its first cell at the middle of its target.
inline TLcfAnimationItem& MakeRingAnimation(const testkit::TempDir& Dir, int32_t Id) {
  TAuroraBitmap Sheet;
  Sheet.Reset(8, 480, 96);
  for (int I = 0; I < 256; ++I) Sheet.Palette()[size_t(I)] = {uint8_t(I), uint8_t(I), uint8_t(I), 0};
  for (int Y = 0; Y < 96; ++Y)
    for (int X = 0; X < 480; ++X) Sheet.ScanLine(Y)[X] = 200;
  Dir.Write("Game/Battle/Ring.png", WritePng(Sheet));
  TLcfAnimationItem& Anim = *LcfAnimation->FindOrCreate(Id);
  Anim.SheetName = "Ring";
  Anim.Position = 1;  // the middle of the target
  Anim.Patterns.Clear();
  Anim.Patterns.Add()->Cells.Add();
  return Anim;
}

// The rectangle of the board's pixels that Lit accepts: left, top, right, bottom (exclusive);
// all 0 when there are none.
inline std::vector<int> BoxWhere(const TAuroraBoard& Board, const std::function<bool(uint16_t)>& Lit) {
  int L = 320, T = 240, R = 0, B = 0;
  for (int Y = 0; Y < 240; ++Y)
    for (int X = 0; X < 320; ++X)
      if (Lit(Board.ScanLine(Y)[X]))
        L = std::min(L, X), T = std::min(T, Y), R = std::max(R, X + 1), B = std::max(B, Y + 1);
  return R == 0 ? std::vector<int>{0, 0, 0, 0} : std::vector<int>{L, T, R, B};
}

// The rectangle of every pixel that is not black.
inline std::vector<int> LitBox(const TAuroraBoard& Board) {
  return BoxWhere(Board, [](uint16_t P) { return P != 0; });
}

struct TAnimationBoxCase {
  const char* Name;
  uint8_t Scope;
  int32_t Target;  // a troop index, or one of the troop's targets for all and for the screen
  std::vector<int> Box;
};

// Where the ring stands over a troop of two enemies at (100, 110) and (220, 110), in both
// editions: on its target, over all of them, or once at the battle field's centre (160, 80);
// never for the screen target.
inline std::vector<TAnimationBoxCase> TroopAnimationBoxCases(int32_t TargetAll, int32_t TargetScreen) {
  return {
      {"screen scope, one enemy", 1, 1, {112, 32, 208, 128}},
      {"screen scope, all", 1, TargetAll, {112, 32, 208, 128}},
      {"screen scope, the screen target", 1, TargetScreen, {0, 0, 0, 0}},
      {"target scope, the second enemy", 0, 1, {172, 62, 268, 158}},
      {"target scope, all", 0, TargetAll, {52, 62, 268, 158}},
      {"target scope, the screen target", 0, TargetScreen, {0, 0, 0, 0}},
  };
}

}  // namespace gametest
