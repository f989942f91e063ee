/*
 * Joins the event command table with the scripter's handler methods and answers, for a code, the
 * joined entry. Handlers pairs codes with member function pointers by hand, and several codes
 * share one handler such as OnCase or OnNothing. BuildDispatch walks LcfCommands() in its order
 * and throws std::logic_error when a code needing a handler lacks one, or a row names a marker or
 * a code the table lacks. FindDispatch builds that table once, on its first call, and
 * binary-searches it, so it depends on LcfCommands() being ascending by code.
 */
#include "game/LGD_ScripterCommands.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/Edition.h"

namespace {

using S = TLcfgBaseScripter;

// One hand-written row. find_if takes the first row with a matching code, so a code listed twice
// would only ever use its first handler.
struct THandlerEntry {
  int32_t Code;
  // A pointer to a member of TLcfgBaseScripter, so it must be called on a scripter object.
  S::THandler Handler;
};

// clang-format off
const THandlerEntry Handlers[] = {
    // flow
    {CmdConditionalBranch, &S::OnConditionalBranch},
    {CmdElseCase, &S::OnCase},
    {CmdChoiceCase, &S::OnCase},
    {CmdLabel, &S::OnNothing},
    {CmdJumpToLabel, &S::OnJumpToLabel},
    {CmdLoopStart, &S::OnNothing},
    {CmdLoopEnd, &S::OnLoopEnd},
    {CmdBreakLoop, &S::OnBreakLoop},
    {CmdEndEventProcessing, &S::OnEndEventProcessing},
    {CmdEraseEvent, &S::OnEraseEvent},
    {CmdCallEvent, &S::OnCallEvent},
    {CmdCallCommonEvent, &S::OnCallCommonEvent},
    {CmdComment, &S::OnComment},
    {CmdWait, &S::OnWait},
    {CmdKeyInput, &S::OnKeyInput},
    // messages
    {CmdShowMessage, &S::OnShowMessage},
    {CmdMessageOptions, &S::OnMessageOptions},
    {CmdFaceGraphic, &S::OnFaceGraphic},
    {CmdShowChoices, &S::OnShowChoices},
    {CmdInputNumber, &S::OnInputNumber},
    // data
    {CmdChangeSwitches, &S::OnChangeSwitches},
    {CmdChangeVariables, &S::OnChangeVariables},
    {CmdTimerOperation, &S::OnTimerOperation},
    {CmdChangeGold, &S::OnChangeGold},
    {CmdChangeItems, &S::OnChangeItems},
    {CmdChangeParty, &S::OnChangeParty},
    {CmdChangeExperience, &S::OnChangeExperience},
    {CmdChangeLevel, &S::OnChangeLevel},
    {CmdChangeParameter, &S::OnChangeParameter},
    {CmdChangeSkills, &S::OnChangeSkills},
    {CmdChangeEquipment, &S::OnChangeEquipment},
    {CmdChangeHp, &S::OnChangeHp},
    {CmdChangeSp, &S::OnChangeSp},
    {CmdChangeCondition, &S::OnChangeCondition},
    {CmdFullRecovery, &S::OnFullRecovery},
    {CmdSimulatedAttack, &S::OnSimulatedAttack},
    {CmdChangeClass, &S::OnChangeClass},
    {CmdChangeBattleCommands, &S::OnChangeBattleCommands},
    {CmdActorName, &S::OnActorName},
    {CmdActorTitle, &S::OnActorTitle},
    {CmdActorWalkingGraphic, &S::OnActorWalkingGraphic},
    {CmdActorFaceGraphic, &S::OnActorFaceGraphic},

    // map, media, screen and battle
    {CmdForceEscape, &S::OnForceEscape},
    {CmdBattleCommandRepeat, &S::OnBattleCommandRepeat},
    {CmdVehicleGraphic, &S::OnVehicleGraphic},
    {CmdSystemMusic, &S::OnSystemMusic},
    {CmdSystemSound, &S::OnSystemSound},
    {CmdSystemGraphic, &S::OnSystemGraphic},
    {CmdScreenTransition, &S::OnScreenTransition},
    {CmdBattle, &S::OnBattle},
    {CmdShop, &S::OnShop},
    {CmdInn, &S::OnInn},
    {CmdNameInput, &S::OnNameInput},
    {CmdTeleport, &S::OnTeleport},
    {CmdMemorizePosition, &S::OnMemorizePosition},
    {CmdTeleportByVariables, &S::OnTeleportByVariables},
    {CmdRideVehicle, &S::OnRideVehicle},
    {CmdVehiclePosition, &S::OnVehiclePosition},
    {CmdEventPosition, &S::OnEventPosition},
    {CmdSwapEvents, &S::OnSwapEvents},
    {CmdTerrainIdToVariable, &S::OnTerrainIdToVariable},
    {CmdEventIdToVariable, &S::OnEventIdToVariable},
    {CmdEraseScreen, &S::OnEraseScreen},
    {CmdShowScreen, &S::OnShowScreen},
    {CmdTintScreen, &S::OnTintScreen},
    {CmdFlashScreen, &S::OnFlashScreen},
    {CmdShakeScreen, &S::OnShakeScreen},
    {CmdPanScreen, &S::OnPanScreen},
    {CmdWeather, &S::OnWeather},
    {CmdShowPicture, &S::OnShowPicture},
    {CmdMovePicture, &S::OnMovePicture},
    {CmdErasePicture, &S::OnErasePicture},
    {CmdShowAnimationOnMap, &S::OnShowAnimationOnMap},
    {CmdHeroTransparency, &S::OnHeroTransparency},
    {CmdFlashCharacter, &S::OnFlashCharacter},
    {CmdSetMoveRoute, &S::OnSetMoveRoute},
    {CmdWaitForMoveRoutes, &S::OnWaitForMoveRoutes},
    {CmdCancelMoveRoutes, &S::OnCancelMoveRoutes},
    {CmdPlayMusic, &S::OnPlayMusic},
    {CmdFadeOutMusic, &S::OnFadeOutMusic},
    {CmdMemorizeMusic, &S::OnMemorizeMusic},
    {CmdPlayMemorizedMusic, &S::OnPlayMemorizedMusic},
    {CmdPlaySound, &S::OnPlaySound},
    {CmdPlayMovie, &S::OnPlayMovie},
    {CmdChangeChipSet, &S::OnChangeChipSet},
    {CmdChangePanorama, &S::OnChangePanorama},
    {CmdEncounterRate, &S::OnEncounterRate},
    {CmdTileSubstitution, &S::OnTileSubstitution},
    {CmdTeleportTargets, &S::OnTeleportTargets},
    {CmdTeleportAllowed, &S::OnTeleportAllowed},
    {CmdEscapeTarget, &S::OnEscapeTarget},
    {CmdEscapeAllowed, &S::OnEscapeAllowed},
    {CmdCallSaveMenu, &S::OnCallSaveMenu},
    {CmdSavingAllowed, &S::OnSavingAllowed},
    {CmdCallMainMenu, &S::OnCallMainMenu},
    {CmdMenuAllowed, &S::OnMenuAllowed},
    {CmdGameOver, &S::OnGameOver},
    {CmdReturnToTitle, &S::OnReturnToTitle},
    {CmdEnemyHp, &S::OnEnemyHp},
    {CmdEnemySp, &S::OnEnemySp},
    {CmdEnemyCondition, &S::OnEnemyCondition},
    {CmdShowHiddenEnemy, &S::OnShowHiddenEnemy},
    {CmdBattleBackground, &S::OnBattleBackground},
    {CmdBattleAnimation, &S::OnBattleAnimation},
    {CmdBattleBranch, &S::OnBattleBranch},
    {CmdAbortBattle, &S::OnAbortBattle},
    {CmdBattleVictory, &S::OnCase},
    {CmdBattleEscape, &S::OnCase},
    {CmdBattleDefeat, &S::OnCase},
    {CmdShopTraded, &S::OnCase},
    {CmdShopNothingTraded, &S::OnCase},
    {CmdInnStayed, &S::OnCase},
    {CmdInnDeclined, &S::OnCase},
    {CmdBattleElseCase, &S::OnCase},
};
// clang-format on

// The command table joined with the handlers, ascending by code. Every code but the markers and
// the end of the list must have a handler, and every handler a code: a gap is a bug of ours.
std::vector<TCommandDispatch> BuildDispatch() {
  // Gets one entry per command-table row, in that table's order, so the binary search in
  // FindDispatch holds only if LcfCommands() is sorted by code.
  std::vector<TCommandDispatch> Out;
  for (const TLcfCommandInfo& C : LcfCommands()) {
    // A linear scan per command, costing commands times rows, but it runs once because
    // FindDispatch caches the result.
    const THandlerEntry* H = std::find_if(std::begin(Handlers), std::end(Handlers),
                                          [&C](const THandlerEntry& E) { return E.Code == C.Code; });
    // Rows whose wait is Marker, and CmdEndOfList, need no handler: their entries carry a null
    // handler.
    const bool Needs = C.Wait != TLcfCommandWait::Marker && C.Code != CmdEndOfList;
    // Both ways of disagreeing throw: a needed code with no row reports "has no handler", and a
    // row for a marker or the end of the list reports "is a marker".
    if (Needs != (H != std::end(Handlers)))
      throw std::logic_error(std::string("event command ") + C.Name +
                             (Needs ? " has no handler" : " is a marker"));
    // H is dereferenced only when Needs is true, and the check above has then proved it points at
    // a real row.
    Out.push_back({C.Code, C.Wait, Needs ? H->Handler : nullptr});
  }
  // The reverse check, so that every row of Handlers names a code the command table knows; the
  // loop above cannot see such rows.
  for (const THandlerEntry& H : Handlers)
    if (!FindLcfCommand(H.Code)) throw std::logic_error("a handler for an event command the table lacks");
  return Out;
}

}  // namespace

// Null for any code outside the table and, under the older rules, also for codes that edition
// lacks even when the table holds them.
const TCommandDispatch* FindDispatch(int32_t Code) {
  // A code the older edition does not know is passed over there like any unknown code.
  if (PrimeRules() && !FindLcfCommand(Code, TEdition::Prime)) return nullptr;
  // Built on the first call. If BuildDispatch throws, the exception reaches that caller and the
  // static counts as not yet initialised, so the next call builds it again.
  static const std::vector<TCommandDispatch> Table = BuildDispatch();
  // Finds the first entry whose code is not below Code. For a code lying between two table codes
  // it lands on the larger one, which the equality test below rejects.
  const auto It = std::lower_bound(Table.begin(), Table.end(), Code,
                                   [](const TCommandDispatch& D, int32_t V) { return D.Code < V; });
  // The pointer stays valid for the rest of the program, since the static vector is never changed
  // after it is built.
  return It != Table.end() && It->Code == Code ? &*It : nullptr;
}
