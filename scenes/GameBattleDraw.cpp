// The battle's picture: backdrop or terrain panoramas, the battlers in depth order, the running
// battle animations, popups, the screen's overlay effects and the windows.
#include <algorithm>

#include "data/LD_Animation.h"
#include "data/LD_Ground.h"
#include "data/LD_System.h"
#include "game/LGD_Monster.h"
#include "game/LGD_Panorama.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "game/LGD_System.h"
#include "media/AuroraBoard.h"
#include "media/AuroraSheet.h"
#include "media/GR_System.h"
#include "scenes/GameBattle.h"
#include "scenes/GameBattleKit.h"
#include "scenes/GameMessageWindow.h"

using namespace battle;

namespace {

// Only an existing terrain whose BackgroundKind is 1 uses the panoramas; a TerrainId of 0 or below
// never does.
bool PanoramaTerrain(int32_t TerrainId) {
  const TLcfGroundItem* Ground = TerrainId > 0 ? LcfGround->Find(TerrainId) : nullptr;
  return Ground && Ground->BackgroundKind == 1;
}

}  // namespace

// Drawn back to front: backdrop, battlers in depth order, animations, popups, weather, then
// windows. This way popups cover every battler.
void TLcfBattleScene::Draw() {
  TAuroraBoard& Board = Screen();
  Board.Clear();
  const TLcfgScreen& C = *LcfgScreen;
  const int32_t ShakeX = C.ShakeX, ShakeY = C.ShakeY;
  // The backdrop and both panoramas take the same tone and flash from the screen state.
  for (TAuroraSheet* S : {BackdropSheet.get(), &Panorama1->Sheet(), &Panorama2->Sheet()})
    S->ColorControl1().SetAll(C.ToneRed(), C.ToneGreen(), C.ToneBlue(), C.ToneSaturation(), C.FlashRed,
                              C.FlashGreen, C.FlashBlue, C.FlashLevel(), true);
  DrawBackdrop(Board, ShakeX, ShakeY);
  BuildOrder();
  // Order entries hold an actor's id or an enemy's troop index; IsActor decides which lookup
  // applies.
  for (const TOrder& O : FOrder) {
    if (O.IsActor) {
      if (TLcfgPlayerItem* A = LcfgPlayer->GetById(O.BattlerNumber)) A->DrawBattler(Board);
    } else if (TLcfgMonsterItem* E = LcfgMonster->FindMember(O.BattlerNumber)) {
      E->Draw(Board);
    }
  }
  DrawAnimations(Board);
  for (const TOrder& O : FOrder) {
    TLcfgUnitItem* U = O.IsActor ? static_cast<TLcfgUnitItem*>(LcfgPlayer->GetById(O.BattlerNumber))
                                 : LcfgMonster->FindMember(O.BattlerNumber);
    // The popup finds its battler's place itself: only the shake is added here.
    if (U) U->DrawPopup(Board, ShakeX, ShakeY);
  }
  LcfgScreen->DrawWeather(Board);
  DrawWindows();
}

void TLcfBattleScene::DrawBackdrop(TAuroraBoard& Board, int32_t ShakeX, int32_t ShakeY) {
  if (PanoramaTerrain(TerrainId)) {
    // A 22 by 17 grid of 16-pixel cells starting one cell before the top-left, so x runs from -16
    // to 320 and y from -16 to 240, before the shake.
    for (int CY = 0; CY < 17; ++CY)
      for (int CX = 0; CX < 22; ++CX) {
        const int32_t X = (CX - 1) * 16 + ShakeX, Y = (CY - 1) * 16 + ShakeY;
        Panorama1->DrawCell(Board, X, Y, ShakeX, ShakeY);
        Panorama2->DrawCell(Board, X, Y, ShakeX, ShakeY);
      }
    return;
  }
  // An empty backdrop sheet is skipped; otherwise a 320-wide strip of the sheet's full height is
  // drawn at the shake offset.
  if (BackdropSheet->Width() > 0)
    Board.DrawSheet(ShakeX, ShakeY, {0, 0, 320, BackdropSheet->Height()}, *BackdropSheet);
}

// Only enemies that are shown enter the order, while every party member does. Enemies sort by
// their draw key and actors by their screen Y.
void TLcfBattleScene::BuildOrder() {
  FOrder.clear();
  for (int32_t I = 0; I < LcfgMonster->MemberCount(); ++I)
    if (const TLcfgMonsterItem* E = LcfgMonster->FindMember(I); E && E->IsShown())
      FOrder.push_back({I, E->DrawOrderKey(), false});
  for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
    if (const TLcfgPlayerItem* A = LcfgPartyInfo->GetMember(I)) FOrder.push_back({A->Id(), A->ScreenY, true});
  std::sort(FOrder.begin(), FOrder.end(), CompareOrder);
}

void TLcfBattleScene::DrawAnimations(TAuroraBoard& Board) {
  // The troop's animation is drawn first; the actors' animation follows only while it runs with a
  // positive id that exists.
  LcfgMonster->DrawAnimation(Board);
  TLcfgPlayer& P = *LcfgPlayer;
  if (!P.AnimationRunning || P.AnimationId <= 0) return;
  const TLcfAnimationItem* Record = LcfAnimation->Find(P.AnimationId);
  if (!Record) return;
  // An animation aimed at the whole screen only flashes and sounds; nothing is drawn for it.
  const int32_t Target = P.AnimationTarget;
  // Codes from the All code upward, meaning All or an actor index, are drawn.
  if (Target < AnimationTargetCode(TAnimationTarget::All)) return;
  // Each animation frame lasts two steps: step 7 shows frame 3.
  const int32_t Frame = P.AnimationFrame / 2;
  // An animation with scope 1 is drawn once at a fixed screen point instead of on each actor.
  if (Record->Scope == 1) {
    P.AnimationGraphic().DrawFrame(Board, 160, Record->LargeCells, Frame, 80);
    return;
  }
  for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
    if (Target == AnimationTargetCode(TAnimationTarget::All) || Target == I)
      if (TLcfgPlayerItem* A = LcfgPartyInfo->GetMember(I))
        A->DrawAnimationAt(Board, P.AnimationGraphic(), Record->Position, Frame);
}

void TLcfBattleScene::DrawWindows() {
  const int L = WindowLayout();
  FStatusWindow->Draw();
  FPartyCommandWindow->Draw();
  FSkillWindow->Draw();
  FItemWindow->Draw();
  FAllyTargetWindow->Draw();
  FMonsterWindow->Draw();
  const TLcfgPlayerItem* UnderCursor = LcfgPartyInfo->GetMember(FStatusWindow->CursorIndex);
  // In layout 2, the actor command is hidden while the actor under the status cursor acts by
  // itself.
  if (!(L == 2 && UnderCursor && UnderCursor->Display.ActsByItself)) FActorCommandWindow->Draw();
  // During a target choice, the monster conditions take the place of the battle message window.
  if (TargetChoice) {
    if (FMonsterWindow->HasConditions()) FMonsterWindow->DrawConditions();
  } else {
    FMessageWindow->Draw();
  }
  LcfMessageWindow->Draw();
  // The cursor stays in sight over a message an event opened during the choice.
  if (TargetChoice) DrawTargetCursor();
  DrawTimers();
  if (LcfSystem->ShowFrame == 1) LcfgSystem->SystemGraphic().DrawFrameOverlay();
}

void TLcfBattleScene::DrawTargetCursor() {
  TLcfgMonsterItem* E = LcfgMonster->FindMember(FMonsterWindow->SelectedEnemy());
  if (!E) return;
  // The enemy's place is its centre: the cursor stands at its right edge, pointing at it.
  TargetCursorX = E->ScreenX + E->Sheet().Width() / 2;
  TargetCursorY = E->ScreenY;
  LcfgSystem->SystemGraphic().DrawBattleCursor(TargetCursorX, TargetCursorY, FMonsterWindow->FrameCounter);
}

void TLcfBattleScene::DrawTimers() {
  const TLcfgPartyInfo& P = *LcfgPartyInfo;
  // Each of the two timers is drawn only while it runs, counts in battle and is shown; the first
  // at x 4, the second at x 276.
  for (size_t T = 0; T < 2; ++T)
    if (P.TimerRunning[T] && P.TimerInBattle[T] && P.TimerShown[T])
      LcfgSystem->SystemGraphic().DrawTime(T == 0 ? 4 : 276, 140, P.TimerFrames[T]);
}
