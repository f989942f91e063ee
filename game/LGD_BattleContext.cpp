/*
 * Publishes the running battle's context through an object view, answers from it whether a battle
 * runs and under which condition, and plays one frame of a battle animation on the screen and on
 * the battlers a caller hands in by index.
 */
#include "game/LGD_BattleContext.h"

#include "game/LGD_Host.h"
#include "game/LGD_Screen.h"
#include "game/LGD_Unit.h"
#include "media/GR_Animation.h"

TObjectView<TLcfgBattleContext> LcfgBattleContext;

bool LcfgBattleRunning() { return LcfgBattleContext.IsPublished(); }

TBattleCondition LcfgBattleCondition() {
  // Outside battle the context is empty, so the condition comes from the host instead.
  return LcfgBattleRunning() ? LcfgBattleContext->Condition : LcfgHost().CurrentBattleCondition();
}

bool LcfgStepBattleAnimation(TLcfAnimationGraphic& Graphic, int32_t Frames, int32_t Counter, int32_t Target,
                             int32_t MemberCount, const std::function<TLcfgUnitItem*(int32_t)>& Member,
                             bool Shakes) {
  constexpr int32_t ShakeStrength = 3, ShakeSpeed = 4, ShakeFrames = 30;
  // Each animation frame shows for two counts: with Frames 10, End is 20, counts 0 to 19 run, and
  // count 19 shows frame 9.
  const int64_t End = Target == AnimationTargetCode(TAnimationTarget::Screen)
                          ? 2 * int64_t{Graphic.GetLastTimingFrame()}
                          : 2 * int64_t{Frames};
  if (Counter >= End) return false;
  const int32_t F = Counter / 2;
  const TAnimationFlash Screen = Graphic.GetScreenFlash(F);
  LcfgScreen->StartFlash(Screen.Red, Screen.Green, Screen.Blue, Screen.Strength, 0, 0);
  const TAnimationFlash Flash = Graphic.GetTargetFlash(F);
  const int Shake = Shakes ? Graphic.GetShake(F) : 0;
  for (int32_t K = 0; K < MemberCount; ++K) {
    if (Target != K && Target != AnimationTargetCode(TAnimationTarget::All)) continue;
    TLcfgUnitItem* U = Member(K);
    if (!U) continue;
    // Renewed every frame: a flash of 0 frames lasts one frame.
    U->SetFlash(Flash.Red, Flash.Green, Flash.Blue, Flash.Strength, 0);
    if (Shake == 1) U->SetShake(ShakeStrength, ShakeSpeed, ShakeFrames);
  }
  if (Shake == 2) LcfgScreen->StartShake(ShakeStrength, ShakeSpeed, ShakeFrames, 0);
  // Odd counts only, so each frame's sounds play once though the frame shows twice.
  if (Counter % 2 == 1) Graphic.PlayFrameSounds(F);
  return true;
}
