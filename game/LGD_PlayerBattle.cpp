// Actors in battle: the automatic action choice and the party's battle set-up, facing and
// animations.
#include <algorithm>

#include "data/LD_Animation.h"
#include "data/LD_Battle.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/Random.h"
#include "game/LGD_BattleContext.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"

namespace {

// Subtracted from the x of a Row 0 member. In manual placement it applies only at battle start, so
// a later refresh puts every member back at its database x.
constexpr int32_t RowOffset = 24;  // a front-row actor stands this much nearer the enemies

// Compares addresses with the first troop member that exists and is alive, in troop order. It is
// false when no enemy lives or the target is an actor.
bool IsFirstLivingEnemy(const TLcfgUnitItem& Target) {
  for (int32_t K = 0; K < LcfgMonster->MemberCount(); ++K)
    if (const TLcfgMonsterItem* E = LcfgMonster->FindMember(K); E && E->IsAlive()) return E == &Target;
  return false;
}

// Added to every positive rating, in hundredths, so near-equal choices can change order from turn
// to turn.
double RandomPart() { return Random(100) / 100.0; }

// Ids of 0 or below give null without a lookup.
const TLcfSkillItem* SkillRecord(int32_t Id) { return Id > 0 ? LcfSkill->Find(Id) : nullptr; }

// The index whose rating is highest; a later one replaces only with a strictly higher value;
// 0 when none is above 0.
template <class Rate>
int32_t BestIndex(int32_t Count, Rate&& R) {
  int32_t Best = 0;
  double BestValue = 0;
  for (int32_t K = 0; K < Count; ++K) {
    const double V = R(K);
    // Strictly greater, so ties keep the earliest index. Ratings 0.8, 0.8, 1.2 give 2; all zero
    // gives 0, even when member 0 is dead.
    if (V > BestValue) {
      BestValue = V;
      Best = K;
    }
  }
  return Best;
}

TLcfgBattleContext& Context() { return *LcfgBattleContext; }

// Nonzero means positions come from the battle formation tables; zero means each database actor's
// BattleX and BattleY.
bool AutoPlacement() { return LcfBattle->ExtraConditions != 0; }

}  // namespace

// ---- automatic action

double TLcfgPlayerItem::RateAttackOn(const TLcfgUnitItem& Target) const {
  if (!Target.IsAlive()) return 0;
  // Damage is capped at the target's HP, so the ratio is at most 1, and a kill is raised to 1.5.
  // For example, 30 damage on 60 HP gives 0.5, and 1.25 on the first living enemy; the result is
  // then the random part plus 1.875.
  const int32_t D = std::min(AttackDamage(Target), Target.Hp);
  double R = double(D) / Target.Hp;
  if (R == 1) R = 1.5;
  if (IsFirstLivingEnemy(Target)) R = R * 1.5 + 0.5;
  // The random part comes only after the 1.5 scaling and only for a positive rating, so a target
  // that takes no damage stays at 0.
  return R > 0 ? RandomPart() + R * 1.5 : R;
}

double TLcfgPlayerItem::RateAttack() const {
  // Starts at 0, so an attack that can hurt no enemy rates 0.
  double Best = 0;
  for (int32_t K = 0; K < LcfgMonster->MemberCount(); ++K)
    Best = std::max(Best, RateAttackOn(*LcfgMonster->FindMember(K)));
  return Best;
}

double TLcfgPlayerItem::RateSkillOn(int32_t SkillId, const TLcfgUnitItem& Target) const {
  const TLcfSkillItem* Skill = SkillRecord(SkillId);
  if (!Skill) return 0;
  const int32_t MaxSp = GetMaxSp();
  // The older edition weighs the flat cost only; a percent cost is not considered.
  const int32_t Cost = PrimeRules() ? Skill->Cost : Skill->SkillPointCost(MaxSp, false);
  // The share of max SP the cost takes; a cost of 10 with 40 max SP gives 0.25. With no max SP it
  // is 0.
  const double Q = MaxSp > 0 ? double(Cost) / MaxSp : 0.0;
  const bool ChangesHp = Skill->EffectFlags[0];
  if (Skill->OnOwnSide()) {
    // A fallen target rates only for a skill with condition flag 1: 1 plus a thousandth of the
    // power, so power 50 gives 1.05.
    if (!Target.IsAlive()) return Skill->ConditionFlag(1) ? Skill->Power / 1000.0 + 1 : 0;
    const int32_t MaxHp = Target.GetMaxHp();
    if (!ChangesHp || MaxHp <= 0) return 0;
    // The effect is capped at the missing HP. An effect of 200 on 500 max HP missing 100 gives
    // 100/500 = 0.2, less Q × 0.125 (0.03125 at Q 0.25), which is 0.16875.
    const int32_t D = std::min(SkillEffect(SkillId, Target), MaxHp - Target.Hp);
    return std::max(double(D) / MaxHp - Q * 0.125, 0.0);
  }
  if (!Target.IsAlive() || !ChangesHp) return 0;
  // The same scale as RateAttackOn, with the cost weighed at a quarter and the result floored at
  // 0. A kill at Q 0.25 rates 1.4375, or 2.65625 on the first living enemy. No random part is
  // added here; RateSkill adds it once.
  const int32_t D = std::min(SkillEffect(SkillId, Target), Target.Hp);
  double R = double(D) / Target.Hp;
  if (R == 1) R = 1.5;
  R = std::max(R - Q * 0.25, 0.0);
  if (IsFirstLivingEnemy(Target)) R = R * 1.5 + 0.5;
  return R;
}

double TLcfgPlayerItem::RateSkill(int32_t SkillId) const {
  const TLcfSkillItem* Skill = SkillRecord(SkillId);
  // Special types and skills the actor cannot use now rate 0 and are never chosen.
  if (!Skill || Skill->IsSpecialType() || !CanUseSkill(SkillId)) return 0;
  double R = 0;
  // Single-target scopes take their best target, while all-target scopes sum over every target.
  // Scopes not listed rate 0.
  switch (Skill->ScopeKind()) {
    case TSkillScope::Enemy:
      for (int32_t K = 0; K < LcfgMonster->MemberCount(); ++K)
        R = std::max(R, RateSkillOn(SkillId, *LcfgMonster->FindMember(K)));
      break;
    case TSkillScope::Enemies:
      for (int32_t K = 0; K < LcfgMonster->MemberCount(); ++K)
        R += RateSkillOn(SkillId, *LcfgMonster->FindMember(K));
      break;
    case TSkillScope::Self:
      R = RateSkillOn(SkillId, *this);
      break;
    case TSkillScope::Ally:
      for (int32_t K = 0; K < LcfgPartyInfo->MemberCount(); ++K)
        if (const TLcfgPlayerItem* A = LcfgPartyInfo->GetMember(K)) R = std::max(R, RateSkillOn(SkillId, *A));
      break;
    case TSkillScope::Allies:
      for (int32_t K = 0; K < LcfgPartyInfo->MemberCount(); ++K)
        if (const TLcfgPlayerItem* A = LcfgPartyInfo->GetMember(K)) R += RateSkillOn(SkillId, *A);
      break;
    default:
      break;
  }
  return R > 0 ? R + RandomPart() : R;
}

void TLcfgPlayerItem::ChooseAutoAction() {
  // Reset first, so an actor that cannot act is left with an empty action.
  Action.Reset();
  if (!CanAct()) return;
  if (AttacksOpponentsRandomly() || AttacksAlliesRandomly()) {
    const bool Enemies = AttacksOpponentsRandomly();
    Action.Kind = TActionKind::Basic;
    Action.SubKind = TBasicAction::Attack;
    Action.TargetKind = Enemies ? TTargetKind::Enemy : TTargetKind::Actor;
    // When both random-attack conditions hold, enemies are chosen. The index is drawn over every
    // troop or party slot.
    Action.TargetIndex = Random(Enemies ? LcfgMonster->MemberCount() : LcfgPartyInfo->MemberCount());
    return;
  }
  // Only a skill rated above 0 can be chosen. Ties keep the earlier entry of Skills, which is the
  // lower id.
  double B = 0;
  int32_t Chosen = 0;
  for (uint16_t SkillId : Skills) {
    const double R = RateSkill(SkillId);
    if (R > B) {
      B = R;
      Chosen = SkillId;
    }
  }
  const double A = RateAttack();
  // The attack wins ties, including the case where nothing rates above 0.
  if (A >= B) {
    Action.Kind = TActionKind::Basic;
    Action.SubKind = TBasicAction::Attack;
    if (AttacksAllEnemies()) {
      Action.TargetKind = TTargetKind::Enemies;
      return;
    }
    Action.TargetKind = TTargetKind::Enemy;
    Action.TargetIndex = BestIndex(LcfgMonster->MemberCount(),
                                   [this](int32_t K) { return RateAttackOn(*LcfgMonster->FindMember(K)); });
    return;
  }
  Action.Kind = TActionKind::Skill;
  Action.SkillId = Chosen;
  // It is reached only when B > A ≥ 0, so Chosen was set from a skill whose record exists.
  const TLcfSkillItem& Skill = *SkillRecord(Chosen);
  switch (Skill.ScopeKind()) {
    case TSkillScope::Enemy:
      Action.TargetKind = TTargetKind::Enemy;
      Action.TargetIndex = BestIndex(LcfgMonster->MemberCount(), [&](int32_t K) {
        return RateSkillOn(Chosen, *LcfgMonster->FindMember(K));
      });
      break;
    case TSkillScope::Enemies:
      Action.TargetKind = TTargetKind::Enemies;
      break;
    case TSkillScope::Self:
      Action.TargetKind = TTargetKind::Actor;
      // Targets this actor's party index; it stays as reset if the actor is not found there.
      for (int32_t K = 0; K < LcfgPartyInfo->MemberCount(); ++K)
        if (LcfgPartyInfo->GetMember(K) == this) Action.TargetIndex = K;
      break;
    case TSkillScope::Ally:
      Action.TargetKind = TTargetKind::Actor;
      Action.TargetIndex = BestIndex(LcfgPartyInfo->MemberCount(), [&](int32_t K) {
        const TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(K);
        return M ? RateSkillOn(Chosen, *M) : 0.0;
      });
      break;
    default:
      // In practice only Allies gets here, because RateSkill rates other unlisted scopes 0.
      Action.TargetKind = TTargetKind::Actors;
      break;
  }
}

// ---- the party in battle

void TLcfgPlayer::SetupBattle() {
  // When no member of Row 0 can act, every member is moved to Row 0. The Row change stays after
  // the battle.
  bool FrontStands = false;
  for (int32_t K = 0; K < LcfgPartyInfo->MemberCount(); ++K)
    if (const TLcfgPlayerItem* A = LcfgPartyInfo->GetMember(K); A && A->Row == 0 && !A->IsHelpless())
      FrontStands = true;
  if (!FrontStands)
    for (int32_t K = 0; K < LcfgPartyInfo->MemberCount(); ++K)
      if (TLcfgPlayerItem* A = LcfgPartyInfo->GetMember(K)) A->Row = 0;
  PlaceMembers(true);
  const TLcfgBattleContext& C = Context();
  for (int32_t K = 0; K < LcfgPartyInfo->MemberCount(); ++K) {
    TLcfgPlayerItem* A = LcfgPartyInfo->GetMember(K);
    if (!A) continue;
    // Under Surround, members at odd indices face the other way.
    A->Mirrored = C.Condition == TBattleCondition::Surround ? K % 2 : 0;
    // A helpless member starts with an empty gauge, not the last battle's.
    if (A->IsHelpless()) {
      A->Gauge = 0;
      continue;
    }
    // The start gauge depends on the battle condition. A party first strike in a Normal battle, or
    // a member's own first strike, raises it to full.
    switch (C.Condition) {
      case TBattleCondition::Initiative:
      case TBattleCondition::Surround:
        A->Gauge = TLcfgUnitItem::GaugeFull;
        break;
      case TBattleCondition::BackAttack:
      case TBattleCondition::Pincer:
        A->Gauge = 0;
        break;
      default:
        A->Gauge = TLcfgUnitItem::GaugeFull / 2;
        break;
    }
    if ((C.Condition == TBattleCondition::Normal && C.FirstStrike) || A->HasFirstStrike())
      A->Gauge = TLcfgUnitItem::GaugeFull;
  }
}

void TLcfgPlayer::RefreshPositions() { PlaceMembers(false); }

void TLcfgPlayer::PlaceMembers(bool AtStart) {
  const TLcfgBattleContext& C = Context();
  const int32_t N = LcfgPartyInfo->MemberCount();
  for (int32_t K = 0; K < N; ++K) {
    TLcfgPlayerItem* A = LcfgPartyInfo->GetMember(K);
    if (!A) continue;
    // At start each display is reset and prepared; on a refresh only the last member is prepared.
    // PrepareBattle acts once per battle until the display is reset.
    if (AtStart) {
      A->ResetBattleDisplay();
      A->PrepareBattle();
    } else if (K == N - 1) {
      A->PrepareBattle();
    }
    const int32_t O = A->Row == 0 ? RowOffset : 0;
    int32_t X = 0, Y = 0;
    if (AutoPlacement()) {
      // The formation tables' row r holds r + 1 entries.
      const int32_t Index = std::clamp(K, 0, 7), Count = std::clamp(N - 1, 0, 7);
      X = LcfBattle->BattlerX(C.Condition, C.Layout, O, Index, Count, C.Terrain);
      Y = LcfBattle->BattlerY(C.Condition, C.Layout, Index, Count, C.Terrain) - 24;
    } else {
      const TLcfPlayerItem& Db = A->DbActor();
      const int32_t Offset = AtStart ? O : 0;
      // Back attacks mirror x across 320. BattleX 250 in Row 0 gives 320 − 24 − 250 = 46 there,
      // and 226 otherwise.
      X = C.Condition == TBattleCondition::BackAttack ? 320 - Offset - Db.BattleX : Db.BattleX - Offset;
      Y = Db.BattleY;
    }
    if (AtStart) X = std::max(X, 24);
    // Home and screen positions are set together, so a member moved by an action returns here.
    A->HomeX = A->ScreenX = X;
    A->HomeY = A->ScreenY = Y;
  }
}

void TLcfgPlayer::RefreshFacing() {
  const TBattleCondition Condition = Context().Condition;
  for (int32_t K = 0; K < LcfgPartyInfo->MemberCount(); ++K) {
    TLcfgPlayerItem* A = LcfgPartyInfo->GetMember(K);
    if (!A) continue;
    bool AtOrRight = false, AtOrLeft = false;  // some present enemy at x >= or <= the actor's
    for (int32_t E = 0; E < LcfgMonster->MemberCount(); ++E) {
      const TLcfgMonsterItem* M = LcfgMonster->FindMember(E);
      if (!M || !M->Present) continue;
      AtOrRight |= M->ScreenX >= A->ScreenX;
      AtOrLeft |= M->ScreenX <= A->ScreenX;
    }
    // Under BackAttack the member is mirrored when any present enemy is at or right of it.
    // Otherwise it is unmirrored when one is at or left of it. With no present enemy, it ends
    // mirrored in Normal battles and unmirrored under BackAttack.
    if (Condition == TBattleCondition::BackAttack)
      A->Mirrored = AtOrRight ? 1 : 0;
    else if (Condition == TBattleCondition::Surround || Condition == TBattleCondition::Pincer)
      A->Mirrored = K % 2;
    else
      A->Mirrored = AtOrLeft ? 0 : 1;
  }
}

void TLcfgPlayer::ResetTurnCounters() {
  for (int32_t K = 0; K < LcfgPartyInfo->MemberCount(); ++K)
    if (TLcfgPlayerItem* A = LcfgPartyInfo->GetMember(K)) A->TurnCount = 0;
}

// ---- the actor side's animation

void TLcfgPlayer::PlayAnimation(int32_t Animation, bool Mirrored, int32_t Target) {
  // Resetting first makes a call with animation 0 also stop a running one.
  ResetBattleAnimation();
  // Animation 0 (no weapon animation) shows nothing on the actor side.
  if (Animation <= 0) return;
  const TLcfAnimationItem& Record = *LcfAnimation->ItemById(Animation);
  auto Source = std::make_unique<TLcfAnimationRecordSource>(Record);
  FGraphic.SetAnimation(Source.get(), Mirrored, false);
  // The graphic holds only a raw pointer, so the list keeps the source alive. The old source is
  // released only after the graphic points to the new one.
  FSource = std::move(Source);
  FAnimationFrames = Record.FrameCount();
  AnimationId = Animation;
  AnimationTarget = Target;
  AnimationRunning = true;
}

void TLcfgPlayer::ResetBattleAnimation() {
  // Clears only the state. The graphic and source remain until the next PlayAnimation replaces
  // them.
  AnimationId = AnimationTarget = AnimationFrame = 0;
  AnimationRunning = false;
}

void TLcfgPlayer::UpdateBattle() {
  for (int32_t K = 0; K < LcfgPartyInfo->MemberCount(); ++K)
    if (TLcfgPlayerItem* A = LcfgPartyInfo->GetMember(K)) A->UpdateBattler();
  if (!AnimationRunning) return;
  // The frame is advanced before stepping, so the first step sees frame 1. Members are updated
  // before the animation in each frame.
  ++AnimationFrame;
  AnimationRunning = LcfgStepBattleAnimation(FGraphic, FAnimationFrames, AnimationFrame, AnimationTarget,
                                             LcfgPartyInfo->MemberCount(),
                                             [](int32_t K) { return LcfgPartyInfo->GetMember(K); });
}
