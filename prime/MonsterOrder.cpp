/*
 * Builds the drawing list of the troop's shown enemies, draws them in that order, then lays the
 * running battle animation over them. DrawBattle gets its order from MonsterDrawOrder and reuses
 * the same list when the animation targets every enemy, so the animation's cells follow the
 * enemies' drawing order.
 */
#include "prime/MonsterOrder.h"

#include <algorithm>

#include "game/LGD_Monster.h"
#include "media/GR_Animation.h"

std::vector<TMonsterOrder> MonsterDrawOrder(const TLcfgMonster& Troop) {
  std::vector<TMonsterOrder> Orders;
  for (int32_t I = 0; I < Troop.Count(); ++I)
    if (const TLcfgMonsterItem* E = Troop.Items(I); E->IsShown()) Orders.push_back({I, E->DrawOrderKey()});
  std::sort(Orders.begin(), Orders.end(), [](const TMonsterOrder& A, const TMonsterOrder& B) {
    // Keys go ascending, and equal keys put the higher troop index first: keys 2, 1, 2 at indexes
    // 0, 1, 2 give the order 1, 2, 0.
    return A.Key != B.Key ? A.Key < B.Key : A.Index > B.Index;
  });
  return Orders;
}

void DrawBattle(TLcfgMonster& Troop, TAuroraBoard& Board) {
  const std::vector<TMonsterOrder> Orders = MonsterDrawOrder(Troop);
  for (const TMonsterOrder& O : Orders) Troop.Items(O.Index)->Draw(Board);
  if (!Troop.AnimationRunning || Troop.AnimationId <= 0 ||
      Troop.AnimationTarget < AnimationTargetCode(TAnimationTarget::All))
    return;
  TLcfAnimationGraphic& Graphic = Troop.AnimationGraphic();
  // Each animation frame stays up for two counter ticks: counter 5 shows frame 2.
  const int32_t Frame = Troop.AnimationFrame / 2;
  const bool Large = Graphic.Animation() && Graphic.Animation()->LargeCells();
  constexpr int32_t OnScreen = 1;
  if (Troop.AnimationScope() == OnScreen) {
    Graphic.DrawFrame(Board, 160, Large, Frame, 80);
    return;
  }
  if (Troop.AnimationTarget != AnimationTargetCode(TAnimationTarget::All)) {
    if (TLcfgMonsterItem* E = Troop.Items(Troop.AnimationTarget))
      E->DrawAnimationAt(Board, Graphic, Troop.AnimationPosition(), Frame);
    return;
  }
  for (const TMonsterOrder& O : Orders)
    Troop.Items(O.Index)->DrawAnimationAt(Board, Graphic, Troop.AnimationPosition(), Frame);
}
