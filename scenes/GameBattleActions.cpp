// The battle's actions: whether the head of the ready queue may act now, the per-turn upkeep of
// conditions, the basic actions (attack, double attack, defend, observe, charge, self-destruct,
// escape, row change) and the hit rules. An enemy runs its whole action here; an actor starts its
// pose, and the actor's display calls back at the moment of each hit and when its action ends.
#include <algorithm>
#include <string>

#include "data/LD_CBAData.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/Random.h"
#include "game/LGD_BattleEffects.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "game/LGD_System.h"
#include "scenes/GameBattle.h"
#include "scenes/GameBattleActionKit.h"

using namespace battleactions;

namespace {

// The enemies' words for their basic actions.
constexpr const char* DoubleAttackText = "Fortlaufende Attacke";
constexpr const char* DefendText = "Verteidigung";
constexpr const char* ObserveText = "Warten";
constexpr const char* ChargeText = "Kann akumilieren";
constexpr const char* SelfDestructText = "Selbstzerst\xc3\xb6rung";
constexpr const char* EscapeText =
    "Fl\xc3\xbc"
    "chten";

// The attack animation of an enemy's basic attack, played on the actors.
constexpr int32_t EnemyAttackAnimation = 1;

// Whether a target is exposed by its row under the battle condition: the front row normally
// and with the initiative, the back row in a back attack, every row when surrounded.
bool RowExposed(TBattleCondition C, int32_t Row) {
  using enum TBattleCondition;
  return ((C == Normal || C == Initiative) && Row == 1) || (C == BackAttack && Row == 0) || C == Surround;
}

// Damage of 1 or more varies by up to 40 percent, half of it either way; less stays as it is.
int32_t Varied(int64_t D) {
  return D >= 1 ? battleeffects::VariedDamage(D) : LcfgClamp(D, INT32_MIN, INT32_MAX);
}

}  // namespace

// ---- the turn

bool TLcfBattleScene::ExecuteAction(TLcfgUnitItem& U) {
  // A false result means "not yet", so the caller tries this unit again later: nothing starts
  // while a battle animation runs or while any enemy is still marked as acting.
  if (AnimationRunning()) return false;
  for (int32_t K = 0; K < LcfgMonster->MemberCount(); ++K)
    if (LcfgMonster->GetMember(K)->Acted == ActedActing) return false;
  // Every early exit below returns FallBack. An enemy whose action cannot run still counts as done
  // (true). An actor gets false and so stays in line.
  bool FallBack = true;
  if (U.IsActor()) {
    // An actor that is no longer in the party, or is helpless, is passed over as done without
    // acting.
    if (LcfgPartyInfo->MemberIndex(U) < 0 || U.IsHelpless()) return true;
    // Only one actor acts at a time. If another member is still acting, this actor waits. A
    // helpless acting member is reset to idle so that it stops blocking from the next call on, but
    // this call still waits.
    for (int32_t K = 0; K < LcfgPartyInfo->MemberCount(); ++K) {
      TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(K);
      if (M == &U || M->Acted != ActedActing) continue;
      if (M->IsHelpless()) {
        M->Acted = ActedIdle;
        EventsPending = true;
      }
      return false;
    }
    FallBack = false;
  } else {
    // An enemy waits for any actor still acting. During a first strike, enemies are passed over as
    // done.
    for (int32_t K = 0; K < LcfgPartyInfo->MemberCount(); ++K)
      if (LcfgPartyInfo->GetMember(K)->Acted == ActedActing) return false;
    if (FirstStrike) return true;
  }

  TLcfgUnitActItem& Act = U.Action;
  // The action is dropped if any of these fail: the skill must be usable; an actor's item must
  // still be held by the party (an enemy's item is not checked); a single-actor target must index
  // an existing party member.
  const bool Valid = (Act.Kind != TActionKind::Skill || U.CanUseSkill(Act.SkillId)) &&
                     (Act.Kind != TActionKind::Item || !U.IsActor() || PartyHolds(Act.SecondId)) &&
                     (Act.TargetKind != TTargetKind::Actor || Act.TargetIndex < LcfgPartyInfo->MemberCount());
  if (!Valid) {
    U.Acted = ActedIdle;
    EventsPending = true;
    return FallBack;
  }
  // An enemy's skill aimed at one enemy is given up if that troop member is missing or cannot be
  // targeted by the skill. Acted is left as it is here.
  if (U.IsEnemy() && Act.Kind == TActionKind::Skill && Act.TargetKind == TTargetKind::Enemy) {
    const TLcfgMonsterItem* T = LcfgMonster->FindMember(Act.TargetIndex);
    if (!T || !T->CanBeTargetOf(Act.SkillId)) return FallBack;
  }
  // Auto actions and random-attack conditions replace whatever was chosen before the upkeep and
  // dispatch below.
  if (Act.Kind == TActionKind::Auto || U.AttacksOpponentsRandomly() || U.AttacksAlliesRandomly())
    U.ChooseAutoAction();
  if (U.IsEnemy()) U.SetFlash(31, 31, 31, 10, 10);

  // Condition upkeep runs once per executed action: first every other party member, then every
  // other enemy, and the acting unit last.
  for (int32_t K = 0; K < LcfgPartyInfo->MemberCount(); ++K)
    if (LcfgPartyInfo->GetMember(K) != &U) UpdateConditionsPerTurn(*LcfgPartyInfo->GetMember(K));
  for (int32_t K = 0; K < LcfgMonster->MemberCount(); ++K)
    if (LcfgMonster->GetMember(K) != &U) UpdateConditionsPerTurn(*LcfgMonster->GetMember(K));
  UpdateConditionsPerTurn(U);

  if (U.IsActor()) {
    // An actor with no action that is already idle is done at once. Any other actor is marked
    // acting, which holds every other unit back in the loops above.
    if (Act.Kind == TActionKind::None && U.Acted == ActedIdle) return true;
    U.Acted = ActedActing;
  } else if (Act.Kind == TActionKind::None) {
    // An enemy with no action ends here; this call passes zero as the last two flash arguments, in
    // place of the values set when it began.
    U.SetFlash(U.FlashRed, U.FlashGreen, U.FlashBlue, 0, 0);
    return FallBack;
  }

  // SetAttackPose sets this flag when an actor's pose starts. It is checked after the dispatch to
  // decide whether the actor is still acting.
  FDisplayStarted = false;
  // The default marker; UseSkill and UseItem overwrite it, and SetAttackPose reads it to pick
  // skill or weapon battle data.
  U.ActionState = TActionMarker::Basic;
  switch (Act.Kind.Get()) {
    case TActionKind::Basic:
      DoBasicAction(U);
      break;
    case TActionKind::Skill:
      UseSkill(U);
      break;
    case TActionKind::Transform:
      Transform(U);
      break;
    case TActionKind::Item:
      UseItem(U);
      break;
    default:
      U.Acted = ActedIdle;
      break;
  }
  // An actor whose action shows no attack or skill poses is done now: only those poses report
  // their end, and an actor left acting would hold every other action back.
  if (U.IsActor() && !FDisplayStarted) U.Acted = ActedIdle;

  // The first strike lasts only until the first action that gets this far. The action's switches
  // are then set or cleared, each only when its id is above 0.
  FirstStrike = false;
  if (Act.SwitchOnId > 0) LcfgSystem->SetSwitch(Act.SwitchOnId, 1);
  if (Act.SwitchOffId > 0) LcfgSystem->SetSwitch(Act.SwitchOffId, 0);
  return true;
}

void TLcfBattleScene::UpdateConditionsPerTurn(TLcfgUnitItem& B) {
  // The top state is taken before any removal, so the actor's pose is refreshed only when the
  // state that was on top is released.
  const int32_t Top = B.TopState();
  for (int32_t K = 1; K <= LcfgStatusCount(); ++K) {
    const int32_t Count = B.GetStateCount(K);
    const TLcfStatusItem* S = LcfgStatus(K);
    if (Count == 0 || !S) continue;
    // A state can be released only once its counter exceeds HoldTurns, and then with ReleaseChance
    // percent each turn. For example, with HoldTurns 2 the counts 1 and 2 only go up; from 3 on,
    // each turn rolls.
    if (Count > S->HoldTurns && Random(100) < S->ReleaseChance) {
      B.RemoveState(K);
      if (K == Top && B.IsActor()) static_cast<TLcfgPlayerItem&>(B).UpdateBattlePose();
      continue;
    }
    // Each state still held counts one more turn.
    B.SetStateCount(K, Count + 1);
    // The amount is the percentage of max HP plus the fixed part, computed in 64 bits and clamped.
    // For example, max HP 500, 10 percent and fixed 5 give 55.
    const int32_t Hp =
        LcfgClamp(int64_t{B.GetMaxHp()} * S->TurnAndStepChanges[TLcfStatusItem::HpTurnPercent] / 100 +
                      S->TurnAndStepChanges[TLcfStatusItem::HpTurnFixed],
                  INT32_MIN, INT32_MAX);
    // Loss is non-lethal damage; a state with neither flag computes the amount and does nothing
    // with it. SP below follows the same rule.
    if (S->LosesHp())
      B.DamageNonLethal(Hp);
    else if (S->GainsHp())
      B.Heal(Hp);
    const int32_t Sp =
        LcfgClamp(int64_t{B.GetMaxSp()} * S->TurnAndStepChanges[TLcfStatusItem::SpTurnPercent] / 100 +
                      S->TurnAndStepChanges[TLcfStatusItem::SpTurnFixed],
                  INT32_MIN, INT32_MAX);
    if (S->LosesSp())
      B.LoseSp(Sp);
    else if (S->GainsSp())
      B.GainSp(Sp);
  }
}

// Only single-target actions are checked; group or no targets always pass. A missing or dead
// target is replaced by the first living unit in index order. For example, if the target is 2 and
// units 0 and 1 are dead and alive, the target becomes 1. The result is false only when no unit on
// that side lives.
bool TLcfBattleScene::CheckTarget(TLcfgUnitItem& U) {
  TLcfgUnitActItem& Act = U.Action;
  if (!AimsAtOne(Act.TargetKind.Get())) return true;
  const bool Actors = Act.TargetKind == TTargetKind::Actor;
  const int32_t Count = Actors ? LcfgPartyInfo->MemberCount() : LcfgMonster->MemberCount();
  const auto At = [Actors](int32_t K) -> TLcfgUnitItem* {
    return Actors ? static_cast<TLcfgUnitItem*>(LcfgPartyInfo->GetMember(K)) : LcfgMonster->FindMember(K);
  };
  const TLcfgUnitItem* T = At(Act.TargetIndex);
  if (T && T->IsAlive()) return true;
  for (int32_t K = 0; K < Count; ++K)
    if (At(K)->IsAlive()) {
      Act.TargetIndex = K;
      return true;
    }
  return false;
}

// ---- basic actions

void TLcfBattleScene::DoBasicAction(TLcfgUnitItem& U) {
  // Actor is null for an enemy. Enemies announce most basic actions in the message window; actors
  // show a battle pose instead.
  TLcfgUnitActItem& Act = U.Action;
  auto* Actor = U.IsActor() ? &static_cast<TLcfgPlayerItem&>(U) : nullptr;
  switch (Act.SubKind.Get()) {
    case TBasicAction::Attack:
      AttackAction(U);
      return;
    case TBasicAction::DoubleAttack:
      if (!Actor) ShowActionMessage(DoubleAttackText, 10, 40);
      // The second hit of a double attack is made inside AttackTarget, for enemies.
      AttackAction(U);
      return;
    case TBasicAction::Defend:
      if (Actor)
        Actor->BattlePose = TBattlePose::Defend;
      else
        ShowActionMessage(DefendText, 10, 40);
      return;
    case TBasicAction::Observe:
      if (!Actor) ShowActionMessage(ObserveText, 10, 40);
      return;
    case TBasicAction::Charge:
      if (!Actor) ShowActionMessage(ChargeText, 10, 40);
      // Charging only sets the flag. Hit doubles the next non-critical damage and clears the flag
      // either way.
      U.Charged = 1;
      return;
    case TBasicAction::SelfDestruct:
      if (!Actor) ShowActionMessage(SelfDestructText, 10, 40);
      SelfDestruct(U);
      return;
    case TBasicAction::Escape:
      if (!Actor) ShowActionMessage(EscapeText, 10, 40);
      // A surrounded enemy cannot escape: its action becomes None after the message, and no escape
      // is tried.
      if (!Actor && Condition == TBattleCondition::Surround) {
        Act.SubKind = TBasicAction::None;
        return;
      }
      DoEscapeAction(U);
      return;
    case TBasicAction::None:
      if (Actor) Actor->BattlePose = TBattlePose::NoAction;
      return;
    case TBasicAction::RowChange:
      if (Actor) {
        Actor->BattlePose = TBattlePose::RowChange;
        // Rows toggle 0 to 1 and 1 to 0.
        Actor->Row = (Actor->Row + 1) % 2;
      }
      return;
    default:
      return;
  }
}

// Without a living target nothing happens. An actor only starts its pose, and its hits come later
// through HitMoment. An enemy plays the attack animation and hits every target right away.
void TLcfBattleScene::AttackAction(TLcfgUnitItem& U) {
  if (!CheckTarget(U)) return;
  if (U.IsActor()) {
    SetAttackPose(static_cast<TLcfgPlayerItem&>(U));
    return;
  }
  PlayEnemyAttackAnimation(U);
  ForEachTarget(U, [this, &U](TLcfgUnitItem& T) { AttackTarget(U, T); });
}

void TLcfBattleScene::PlayEnemyAttackAnimation(TLcfgUnitItem& U) {
  const TTargetKind Kind = U.Action.TargetKind.Get();
  // One targeted actor is passed by party index; all actors use the All code; any other target
  // kind uses the Screen code.
  const int32_t Target = Kind == TTargetKind::Actor    ? U.Action.TargetIndex
                         : Kind == TTargetKind::Actors ? AnimationTargetCode(TAnimationTarget::All)
                                                       : AnimationTargetCode(TAnimationTarget::Screen);
  LcfgPlayer->PlayAnimation(EnemyAttackAnimation, U.GetMirror(true) != 0, Target);
}

void TLcfBattleScene::SetAttackPose(TLcfgPlayerItem& A) {
  const TLcfgUnitActItem& Act = A.Action;
  int32_t Move = 0;
  bool Afterimages = false;
  const TLcfCBADataItem* Data = nullptr;
  bool ToTargetAllowed = true;
  if (A.ActionState == TActionMarker::Skill) {
    const TLcfSkillItem* Skill = LcfSkill->Find(Act.SkillId);
    if (Skill) {
      Data = Skill->BattleData.Find(A.Id());
      // Only a skill on one enemy goes to its target.
      ToTargetAllowed = Skill->ScopeKind() == TSkillScope::Enemy;
    }
  } else {
    // The second hand's weapon is used only when the first hand is empty and the second holds a
    // weapon; otherwise the first hand is used.
    const int32_t Slot = A.GetEquipment(0) == 0 && IsWeaponItem(A.GetEquipment(1)) ? 1 : 0;
    const TLcfItemItem* Weapon =
        IsWeaponItem(A.GetEquipment(Slot)) ? LcfItem->Find(A.GetEquipment(Slot)) : nullptr;
    if (Weapon) Data = Weapon->BattleData.Find(A.Id());
  }
  // The battle data is one entry per actor (by the actor's id, whatever battler animation set
  // it shows).
  if (Data) {
    Move = Data->Movement;
    Afterimages = Data->Afterimages != 0;
  }
  // Movement kinds above 2 go to the target, so they are kept only for a single enemy target. For
  // a skill, the skill's scope must also be one enemy; otherwise the actor stays in place.
  if (Move > 2 && (!ToTargetAllowed || Act.TargetKind != TTargetKind::Enemy)) Move = 0;
  int32_t ToX = A.ScreenX, ToY = A.ScreenY;
  if (Act.TargetKind == TTargetKind::Enemy) {
    if (TLcfgMonsterItem* E = LcfgMonster->FindMember(Act.TargetIndex)) {
      const int32_t C = E->ScreenX;
      const int32_t H = E->Sheet().Width() / 2;
      // The actor stops at the enemy's near edge: its left edge (centre minus half the sheet
      // width) when the enemy lies to the right, otherwise its right edge. For example, an enemy
      // at 200 that is 64 wide, with an unmirrored actor at 100, gives 168.
      const bool FacesLeft = (A.Mirrored != 0 && C >= A.ScreenX) || (A.Mirrored == 0 && A.ScreenX < C);
      // An unmirrored actor with the enemy to its right is turned to face it.
      if (A.Mirrored == 0 && A.ScreenX < C) A.Mirrored = 1;
      ToX = FacesLeft ? C - H : C + H;
      if (Move == 3) ToY = E->ScreenY;
    }
  }
  // Movements 1 and 2 replace any target point with a 24-pixel step forward in the facing
  // direction.
  if (Move == 1 || Move == 2) {
    ToX = A.ScreenX + (A.Mirrored != 0 ? 24 : -24);
    ToY = A.ScreenY;
  }
  A.BeginActionDisplay(Move, Afterimages, ToX, ToY);
  FDisplayStarted = true;
}

void TLcfBattleScene::AttackTarget(TLcfgUnitItem& U, TLcfgUnitItem& T) {
  if (T.IsAlive()) BasicHit(U, T);
  // The second hit needs the target still alive and the action still present. The first animation
  // is waited out, then played again.
  if ((U.HitsTwice() || U.Action.SubKind == TBasicAction::DoubleAttack) && T.IsAlive() &&
      U.Action.Kind != TActionKind::None) {
    RunFramesWhile([] { return LcfgPlayer->AnimationRunning; });
    PlayEnemyAttackAnimation(U);
    BasicHit(U, T);
  }
}

void TLcfBattleScene::AttackIfAlive(TLcfgUnitItem& U, TLcfgUnitItem& T) {
  if (T.IsAlive()) WeaponHit(U, T);
}

void TLcfBattleScene::BasicHit(TLcfgUnitItem& U, TLcfgUnitItem& T) { Hit(U, T, false); }

void TLcfBattleScene::WeaponHit(TLcfgUnitItem& U, TLcfgUnitItem& T) { Hit(U, T, true); }

void TLcfBattleScene::Hit(TLcfgUnitItem& U, TLcfgUnitItem& T, bool ByHand) {
  MessageLine = 1;
  BlankLines();
  if (T.HasEvadeAllState()) {
    Miss(T);
    T.ShowText(Vocabulary(MissWord));
    return;
  }
  // The hit rate scales by whole percents before the chance becomes a real number.
  const int64_t HitPercent = int64_t{U.GetHitRate()} * U.StateHitRate() / 100;
  double MissChance = static_cast<double>(100 - HitPercent);
  if (!U.IgnoresEvasion()) {
    // A hand's hit only tests the hand's agility; the ratio is the attacker's own agility, so
    // that its buffs and conditions count.
    const int32_t TestedAgility = ByHand ? U.GetHandAgility() : U.GetAgility();
    const double TargetAgility = T.GetAgility();
    // The miss chance scales by half the agility ratio above 1. For example, target agility 60
    // against 40 gives a factor of 1.25, so 28 becomes 35. Each of the two conditions below then
    // adds 25 points.
    if (TestedAgility >= 1)
      MissChance *= (TargetAgility / U.GetAgility() - 1) * 0.5 + 1;
    else
      MissChance *= (TargetAgility - 1) * 0.5 + 1;
    if (T.RaisesEvasion()) MissChance += 25;
    if ((ByHand || T.IsActor()) && RowExposed(Condition, T.Row)) MissChance += 25;
  }
  // A target that cannot act is never missed.
  if (!T.CanAct()) MissChance = 0;
  // The chance is compared in hundredths of a percent: a miss chance of 35 misses when the roll is
  // under 3500 of 10000.
  if (Random(10000) < MissChance * 100) {
    Miss(T);
    T.ShowText(Vocabulary(MissWord));
    return;
  }

  double Critical = U.GetCriticalRate();
  // Targets that prevent criticals, and units on the attacker's own side, never take a critical
  // hit.
  if (T.PreventsCriticals() || U.IsSameSide(T)) Critical = 0;
  const bool IsCritical = Random(10000) < Critical * 100;
  if (IsCritical) LcfgScreen->StartFlash(28, 28, 28, 20, 8, TLcfgScreen::FlashOnce);

  auto* Actor = U.IsActor() ? &static_cast<TLcfgPlayerItem&>(U) : nullptr;
  int64_t D = ByHand && Actor ? Actor->HandAttackDamage(T) : U.AttackDamage(T);
  // A critical triples the damage instead of the charge's doubling; the two never stack, and the
  // charge is spent in both cases.
  if (IsCritical)
    D *= 3;
  else if (U.Charged)
    D *= 2;
  U.Charged = 0;
  // The hit was already decided above, so the damage is applied with a hit chance of 100.
  ApplyDamage(T, Varied(D), PopupDamage, 10, 100);

  // Weapon conditions come only from an actor's hit on a target left with HP.
  if (!Actor || T.Hp < 1) return;
  const int32_t WeaponId = Actor->GetEquipment(Actor->Hand);
  if (!IsWeaponItem(WeaponId)) return;
  const TLcfItemItem& Weapon = *LcfItem->Find(WeaponId);
  for (int32_t K = 1; K <= LcfgStatusCount(); ++K) {
    const int32_t Chance = ByHand ? Actor->HandWeaponStateChance(K) : Actor->WeaponStateChance(K);
    if (Chance < 1) continue;
    // A weapon with a nonzero ConditionMode cures the states the target has, at the weapon's
    // ConditionChance. Otherwise it inflicts states the target lacks, at each state's chance.
    if (Weapon.ConditionMode != 0) {
      if (T.HasState(K)) CureCondition(T, K, Weapon.ConditionChance);
    } else if (!T.HasState(K)) {
      InflictCondition(T, K, Chance);
    }
  }
}

// The unit leaves the battle before the blast. The blast hits every living party member, whatever
// side the unit is on, for attack minus half defence, never below 0. For example, attack 120
// against defence 80 gives 80 before variation.
void TLcfBattleScene::SelfDestruct(TLcfgUnitItem& U) {
  U.Present = 0;
  PlaySound(TSystemSound::EnemyDefeated);
  if (U.IsEnemy()) static_cast<TLcfgMonsterItem&>(U).StartCollapse();
  for (int32_t K = 0; K < LcfgPartyInfo->MemberCount(); ++K) {
    TLcfgPlayerItem& M = *LcfgPartyInfo->GetMember(K);
    if (!M.IsAlive()) continue;
    MessageLine = 1;
    BlankLines();
    const int64_t D = std::max<int64_t>(0, int64_t{U.GetAttack()} - M.GetDefence() / 2);
    ApplyDamage(M, Varied(D), PopupDamage, 10, 100);
  }
}

// An enemy always gets away. An actor's failed escape turns the action into None and returns its
// pose to idle.
void TLcfBattleScene::DoEscapeAction(TLcfgUnitItem& U) {
  if (U.IsEnemy()) {
    PlaySound(TSystemSound::Escape);
    U.Present = 0;
    static_cast<TLcfgMonsterItem&>(U).StartEscape();
    return;
  }
  if (TryEscape()) return;
  U.Action.SubKind = TBasicAction::None;
  static_cast<TLcfgPlayerItem&>(U).BattlePose = TBattlePose::BackToIdle;
}

// ---- the actor's display calls back

void TLcfBattleScene::HitMoment(TLcfgPlayerItem& Actor, int32_t /*Hit*/) {
  // A missile thrown at each enemy in turn hits the one it flew at.
  if (TLcfgMonsterItem* E = LcfgMonster->FindMember(Actor.HitEnemy())) {
    AttackIfAlive(Actor, *E);
    return;
  }
  // With no single enemy to aim at, each target of the action is hit in turn.
  ForEachTarget(Actor, [this, &Actor](TLcfgUnitItem& T) { AttackIfAlive(Actor, T); });
}

void TLcfBattleScene::SkillPoseBegins(TLcfgPlayerItem& Actor) { StartSkillAnimation(Actor); }

// True means a reflected animation has just started, so the display waits for it. Because
// ReflectionPending is cleared at that point, the next call applies the skill.
bool TLcfBattleScene::SkillPoseShown(TLcfgPlayerItem& Actor) {
  if (PlayReflectAnimation(Actor)) return true;
  ApplySkillToTargets(Actor);
  return false;
}

// Clearing Acted here is what lets ExecuteAction start the next unit's action.
void TLcfBattleScene::ActionDisplayEnded(TLcfgPlayerItem& Actor) { Actor.Acted = ActedIdle; }

// ---- helpers

void TLcfBattleScene::ForEachTarget(TLcfgUnitItem& U, const std::function<void(TLcfgUnitItem&)>& Do) {
  // A single target that is missing is skipped. Group kinds visit every member in index order.
  const TLcfgUnitActItem& Act = U.Action;
  switch (Act.TargetKind.Get()) {
    case TTargetKind::Actor:
      if (TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(Act.TargetIndex)) Do(*M);
      return;
    case TTargetKind::Actors:
      for (int32_t K = 0; K < LcfgPartyInfo->MemberCount(); ++K) Do(*LcfgPartyInfo->GetMember(K));
      return;
    case TTargetKind::Enemy:
      if (TLcfgMonsterItem* E = LcfgMonster->FindMember(Act.TargetIndex)) Do(*E);
      return;
    case TTargetKind::Enemies:
      for (int32_t K = 0; K < LcfgMonster->MemberCount(); ++K) Do(*LcfgMonster->FindMember(K));
      return;
    default:
      return;
  }
}

// Blocks the caller, stepping whole frames of FrameUpdate with input polling. Running is checked
// before each frame, so a false start runs no frame.
void TLcfBattleScene::RunFramesWhile(const std::function<bool()>& Running) {
  auto Work = [this] { FrameUpdate(); };
  TFrameStep Frame;
  Frame.PollInput = true;
  Frame.Work = Work;
  while (Running()) StepFrame(Frame);
}

// The wait is bounded by Minimum and Maximum. Without a message window, only the wait happens.
void TLcfBattleScene::ShowActionMessage(const std::string& Text, int32_t Minimum, int32_t Maximum) {
  if (FMessageWindow) {
    FMessageWindow->SetUp();
    FMessageWindow->SetLine(0, Text);
  }
  Wait(Minimum, Maximum);
  if (FMessageWindow) FMessageWindow->Hide();
}

void TLcfBattleScene::BlankLines() {
  if (!FMessageWindow) return;
  for (int32_t Line = std::max(MessageLine, 0); Line <= 3; ++Line)
    FMessageWindow->SetLine(Line, std::string());
}
