/*
 * Finds and runs the troop's battle event pages. FindPage walks the pages in order and skips any
 * that has run, has no conditions or falls outside the asked mode. It tests the rest with
 * BothEditionsHold and Holds, pushes the first that holds and marks it in FPageRun, which PageRan
 * reads and Clear empties. UpdateBattle then steps the pushed script a bounded number of commands
 * per frame, and hands over to the older battle's run when PrimeRules is set.
 */
#include "game/LGD_BattleScripter.h"

#include "data/LD_MonGroup.h"
#include "game/LGD_Host.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"

TObjectView<TLcfgBattleScripter> LcfgBattleScripter;

namespace {

bool InRange(int32_t V, int32_t Low, int32_t High) { return V >= Low && V <= High; }

int32_t HpPercent(const TLcfgUnitItem& U) {
  const int32_t Max = U.GetMaxHp();
  // Worked in 64 bits and truncated: Hp 37 of 150 gives 3700 / 150 = 24; a maximum of 0 gives 0.
  return Max > 0 ? int32_t(int64_t(U.Hp) * 100 / Max) : 0;
}

const TLcfgPlayerItem* PartyActor(int32_t Id) {
  // An actor outside the party counts as absent, so its conditions fail.
  return LcfgPartyInfo->IsMember(Id) ? LcfgPlayer->Find(Id) : nullptr;
}

bool AnyEnemyAlive() {
  for (int32_t I = 0; I < LcfgMonster->MemberCount(); ++I)
    if (LcfgMonster->FindMember(I)->IsAlive()) return true;
  return false;
}

}  // namespace

void TLcfgBattleScripter::Clear() {
  TLcfgBaseScripter::Clear();
  ClearPageFlags();
}

void TLcfgBattleScripter::EndOfList() {
  TLcfgBaseScripter::EndOfList();
  LcfgHost().UpdateInputTwice();
}

bool TLcfgBattleScripter::BothEditionsHold(const TLcfBattleEventTrigger& T) const {
  const TLcfgSystem& S = *LcfgSystem;
  // Each set flag is a gate and unset flags pass; a trigger with no flags holds here, and FindPage
  // is what skips such pages.
  if ((T.Flags & SwitchA) && !S.GetSwitch(T.SwitchAId)) return false;
  if ((T.Flags & SwitchB) && !S.GetSwitch(T.SwitchBId)) return false;
  if ((T.Flags & VariableAtLeast) && S.GetVariable(T.VariableId) < T.VariableValue) return false;
  if ((T.Flags & Turn) && !LcfgPartyInfo->IsTurn(T.TurnA, T.TurnB)) return false;
  if ((T.Flags & Exhaustion) && !InRange(LcfgPartyInfo->Exhaustion(), T.PartyFrom, T.PartyTo)) return false;
  return true;
}

bool TLcfgBattleScripter::Holds(const TLcfBattleEventTrigger& T, const TLcfgUnitItem* Battler) const {
  if (!BothEditionsHold(T)) return false;
  if (T.Flags & EnemyHp) {
    const TLcfgMonsterItem* E = LcfgMonster->FindMember(T.EnemyIndex);
    // HP conditions need a battler: with a null Battler an enemy or actor HP page never holds.
    if (!Battler || !E || !InRange(HpPercent(*E), T.EnemyHpMin, T.EnemyHpMax)) return false;
  }
  if (T.Flags & ActorHp) {
    const TLcfgPlayerItem* A = PartyActor(T.ActorId);
    if (!Battler || !A || !InRange(HpPercent(*A), T.ActorHpMin, T.ActorHpMax)) return false;
  }
  if (T.Flags & EnemyTurn) {
    const TLcfgMonsterItem* E = LcfgMonster->FindMember(T.EnemyTurnIndex);
    // The enemy's own turn must hold either way; with a battler given, that battler must also be
    // this enemy.
    if (!E || !E->IsOwnTurn(T.EnemyTurnA, T.EnemyTurnB) || (Battler && Battler != E)) return false;
  }
  if (T.Flags & ActorTurn) {
    const TLcfgPlayerItem* A = PartyActor(T.ActorTurnId);
    if (!A || !A->IsOwnTurn(T.ActorTurnA, T.ActorTurnB) || (Battler && Battler != A)) return false;
  }
  if (T.Flags & ActorCommand) {
    const TLcfgPlayerItem* A = PartyActor(T.CommandActorId);
    // A null Battler never matches, so command pages only run on that actor's turn.
    if (!A || Battler != A || LcfgHost().LastBattleCommand(T.CommandActorId) != T.CommandId) return false;
  }
  return true;
}

bool TLcfgBattleScripter::FindPage(int32_t TroopId, int32_t Mode, const TLcfgUnitItem* Battler) {
  const TLcfMonGroupItem* Troop = LcfMonGroup->Find(TroopId);
  if (!Troop) return false;
  constexpr uint16_t TurnLike = Turn | EnemyTurn | ActorTurn | ActorCommand;
  constexpr uint16_t StateLike = SwitchA | SwitchB | VariableAtLeast | Exhaustion | EnemyHp | ActorHp;
  // Grows only; the flags persist until ClearPageFlags.
  if (FPageRun.size() < size_t(Troop->Pages.Count())) FPageRun.resize(size_t(Troop->Pages.Count()), 0);
  for (int32_t I = 0; I < Troop->Pages.Count(); ++I) {
    const TLcfBattleEventPageItem& Page = *Troop->Pages.Items(I);
    const uint16_t Flags = Page.Trigger.Flags;
    if (FPageRun[size_t(I)] || Flags == 0) continue;
    if (Mode == TurnPages && !(Flags & TurnLike)) continue;
    // A page with only SwitchA is skipped for TurnPages and considered for StatePages; any other
    // Mode considers every page.
    if (Mode == StatePages && !(Flags & StateLike)) continue;
    if (!Holds(Page.Trigger, Battler)) continue;
    PushFrame(0, Page.Script);
    // Only the first page that holds is pushed per call.
    FPageRun[size_t(I)] = 1;
    return true;
  }
  return false;
}

void TLcfgBattleScripter::UpdateBattle() {
  if (PrimeRules()) {
    UpdatePrimeBattle();
    return;
  }
  TLcfgHost& Host = LcfgHost();
  for (int32_t Pass = 0; Pass < MaxCommandsPerFrame; ++Pass) {
    if (!IsRunning()) return;
    if (CountWaitFrame()) return;
    if (Host.PoolHasLines()) {
      TakePoolPage(true);
      return;
    }
    if (WaitingForMessage && Host.MessageVisible()) return;
    WaitingForMessage = 0;
    if (MeasureKeyTime) ++KeyTimeCounter;
    // With every enemy down the script pauses without stopping the battle events.
    if (!AnyEnemyAlive()) return;
    if (!Step()) {
      Host.StopBattleEvents();
      return;
    }
  }
}
