// The battle's skills, items and transforms, and the effect primitives every action ends in
// (damage, recovery, parameter changes, conditions, attribute shifts) with their sounds and the
// blanking of the battle message lines.
#include <algorithm>
#include <string>

#include "data/LD_Attrib.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/Random.h"
#include "game/LGD_BattleEffects.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "scenes/GameBattle.h"
#include "scenes/GameBattleActionKit.h"

using namespace battleactions;
using battleeffects::SkillFailureEvaded;

namespace {

// The most HP one effect takes or gives, and the most it changes a parameter by.
constexpr int32_t MaxDamage = 9999, MaxStatChange = 999;

bool AllyScope(const TLcfSkillItem& S) { return S.OnOwnSide(); }
bool EnemyScope(const TLcfSkillItem& S) { return S.OnOpponents(); }
// Condition 1 in the skill's flags marks a skill that may target the dead.
bool CuresDeath(const TLcfSkillItem& S) { return S.ConditionFlag(1); }
// Skills of the special types (teleport, escape, switch) have no effect on battlers.
bool HasEffect(const TLcfSkillItem& S) { return !S.IsSpecialType(); }

// Dereferences the lookup directly, so the action's skill id has to exist.
const TLcfSkillItem& SkillOf(const TLcfgUnitItem& U) { return *LcfSkill->ItemById(U.Action.SkillId); }

// For example, max 300 at 25 percent plus 10 gives 85; the 64-bit result is clamped into the
// 32-bit range.
int32_t Percent(int64_t Max, int64_t Percent, int64_t Fixed) {
  return LcfgClamp(Max * Percent / 100 + Fixed, INT32_MIN, INT32_MAX);
}

// What a revival heals on top of the 1 HP it gives: the skill's or item's amount less that 1.
int32_t BeyondRevival(int32_t Amount) { return LcfgClamp(int64_t{Amount} - 1, INT32_MIN, INT32_MAX); }

bool Roll(int32_t Percent) { return Random(100) < Percent; }

}  // namespace

// ---- skills

void TLcfBattleScene::UseSkill(TLcfgUnitItem& U) {
  // The Skill marker makes SetAttackPose read the skill's battle data and scope.
  U.ActionState = TActionMarker::Skill;
  const TLcfSkillItem& Skill = SkillOf(U);
  if (U.IsActor()) {
    auto& A = static_cast<TLcfgPlayerItem&>(U);
    if (const TLcfCBADataItem* Data = Skill.BattleData.Find(A.Id())) A.Display.SkillPose = Data->SkillPose;
    SetAttackPose(A);
  }
  ShowActionMessage(Skill.Name, 20, 30);
  // The cost is paid as the skill starts; a skill an item carries costs nothing.
  if (U.Action.Kind != TActionKind::Item) U.LoseSp(U.SkillCost(Skill));
  // An enemy plays and applies the whole skill now. An actor's effect waits for SkillPoseBegins
  // and SkillPoseShown from its display.
  if (U.IsEnemy()) PlaySkillAnimation(U);
}

int32_t TLcfBattleScene::StartSkillAnimationOn(TLcfgUnitItem& U) {
  const TLcfSkillItem& Skill = SkillOf(U);
  const bool Mirror = U.GetMirror(true) != 0;
  const TLcfgUnitActItem& Act = U.Action;
  const TTargetKind Kind = Act.TargetKind.Get();
  // An actor's skill with no target shows its animation on the actors' side.
  const bool OnActors = AimsAtActors(Kind) || (Kind == TTargetKind::None && U.IsActor());
  const bool All = Kind == TTargetKind::Actors || Kind == TTargetKind::Enemies;
  const int32_t Target = AimsAtOne(Kind) ? Act.TargetIndex
                         : All           ? AnimationTargetCode(TAnimationTarget::All)
                                         : AnimationTargetCode(TAnimationTarget::Screen);
  // Animation 0 shows nothing on the actors; on the troop it is the plain attack's sound and
  // 20 frames, which hold the next action back as any animation does.
  if (Skill.Animation < 0) return Target;
  if (OnActors)
    LcfgPlayer->PlayAnimation(Skill.Animation, Mirror, Target);
  else
    LcfgMonster->PlayAnimation(Skill.Animation, Mirror, Target);
  return Target;
}

// Skills on one's own side that may target the dead skip the retargeting, so a fallen ally stays
// the target.
bool TLcfBattleScene::SkillTargetReady(TLcfgUnitItem& U) {
  const TLcfSkillItem& Skill = SkillOf(U);
  return (AllyScope(Skill) && CuresDeath(Skill)) || CheckTarget(U);
}

// The enemy's path: everything happens inside this call, with a blocking wait on each animation.
// The switch of a switch skill is set even when the skill has no battler effect.
void TLcfBattleScene::PlaySkillAnimation(TLcfgUnitItem& U) {
  const TLcfSkillItem& Skill = SkillOf(U);
  if (HasEffect(Skill)) {
    if (!SkillTargetReady(U)) return;
    StartSkillAnimationOn(U);
    RunFramesWhile([] { return LcfgPlayer->AnimationRunning; });
    const TLcfgUnitActItem& Act = U.Action;
    const TLcfgPlayerItem* Targeted = LcfgPartyInfo->GetMember(Act.TargetIndex);
    // A reflecting state is checked only on the party member at TargetIndex. When it is there, the
    // skill turns back onto the enemies' own side.
    if (U.IsEnemy() && AimsAtActors(Act.TargetKind.Get()) && Targeted && Targeted->HasStateFlag141()) {
      ReflectionSource = &U;
      ReflectionKind = OppositeTargetKind(Act.TargetKind.Get());
      PlayReflectedAnimation(U);
      RunFramesWhile([] { return LcfgMonster->AnimationRunning; });
      ApplyReflected(U);
    } else {
      ForEachTarget(U, [this, &U](TLcfgUnitItem& T) { ApplySkillEffect(U, T); });
    }
  }
  if (Skill.Type() == TSkillType::Switch) {
    LcfgSystem->PlaySound(Skill.Sound);
    LcfgSystem->SetSwitch(Skill.SwitchId, 1);
  }
}

// The actor's path at pose start: the animation starts and reflection is armed for SkillPoseShown.
// A switch skill only sounds here; its switch is set in ApplySkillToTargets.
void TLcfBattleScene::StartSkillAnimation(TLcfgUnitItem& U) {
  const TLcfSkillItem& Skill = SkillOf(U);
  if (HasEffect(Skill) && SkillTargetReady(U)) StartSkillAnimationOn(U);
  ReflectionSource = nullptr;
  ReflectionPending = true;
  if (Skill.Type() == TSkillType::Switch) LcfgSystem->PlaySound(Skill.Sound);
}

// Reflection is tested once per skill. For an actor's skill on enemies it checks the enemy at
// TargetIndex; for an enemy's skill on actors, the actor at TargetIndex.
bool TLcfBattleScene::PlayReflectAnimation(TLcfgUnitItem& U) {
  if (!ReflectionPending || !HasEffect(SkillOf(U))) return false;
  const TLcfgUnitActItem& Act = U.Action;
  bool Reflected = false;
  if (U.IsActor() && AimsAtEnemies(Act.TargetKind.Get())) {
    const TLcfgMonsterItem* T = LcfgMonster->FindMember(Act.TargetIndex);
    Reflected = T && T->HasStateFlag141();
  } else if (U.IsEnemy() && AimsAtActors(Act.TargetKind.Get())) {
    const TLcfgPlayerItem* T = LcfgPartyInfo->GetMember(Act.TargetIndex);
    Reflected = T && T->HasStateFlag141();
  }
  if (!Reflected) return false;
  ReflectionSource = &U;
  ReflectionKind = OppositeTargetKind(Act.TargetKind.Get());
  PlayReflectedAnimation(U);
  ReflectionPending = false;
  return true;
}

void TLcfBattleScene::PlayReflectedAnimation(TLcfgUnitItem& U) {
  const TLcfSkillItem& Skill = SkillOf(U);
  const bool Mirror = U.GetMirror(true) != 0;
  const bool One = AimsAtOne(ReflectionKind.Get());
  if (Skill.Animation < 0) return;
  // A skill reflected onto one actor plays on that actor's party index, and onto one enemy on its
  // troop index; groups use the All code.
  if (!AimsAtEnemies(ReflectionKind.Get()))
    LcfgPlayer->PlayAnimation(
        Skill.Animation, Mirror,
        One ? LcfgPartyInfo->MemberIndex(U) : AnimationTargetCode(TAnimationTarget::All));
  else
    LcfgMonster->PlayAnimation(Skill.Animation, Mirror,
                               One && U.IsEnemy() ? static_cast<TLcfgMonsterItem&>(U).TroopIndex()
                                                  : AnimationTargetCode(TAnimationTarget::All));
}

// A single target reflects onto the user itself; a group reflects onto the user's whole side.
void TLcfBattleScene::ApplyReflected(TLcfgUnitItem& U) {
  switch (ReflectionKind.Get()) {
    case TTargetKind::Actor:
    case TTargetKind::Enemy:
      ApplySkillEffect(U, U);
      return;
    case TTargetKind::Actors:
      for (int32_t K = 0; K < LcfgPartyInfo->MemberCount(); ++K)
        ApplySkillEffect(U, *LcfgPartyInfo->GetMember(K));
      return;
    case TTargetKind::Enemies:
      for (int32_t K = 0; K < LcfgMonster->MemberCount(); ++K)
        ApplySkillEffect(U, *LcfgMonster->FindMember(K));
      return;
    default:
      return;
  }
}

void TLcfBattleScene::ApplySkillToTargets(TLcfgUnitItem& U) {
  const TLcfSkillItem& Skill = SkillOf(U);
  if (HasEffect(Skill) && SkillTargetReady(U)) {
    // The reflection recorded by PlayReflectAnimation decides between the user's side and the
    // chosen targets. Both reflection fields are reset afterwards for the next skill.
    if (ReflectionSource == &U)
      ApplyReflected(U);
    else
      ForEachTarget(U, [this, &U](TLcfgUnitItem& T) { ApplySkillEffect(U, T); });
  }
  ReflectionSource = nullptr;
  ReflectionPending = false;
  if (Skill.Type() == TSkillType::Switch) LcfgSystem->SetSwitch(Skill.SwitchId, 1);
}

void TLcfBattleScene::ApplySkillEffect(TLcfgUnitItem& U, TLcfgUnitItem& T) {
  // A unit that has left the battle takes no effect.
  if (!T.Present) return;
  const TLcfSkillItem& Skill = SkillOf(U);
  const int32_t A = U.SkillEffect(U.Action.SkillId, T);
  int32_t H = Skill.SuccessRate;
  const bool WasDead = T.Hp == 0;
  const auto& Effects = Skill.EffectFlags;
  const bool ChangesHp = Effects[0], ChangesSp = Effects[1], Absorbs = Skill.Absorbs();

  // For skills on opponents that fail by evasion, the success rate becomes an evasion-adjusted
  // rate. For example, 90 with a state hit rate of 100 gives a miss of 10; equal agility keeps it
  // at 10; raised evasion makes 35, so H becomes 65.
  if (Skill.FailureKind == SkillFailureEvaded && EnemyScope(Skill)) {
    const int64_t HitPercent = int64_t{H} * U.StateHitRate() / 100;
    double X = static_cast<double>(100 - HitPercent);
    if (!U.IgnoresEvasion()) {
      X *= (static_cast<double>(T.GetAgility()) / U.GetAgility() - 1) * 0.5 + 1;
      if (T.RaisesEvasion()) X += 25;
    }
    if (!T.CanAct()) X = 0;
    H = LcfgTrunc(100 - X);
  }

  bool Happened = false;
  // Own-side skills skip dead targets unless they may target the dead. Parameter kinds 2 to 5
  // follow the skill's effect flags at the same indices.
  if (AllyScope(Skill)) {
    if (!T.IsAlive() && !CuresDeath(Skill)) return;
    BlankLines();
    if (ChangesHp) Happened |= Heal(T, A, H);
    if (ChangesSp) Happened |= RaiseStat(T, 1, H, A);
    for (int32_t Kind = 2; Kind <= 5; ++Kind)
      if (Effects[static_cast<size_t>(Kind)]) Happened |= RaiseStat(T, Kind, H, A);
    if (Skill.ChangesAttributeRanks)
      for (int32_t Attr = 1; Attr <= LcfgAttribCount(); ++Attr)
        if (Skill.AttributeFlag(Attr)) Happened |= RaiseAttributeRank(T, Attr, H);
  } else {
    if (!T.IsAlive()) return;
    BlankLines();
    // An absorbing HP effect stops everything else once the target falls.
    if (ChangesHp && Absorbs) {
      Happened |= DrainHp(U, T, H, A);
      if (!T.IsAlive()) return;
    }
    if (ChangesSp && Absorbs) Happened |= DrainSp(U, T, H, A);
    if (ChangesHp && !Absorbs) {
      Happened |= ApplyDamage(T, A, PopupDamage, Skill.AttackInfluence, H);
      if (!T.IsAlive()) return;
    }
    if (ChangesSp && !Absorbs) Happened |= LowerStat(T, 1, H, A);
    // Parameter and attribute reductions follow only if the HP or SP part landed, or if the skill
    // changes neither.
    if (Happened || (!ChangesHp && !ChangesSp)) {
      for (int32_t Kind = 2; Kind <= 5; ++Kind)
        if (Effects[static_cast<size_t>(Kind)]) Happened |= LowerStat(T, Kind, H, A);
      if (!T.IsAlive()) return;
      if (Skill.ChangesAttributeRanks)
        for (int32_t Attr = 1; Attr <= LcfgAttribCount(); ++Attr)
          if (Skill.AttributeFlag(Attr)) Happened |= LowerAttributeRank(T, Attr, H);
    }
  }

  // States are inflicted by skills on opponents, unless the skill inverts conditions. Own-side
  // skills cure them, unless inverted too.
  const bool Inflicts = (EnemyScope(Skill) && Skill.InvertsConditions == 0) ||
                        (AllyScope(Skill) && Skill.InvertsConditions != 0);
  for (int32_t K = 1; K <= LcfgStatusCount(); ++K)
    if (Skill.ConditionFlag(K)) Happened |= Inflicts ? InflictCondition(T, K, H) : CureCondition(T, K, H);
  // A target brought from 0 HP to above by a cure gets more HP. That is the amount itself when the
  // skill heals HP, or else that percent of max HP. For example, max HP 400 and amount 50 give 199
  // more on top of the 1.
  if (!Inflicts && WasDead && T.Hp > 0) T.Heal(BeyondRevival(ChangesHp ? A : Percent(T.GetMaxHp(), A, 0)));

  // Nothing landing shows the miss word; the evasion sound plays only for skills that fail by
  // evasion.
  if (!Happened) {
    BlankLines();
    T.ShowText(Vocabulary(MissWord));
    if (Skill.FailureKind == SkillFailureEvaded) PlaySound(TSystemSound::Evasion);
  }
}

// ---- transform and items

void TLcfBattleScene::Transform(TLcfgUnitItem& U) {
  BlankLines();
  if (U.IsEnemy()) static_cast<TLcfgMonsterItem&>(U).Transform(U.Action.SecondId);
}

void TLcfBattleScene::UseItem(TLcfgUnitItem& U) {
  U.ActionState = TActionMarker::Item;
  const TLcfItemItem& Item = *LcfItem->ItemById(U.Action.SecondId);
  if (U.IsActor()) {
    auto& A = static_cast<TLcfgPlayerItem&>(U);
    A.BattlePose = TBattlePose::UseItem;
    A.PoseTimer = 0;
    A.Display.Cell = 0;
  }
  // The item is used up before its effect runs.
  LcfgPartyInfo->UseItem(Item.Id());
  // A skill item that uses skill messages lets UseSkill show the skill's name in place of the
  // item's.
  const bool CarriesSkill = Item.Type() == TItemType::SkillItem && Item.UsesSkillMessages != 0;
  if (!CarriesSkill) ShowActionMessage(Item.Name, 10, 40);
  // Equipment and skill items run their skill. Through UseSkill, no SP is paid because the action
  // kind is Item. Without skill messages, the blocking animation path applies the effect right
  // away, for actors too.
  if (Item.IsEquipment() || Item.Type() == TItemType::SkillItem) {
    U.Action.SkillId = Item.SkillId;
    if (Item.UsesSkillMessages != 0)
      UseSkill(U);
    else
      PlaySkillAnimation(U);
  } else if (Item.Type() == TItemType::Medicine) {
    PlaySound(TSystemSound::ItemUse);
    if (U.Action.TargetKind == TTargetKind::Actor) {
      if (TLcfgPlayerItem* T = LcfgPartyInfo->GetMember(U.Action.TargetIndex)) ApplyMedicine(U, *T);
    } else if (U.Action.TargetKind == TTargetKind::Actors) {
      for (int32_t K = 0; K < LcfgPartyInfo->MemberCount(); ++K)
        ApplyMedicine(U, *LcfgPartyInfo->GetMember(K));
    }
  } else if (Item.Type() == TItemType::Switch) {
    PlaySound(TSystemSound::ItemUse);
    LcfgSystem->SetSwitch(Item.SwitchId, 1);
  }
}

void TLcfBattleScene::ApplyMedicine(TLcfgUnitItem& U, TLcfgUnitItem& T) {
  BlankLines();
  const TLcfItemItem& Item = *LcfItem->ItemById(U.Action.SecondId);
  // Medicine only for the fallen skips living targets; an actor must also be allowed the item.
  if (Item.DeadOnly && T.Hp > 0) return;
  if (T.IsActor() && !static_cast<TLcfgPlayerItem&>(T).MayUse(Item)) return;
  const bool WasDead = T.Hp == 0;
  const int32_t HpPercent = Item.Recovery[0], HpFixed = Item.Recovery[1];
  const int32_t SpPercent = Item.Recovery[2], SpFixed = Item.Recovery[3];
  const int32_t HpGain = Percent(T.GetMaxHp(), HpPercent, HpFixed);
  // Only positive recovery parts apply. All flagged conditions are cured at 100 percent, which is
  // what can revive.
  if (HpPercent > 0 || HpFixed > 0) Heal(T, HpGain, 100);
  if (SpPercent > 0 || SpFixed > 0) RaiseStat(T, 1, 100, Percent(T.GetMaxSp(), SpPercent, SpFixed));
  for (int32_t K = 1; K <= LcfgStatusCount(); ++K)
    if (Item.ConditionFlag(K)) CureCondition(T, K, 100);
  // A revived target gets its gain less the 1 HP of the revival, never below 0.
  if (WasDead && T.Hp > 0) T.Heal(std::max(0, BeyondRevival(HpGain)));
}

// ---- primitives

bool TLcfBattleScene::ApplyDamage(TLcfgUnitItem& T, int32_t Amount, int32_t Popup, int32_t ReleaseChance,
                                  int32_t Hit) {
  // Hit is a percent roll. False means the effect missed entirely and nothing changed.
  if (!Roll(Hit)) return false;
  BlankLines();
  const int32_t D = battleeffects::HpDamage(T, Amount, MaxDamage);
  if (T.IsEnemy()) {
    PlaySound(TSystemSound::EnemyDamaged);
    static_cast<TLcfgMonsterItem&>(T).StartHitBlink(HitBlinkFrames);
  } else {
    // Only real damage puts an actor into the hurt pose, with the current pose saved to return to.
    if (D > 0) {
      auto& A = static_cast<TLcfgPlayerItem&>(T);
      A.PoseTimer = 0;
      A.Display.Cell = 0;
      A.ReturnPose = A.BattlePose;
      A.BattlePose = TBattlePose::Hurt;
    }
    PlaySound(TSystemSound::ActorDamaged);
  }
  if (D > 0) {
    T.Damage(D, true);
    T.PopupCounter = Popup;
  } else if (D < 0) {
    // Negated in 64 bits: the most negative amount heals the most rather than wrapping.
    Heal(T, LcfgClamp(-int64_t{D}, 0, INT32_MAX), Hit);
  }
  // A surviving target may shed states by damage, with ReleaseChance compared against a roll of
  // Random(10).
  if (T.Hp == 0)
    Defeated(T);
  else if (Random(10) < ReleaseChance)
    ReleaseByDamage(T);
  return true;
}

bool TLcfBattleScene::Heal(TLcfgUnitItem& T, int32_t Amount, int32_t Hit) {
  if (!Roll(Hit)) return false;
  BlankLines();
  const int32_t M = battleeffects::HpRecovery(T, Amount, MaxDamage);
  // A recovery of 0 counts as not having happened.
  if (M == 0) return false;
  T.Heal(M);
  return true;
}

bool TLcfBattleScene::LowerStat(TLcfgUnitItem& T, int32_t Kind, int32_t Hit, int32_t Amount) {
  if (!Roll(Hit)) return false;
  // Kind 1 is SP; kinds 2 to 5 are parameter buffs. The amount is capped at 999, and a change of 0
  // counts as failed.
  const int32_t M = std::min(MaxStatChange, Amount);
  const int32_t Changed = Kind == 1 ? T.LoseSp(M) : T.ReduceBuff(Kind, M);
  if (Changed == 0) return false;
  BlankLines();
  return true;
}

bool TLcfBattleScene::RaiseStat(TLcfgUnitItem& T, int32_t Kind, int32_t Hit, int32_t Amount) {
  if (!Roll(Hit)) return false;
  const int32_t M = std::min(MaxStatChange, Amount);
  // An SP gain always counts as done, even when it changes nothing.
  if (Kind == 1) {
    T.GainSp(M);
  } else if (T.ChangeBuff(Kind, M) == 0) {
    return false;
  }
  BlankLines();
  return true;
}

bool TLcfBattleScene::DrainHp(TLcfgUnitItem& U, TLcfgUnitItem& T, int32_t Hit, int32_t Amount) {
  if (!Roll(Hit)) return false;
  const int32_t M = battleeffects::HpDrain(T, Amount, MaxDamage);
  if (M == 0) return false;
  BlankLines();
  // Only a positive drain moves HP from target to user; any nonzero result counts as done.
  if (M > 0) {
    T.Damage(M, true);
    U.Heal(M);
  }
  if (T.Hp == 0) Defeated(T);
  return true;
}

bool TLcfBattleScene::DrainSp(TLcfgUnitItem& U, TLcfgUnitItem& T, int32_t Hit, int32_t Amount) {
  if (!Roll(Hit)) return false;
  // No more SP is drained than the target has, so a target with 0 SP fails.
  const int32_t M = std::min(T.Sp, std::min(MaxStatChange, Amount));
  if (M == 0) return false;
  T.LoseSp(M);
  U.GainSp(M);
  BlankLines();
  return true;
}

bool TLcfBattleScene::InflictCondition(TLcfgUnitItem& T, int32_t Condition, int32_t Chance) {
  const TLcfStatusItem* S = LcfgStatus(Condition);
  // A state already present counts as inflicted.
  if (T.HasState(Condition)) {
    if (S && !S->Messages[2].empty()) BlankLines();
    return true;
  }
  const int32_t Rank = T.GetStateRank(Condition);
  int64_t P = Chance;
  // Ranks 0 to 4 scale the chance, and armour resistance then takes its share. For example, 80 at
  // a rank rate of 50 gives 40, and 25 percent resistance leaves 30.
  if (S && Rank >= 0 && Rank <= 4) P = P * S->ChanceByRank(Rank) / 100;
  const int64_t Resistance = T.ArmourStateResistance(Condition);
  if (Random(100) >= P * (100 - Resistance) / 100) return false;
  T.AddState(Condition);
  // AddState may still refuse the state, so success is checked afterwards.
  if (!T.HasState(Condition)) return false;
  BlankLines();
  if (T.Hp == 0) Defeated(T);
  return true;
}

bool TLcfBattleScene::CureCondition(TLcfgUnitItem& T, int32_t Condition, int32_t Chance) {
  if (!Roll(Chance) || !T.HasState(Condition)) return false;
  T.RemoveState(Condition);
  BlankLines();
  return true;
}

bool TLcfBattleScene::LowerAttributeRank(TLcfgUnitItem& T, int32_t Attribute, int32_t Chance) {
  if (!Roll(Chance) || !T.LowerAttributeRank(Attribute)) return false;
  BlankLines();
  return true;
}

bool TLcfBattleScene::RaiseAttributeRank(TLcfgUnitItem& T, int32_t Attribute, int32_t Chance) {
  if (!Roll(Chance) || !T.RaiseAttributeRank(Attribute)) return false;
  BlankLines();
  return true;
}

bool TLcfBattleScene::Miss(TLcfgUnitItem& /*T*/) {
  BlankLines();
  PlaySound(TSystemSound::Evasion);
  return true;
}

// Only enemies react to defeat here, with the defeat sound and their collapse.
bool TLcfBattleScene::Defeated(TLcfgUnitItem& T) {
  if (T.IsEnemy()) {
    PlaySound(TSystemSound::EnemyDefeated);
    static_cast<TLcfgMonsterItem&>(T).StartCollapse();
  }
  return true;
}

bool TLcfBattleScene::ReleaseByDamage(TLcfgUnitItem& T) {
  bool Released = false;
  for (int32_t K = 1; K <= LcfgStatusCount(); ++K) {
    const TLcfStatusItem* S = T.HasState(K) ? LcfgStatus(K) : nullptr;
    // Each state held rolls its own damage release chance, so several may go at once.
    if (S && Random(100) < S->DamageReleaseChance) {
      T.RemoveState(K);
      Released = true;
    }
  }
  return Released;
}
