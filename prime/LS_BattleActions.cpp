// The turn-based battle's actions: one battler's turn with its per-turn conditions, the basic
// actions, attacks with their hit, critical and damage rules, skills, transformation, items, and
// the effect helpers that change a battler and say so in the battle message window.
#include <algorithm>
#include <cstdio>

#include "data/LD_Attrib.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Vocabulary.h"
#include "data/Random.h"
#include "game/LGD_BattleEffects.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "game/LGD_System.h"
#include "prime/LS_Battle.h"

namespace prime {

namespace {

// The most HP one hit takes, heals or drains in this edition.
constexpr int32_t MaxHpChange = 999;

std::string Term(int32_t Id) { return LcfVocabulary->Term(Id); }
void Sound(TSystemSound Slot) { LcfgSystem->PlaySystemSound(Slot); }
// Yields null for any battler that is not an enemy, so each caller either checks the result or, as
// DamageHp does, has already tested IsEnemy.
TLcfgMonsterItem* AsEnemy(TLcfgUnitItem& U) {
  return U.IsEnemy() ? static_cast<TLcfgMonsterItem*>(&U) : nullptr;
}

// "%s  \x01%d\x01%s": name, amount, term.
std::string AmountLine(const std::string& Name, int32_t Amount, const std::string& After) {
  // The amount sits between the two 0x01 bytes; for example, name "Slime", amount 12 and term X
  // give "Slime  ", 0x01, "12", 0x01, then X.
  return Name + "  \x01" + std::to_string(Amount) + "\x01" + After;
}
// "%s  %s- \x01%d\x01%s": name, parameter, amount, term.
std::string ParameterLine(const std::string& Name, const std::string& Parameter, int32_t Amount,
                          const std::string& After) {
  return Name + "  " + Parameter + "- \x01" + std::to_string(Amount) + "\x01" + After;
}
// "%s  %s ?\x01%d\x01%s": name, parameter, amount, term.
std::string AbsorbLine(const std::string& Name, const std::string& Parameter, int32_t Amount,
                       const std::string& After) {
  return Name + "  " + Parameter + " ?\x01" + std::to_string(Amount) + "\x01" + After;
}

// The words of SP, attack, defence, spirit and agility by parameter type 1 to 5.
int32_t ParameterWord(int32_t Type) {
  static constexpr int32_t Words[5] = {SpWord, AttackWord, DefenceWord, SpiritWord, AgilityWord};
  // The type is clamped into 1..5 before indexing, so 0 or less reads the SP word and 6 or more
  // reads the agility word; type 3 reads Words[2], the defence word.
  return Words[std::clamp(Type, 1, 5) - 1];
}

// Chance is a percentage compared against Random(100); the effect helpers below all roll through
// this first.
bool Roll(int32_t Chance) { return Random(100) < Chance; }

// The factor by which the target's agility against the user's scales a miss chance; a user whose
// agility halving took to 0 counts as 1.
double AgilityFactor(const TLcfgUnitItem& User, const TLcfgUnitItem& Target) {
  const int32_t Own = User.GetAgility(), Other = Target.GetAgility();
  // For example, a user agility of 50 against a target agility of 100 gives (2 - 1) / 2 + 1 = 1.5,
  // and equal agility gives exactly 1, leaving the miss chance unchanged.
  if (Own >= 1) return (double(Other) / double(Own) - 1) / 2 + 1;
  // This matches the line above worked with Own taken as 1: (Other / 1 - 1) / 2 + 1.
  return (double(Other) - 1) * 0.5 + 1;
}

// Dereferences the lookup directly, so callers pass ids from 1 to LcfStatus->Count(), or 1 for the
// death condition.
const TLcfStatusItem& Status(int32_t Id) { return *LcfStatus->ItemById(Id); }

// An SP cost as the battler pays it: halved, rounding up, for one that halves its costs. The
// cost is the data's, unbounded, so the rounding is worked in 64 bits.
int32_t HalvedCost(const TLcfgUnitItem& U, int32_t Cost) {
  // A cost of 5 becomes (5 + 1) / 2 = 3 and a cost of 4 becomes 2.
  return U.HalvesSpCost() ? int32_t((int64_t{Cost} + 1) / 2) : Cost;
}

}  // namespace

void TLcfBattleScene::ClearMessageLines() {
  for (int L = std::max(MessageLine, 0); L < TLcfBattleMessageWindow::LineCount; ++L)
    MessageWindow->SetLine(L, "");
}

void TLcfBattleScene::ShowMessage(const std::string& Text) {
  ClearMessageLines();
  Wait(4, 4);
  MessageWindow->SetLine(MessageLine, Text);
}

void TLcfBattleScene::AnnounceOnFreshWindow(const std::string& Text) {
  // Unlike ShowMessage, SetUp blanks all four lines, so this is used where no earlier line should
  // remain, as for condition messages at the start of a turn.
  MessageWindow->SetUp();
  Wait(4, 4);
  MessageWindow->SetLine(0, Text);
}

// Each StepUpdated is a whole frame, so the animation advances while this waits; if none is
// running it returns at once.
void TLcfBattleScene::WaitForAnimation() {
  while (LcfgMonster->AnimationRunning) StepUpdated();
}

// Many-target kinds list every member, alive or not, so each caller filters: StrikeTarget checks
// IsAlive, ApplySkillEffect checks Present, ApplyMedicine checks DeadOnly. Single targets are
// added only when the lookup finds them, and any other kind gives an empty list.
std::vector<TLcfgUnitItem*> TLcfBattleScene::TargetsOf(const TLcfgUnitItem& U) const {
  std::vector<TLcfgUnitItem*> Targets;
  switch (U.Action.TargetKind.Get()) {
    case TTargetKind::Actor:
      if (TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(U.Action.TargetIndex)) Targets.push_back(M);
      break;
    case TTargetKind::Actors:
      for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
        Targets.push_back(LcfgPartyInfo->GetMember(I));
      break;
    case TTargetKind::Enemy:
      if (TLcfgMonsterItem* E = LcfgMonster->FindMember(U.Action.TargetIndex)) Targets.push_back(E);
      break;
    case TTargetKind::Enemies:
      for (int32_t I = 0; I < LcfgMonster->MemberCount(); ++I) Targets.push_back(LcfgMonster->FindMember(I));
      break;
    default:
      break;
  }
  return Targets;
}

// ---- a battler's turn: an action that can no longer be done is dropped, then it is carried out

void TLcfBattleScene::ExecuteAction(TLcfgUnitItem& U) {
  TLcfgUnitActItem& A = U.Action;
  // During a first-strike round every enemy loses its turn.
  if (FirstStrike && U.IsEnemy()) return;
  // An actor that has left the party since choosing its command does nothing.
  if (U.IsActor() && !LcfgPartyInfo->IsMember(U.Id())) return;
  if (A.Kind == TActionKind::Skill && !U.CanUseSkill(A.SkillId)) return;
  // Only actors need the item in the party's stock; enemy item actions are not checked here.
  if (A.Kind == TActionKind::Item && U.IsActor() && !LcfgPartyInfo->HasItem(A.SecondId)) return;
  // A target index that no longer fits the party, for instance after a member left, drops the
  // action.
  if (A.TargetKind == TTargetKind::Actor && A.TargetIndex >= LcfgPartyInfo->MemberCount()) return;
  // An enemy's skill aimed at a fellow troop member needs that member to exist and to accept the
  // skill.
  if (U.IsEnemy() && A.Kind == TActionKind::Skill && A.TargetKind == TTargetKind::Enemy) {
    const TLcfgMonsterItem* T = LcfgMonster->FindMember(A.TargetIndex);
    if (!T || !T->CanBeTargetOf(A.SkillId)) return;
  }

  // The automatic choice replaces the action after the checks above have run, so the chosen action
  // is not checked again.
  if (A.Kind == TActionKind::Auto || U.AttacksOpponentsRandomly() || U.AttacksAlliesRandomly())
    U.ChooseAutoAction();
  if (U.IsEnemy()) U.SetFlash(31, 31, 31, 10, 10);
  // Conditions tick before the action is carried out, so a condition released here no longer
  // affects it.
  UpdateConditionsPerTurn(U);

  if (A.Kind != TActionKind::None) {
    MessageWindow->SetUp();
    MessageLine = 0;
    Wait(4, 4);
    switch (A.Kind.Get()) {
      case TActionKind::Basic:
        DoBasicAction(U);
        break;
      case TActionKind::Skill:
        UseSkill(U);
        break;
      case TActionKind::Transform:
        // For an actor, a Transform action is carried out as an item use.
        if (U.IsEnemy())
          DoTransform(U);
        else
          UseItem(U);
        break;
      case TActionKind::Item:
        UseItem(U);
        break;
      default:
        break;
    }
    // The action's switches are set after it runs, whatever its outcome, and only for positive
    // ids.
    if (A.SwitchOnId > 0) LcfgSystem->SetSwitch(A.SwitchOnId, 1);
    if (A.SwitchOffId > 0) LcfgSystem->SetSwitch(A.SwitchOffId, 0);
  } else if (U.IsEnemy()) {
    U.SetFlash(31, 31, 31, 0, 0);
  }
}

void TLcfBattleScene::DoTransform(TLcfgUnitItem& U) {
  ClearMessageLines();
  Wait(4, 4);
  MessageWindow->SetLine(0, U.GetName() + Term(TransformsWord));
  // ExecuteAction sends only enemies here; the AsEnemy test still guards any other caller.
  if (TLcfgMonsterItem* E = AsEnemy(U)) E->Transform(U.Action.SecondId);
  Wait(20, 60);
}

// ---- conditions wear off or take their toll as their bearer's turn comes

void TLcfBattleScene::UpdateConditionsPerTurn(TLcfgUnitItem& U) {
  // The top condition is taken before any removal, so the release message at 424 appears only for
  // the condition that was on top when the turn began.
  const int32_t Top = U.TopState();
  const int32_t Count = LcfStatus->Count();
  for (int32_t Id = 1; Id <= Count; ++Id) {
    const int32_t Counter = U.GetStateCount(Id);
    // A counter below 1 means the condition is not held.
    if (Counter < 1) continue;
    const TLcfStatusItem& S = Status(Id);
    // Release is rolled only once the counter exceeds HoldTurns; with HoldTurns 3 the first roll
    // comes at a counter of 4. A released condition neither counts nor takes its toll.
    if (Counter > S.HoldTurns && Roll(S.ReleaseChance)) {
      U.RemoveState(Id);
      if (Id == Top) {
        AnnounceOnFreshWindow(U.GetName() + S.Messages[4]);
        Wait(20, 60);
      }
      continue;
    }
    U.SetStateCount(Id, Counter + 1);
    // A negative toll gives back: a condition made to regenerate heals and restores SP.
    const int32_t HpLoss =
        LcfgClamp(int64_t{U.GetMaxHp()} * S.TurnAndStepChanges[TLcfStatusItem::HpTurnPercent] / 100 +
                      S.TurnAndStepChanges[TLcfStatusItem::HpTurnFixed],
                  INT32_MIN, INT32_MAX);
    const int32_t SpLoss =
        LcfgClamp(int64_t{U.GetMaxSp()} * S.TurnAndStepChanges[TLcfStatusItem::SpTurnPercent] / 100 +
                      S.TurnAndStepChanges[TLcfStatusItem::SpTurnFixed],
                  INT32_MIN, INT32_MAX);
    // A toll of exactly 0 is skipped; a negative one still goes through Damage and LoseSp.
    if (HpLoss != 0) U.Damage(HpLoss, false);
    if (SpLoss != 0) U.LoseSp(SpLoss);
  }
  // Message 3 of the top condition is shown only while it is still held and the text is not empty.
  if (Top > 0 && U.HasState(Top) && !Status(Top).Messages[3].empty()) {
    AnnounceOnFreshWindow(U.GetName() + Status(Top).Messages[3]);
    Wait(20, 60);
  }
}

// ---- basic actions: attack, defend, observe, charge, self-destruct, escape

void TLcfBattleScene::DoBasicAction(TLcfgUnitItem& U) {
  const auto Say = [&](int32_t Word) {
    MessageWindow->SetLine(0, U.GetName() + Term(Word));
    Wait(20, 60);
  };
  switch (U.Action.SubKind.Get()) {
    case TBasicAction::Attack:
    // Both kinds attack normally; StrikeTarget decides on the second hit.
    case TBasicAction::DoubleAttack:
      NormalAttack(U);
      break;
    case TBasicAction::Defend:
      Say(DefendsWord);
      break;
    case TBasicAction::Observe:
      Say(ObservesWord);
      break;
    case TBasicAction::Charge:
      Say(ChargesWord);
      // The charge is spent by the user's next AttackHit, which doubles that hit's damage unless
      // it is a critical.
      U.Charged = 1;
      break;
    case TBasicAction::SelfDestruct:
      SelfDestruct(U);
      break;
    case TBasicAction::Escape:
      EnemyEscape(U);
      break;
    default:
      break;
  }
}

// ---- the normal attack, moved on to another target when its own has fallen

bool TLcfBattleScene::CheckTarget(TLcfgUnitItem& U) {
  TLcfgUnitActItem& A = U.Action;
  // Attacks on a whole side need no retargeting.
  if (!AimsAtOne(A.TargetKind.Get())) return true;
  // Any kind other than Actor is looked up among the troop.
  const bool Actors = A.TargetKind == TTargetKind::Actor;
  const int32_t Count = Actors ? LcfgPartyInfo->MemberCount() : LcfgMonster->MemberCount();
  const auto At = [&](int32_t I) -> TLcfgUnitItem* {
    return Actors ? static_cast<TLcfgUnitItem*>(LcfgPartyInfo->GetMember(I))
                  : static_cast<TLcfgUnitItem*>(LcfgMonster->FindMember(I));
  };
  const TLcfgUnitItem* T = A.TargetIndex >= 0 && A.TargetIndex < Count ? At(A.TargetIndex) : nullptr;
  // A target that is in range and still alive is kept.
  if (T && T->IsAlive()) return true;
  // Otherwise the action moves to the first living member in index order: if target 2 has fallen,
  // member 0 is dead and member 1 lives, TargetIndex becomes 1. False means no one is left, and
  // NormalAttack and PlaySkill then drop the action.
  for (int32_t I = 0; I < Count; ++I)
    if (At(I)->IsAlive()) {
      A.TargetIndex = I;
      return true;
    }
  return false;
}

void TLcfBattleScene::NormalAttack(TLcfgUnitItem& U) {
  if (!CheckTarget(U)) return;
  MessageWindow->SetLine(0, U.GetName() + Term(AttacksWord));
  // The weapon's SP cost is paid on every attack, halved for users that halve their costs.
  U.LoseSp(HalvedCost(U, U.WeaponSpCost()));
  // Matches the skill animation's choice: the troop index for one enemy, the All code for the
  // whole troop, the screen code otherwise.
  const int32_t Target = U.Action.TargetKind == TTargetKind::Enemy ? U.Action.TargetIndex
                         : U.Action.TargetKind == TTargetKind::Enemies
                             ? AnimationTargetCode(TAnimationTarget::All)
                             : AnimationTargetCode(TAnimationTarget::Screen);
  if (U.IsEnemy()) {
    // Enemies play no attack animation; clearing the flag lets WaitForAnimation at 522 return at
    // once.
    LcfgMonster->AnimationRunning = false;
  } else {
    auto* Actor = static_cast<TLcfgPlayerItem*>(&U);
    if (const int32_t First = Actor->GetWeaponAnimation(); First > 0)
      LcfgMonster->PlayAnimation(First, Target);
    if (const int32_t Second = Actor->GetSecondWeaponAnimation(); Second > 0) {
      // The second weapon's animation starts only after the first has finished.
      WaitForAnimation();
      LcfgMonster->PlayAnimation(Second, Target);
    }
  }
  Wait(20, 40);
  WaitForAnimation();
  // Each target the action reaches gets one or two hits.
  for (TLcfgUnitItem* T : TargetsOf(U)) StrikeTarget(U, *T);
}

void TLcfBattleScene::StrikeTarget(TLcfgUnitItem& U, TLcfgUnitItem& T) {
  if (T.IsAlive()) AttackHit(U, T);
  // The second hit needs the target to have survived the first.
  if ((U.HitsTwice() || U.Action.SubKind == TBasicAction::DoubleAttack) && T.IsAlive() &&
      U.Action.Kind != TActionKind::None)
    AttackHit(U, T);
}

void TLcfBattleScene::AttackHit(TLcfgUnitItem& U, TLcfgUnitItem& T) {
  MessageLine = 1;
  ClearMessageLines();
  Wait(4, 4);
  // Hit rate 90 with a condition hit rate of 100 gives a miss chance of 10. An agility factor of
  // 1.5 makes it 15, and a target that raises evasion adds 25 for 40, compared in hundredths
  // against Random(10000).
  const int64_t HitShare = int64_t{U.GetHitRate()} * U.StateHitRate() / 100;
  double Miss = double(100 - HitShare);
  if (!U.IgnoresEvasion()) {
    Miss *= AgilityFactor(U, T);
    if (T.RaisesEvasion()) Miss += 25;
  }
  // A target that cannot act is never evaded from.
  if (!T.CanAct()) Miss = 0;
  if (Random(10000) < Miss * 100) {
    MissMessage(T);
    return;
  }
  double Critical = U.GetCriticalRate();
  // Criticals are off against a target that prevents them and between battlers of the same side.
  if (T.PreventsCriticals() || U.IsSameSide(T)) Critical = 0;
  const bool IsCritical = Random(10000) < Critical * 100;
  if (IsCritical) {
    MessageWindow->SetLine(1, Term(T.IsActor() ? ActorCriticalWord : EnemyCriticalWord));
    MessageLine = 2;
    Wait(10, 10);
  }
  int32_t D = U.AttackDamage(T);
  // Base damage 40 becomes 120 on a critical or 80 when charged; a critical does not also take the
  // charge's doubling.
  if (IsCritical)
    D = LcfgClamp(int64_t{D} * 3, 0, INT32_MAX);
  else if (U.Charged)
    D = LcfgClamp(int64_t{D} * 2, 0, INT32_MAX);
  // The charge is spent by this hit whether or not it was used.
  U.Charged = 0;
  DamageHp(T, battleeffects::VariedDamage(D), 10, 100);
  // A target brought to 0 HP receives none of the weapon's conditions.
  if (T.Hp <= 0) return;
  const int32_t Count = LcfStatus->Count();
  // Each condition the weapon carries with a chance of at least 1, and which the target lacks, is
  // tried in id order.
  for (int32_t Id = 1; Id <= Count; ++Id)
    if (const int32_t W = U.WeaponStateChance(Id); W >= 1 && !T.HasState(Id)) InflictCondition(T, Id, W);
}

void TLcfBattleScene::SelfDestruct(TLcfgUnitItem& U) {
  MessageWindow->SetLine(0, U.GetName() + Term(SelfDestructsWord));
  // The user leaves the battle before the blast is dealt.
  U.Present = 0;
  Sound(TSystemSound::EnemyDefeated);
  if (TLcfgMonsterItem* E = AsEnemy(U)) E->StartEscape();
  Wait(20, 40);
  for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I) {
    TLcfgPlayerItem& M = *LcfgPartyInfo->GetMember(I);
    if (!M.IsAlive()) continue;
    MessageLine = 1;
    ClearMessageLines();
    Wait(4, 4);
    const int64_t D = std::max<int64_t>(0, int64_t{U.GetAttack()} - M.GetDefence() / 2);
    DamageHp(M, battleeffects::VariedDamage(D), 10, 100);
  }
}

void TLcfBattleScene::EnemyEscape(TLcfgUnitItem& U) {
  MessageWindow->SetLine(0, U.GetName() + Term(EnemyFleesWord));
  // A fleeing enemy leaves the battle at once and plays its collapse.
  U.Present = 0;
  Sound(TSystemSound::Escape);
  if (TLcfgMonsterItem* E = AsEnemy(U)) E->StartCollapse();
  Wait(36, 60);
}

// ---- using a skill

void TLcfBattleScene::UseSkill(TLcfgUnitItem& U) {
  const TLcfSkillItem& Skill = *LcfSkill->ItemById(U.Action.SkillId);
  // After the optional second message, MessageLine is 1 or 2, and the effect lines are written
  // below the heading.
  MessageWindow->SetLine(0, U.GetName() + Skill.UseMessage1);
  MessageLine = 1;
  if (!Skill.UseMessage2.empty()) {
    Wait(20, 40);
    MessageWindow->SetLine(1, Skill.UseMessage2);
    MessageLine = 2;
  }
  // A skill reached through an item use costs no SP.
  if (U.Action.Kind != TActionKind::Item) U.LoseSp(HalvedCost(U, Skill.Cost));
  PlaySkill(U);
}

void TLcfBattleScene::PlaySkill(TLcfgUnitItem& U) {
  const TLcfSkillItem& Skill = *LcfSkill->ItemById(U.Action.SkillId);
  if (Skill.Type() == TSkillType::Normal) {
    // A skill for one's own side that has condition 1 set (the condition DeathMessage uses) can
    // target the fallen, so the retargeting that skips dead battlers is bypassed.
    const bool Revives = Skill.OnOwnSide() && Skill.ConditionFlag(1);
    if (!Revives && !CheckTarget(U)) return;
    const TTargetKind Kind = U.Action.TargetKind.Get();
    const int32_t Target = Kind == TTargetKind::Enemies ? AnimationTargetCode(TAnimationTarget::All)
                           : Kind == TTargetKind::Enemy ? U.Action.TargetIndex
                                                        : AnimationTargetCode(TAnimationTarget::Screen);
    LcfgMonster->PlayAnimation(Skill.Animation, Target);
    Wait(20, 40);
    WaitForAnimation();
    // Each target is processed in turn after the animation finishes.
    for (TLcfgUnitItem* T : TargetsOf(U)) ApplySkillEffect(U, Skill, *T);
  } else if (Skill.Type() == TSkillType::Switch) {
    // A switch skill sounds and turns its switch on; skills of any other type do nothing here.
    LcfgSystem->PlaySound(Skill.Sound);
    LcfgSystem->SetSwitch(Skill.SwitchId, 1);
    Wait(20, 60);
  }
}

// ---- what a skill does to each target

void TLcfBattleScene::ApplySkillEffect(TLcfgUnitItem& U, const TLcfSkillItem& Skill, TLcfgUnitItem& T) {
  // A target that has left the battle is skipped.
  if (!T.Present) return;
  const int32_t P = U.SkillEffect(Skill.Id(), T);
  int32_t R = Skill.SuccessRate;
  const bool EnemySide = Skill.OnOpponents();
  // Only opposing skills whose failure is evasion pass through the evasion rule. For example, a
  // success of 80 with a condition hit rate of 100 gives a miss of 20, which an agility factor of
  // 1.5 turns into 30; adding 25 makes 55, so the success falls to 45. A target that cannot act
  // leaves it at 100.
  if (Skill.FailureKind == battleeffects::SkillFailureEvaded && EnemySide) {
    R = LcfgClamp(int64_t{R} * U.StateHitRate() / 100, INT32_MIN, INT32_MAX);
    double S = 100.0 - R;
    if (!U.IgnoresEvasion()) {
      S = AgilityFactor(U, T) * S;
      if (T.RaisesEvasion()) S += 25;
    }
    if (!T.CanAct()) S = 0;
    R = LcfgClamp(100 - int64_t{LcfgTrunc(S)}, INT32_MIN, INT32_MAX);
  }
  const auto& Flags = Skill.EffectFlags;
  const int32_t Conditions = LcfStatus->Count();
  const int32_t Attributes = LcfAttrib->Count();
  bool Any = false;
  if (!EnemySide) {
    // A fallen ally is helped only by a skill that cures condition 1.
    if (T.Hp == 0 && !Skill.ConditionFlag(1)) return;
    ClearMessageLines();
    const bool WasDead = T.Hp == 0;
    // Flag 0 is HP, flag 1 is SP and flags 2 to 5 are the four other parameters; each effect rolls
    // R separately.
    if (Flags[0]) Any |= RecoverHp(T, P, R);
    if (Flags[1]) Any |= RaiseParameter(T, 1, R, P);
    for (int32_t Type = 2; Type <= 5; ++Type)
      if (Flags[size_t(Type)]) Any |= RaiseParameter(T, Type, R, P);
    for (int32_t Id = 1; Id <= Conditions; ++Id)
      if (Skill.ConditionFlag(Id)) Any |= CureCondition(T, Id, R);
    if (Skill.ChangesAttributeRanks)
      for (int32_t Id = 1; Id <= Attributes; ++Id)
        if (Skill.AttributeFlag(Id)) Any |= AttributeRankUp(T, Id, R);
    // A revived target is healed further by P, or by P percent of its max HP when the HP flag is
    // off: max HP 300 and P 50 give 150 - 1 = 149.
    if (WasDead && T.Hp > 0)
      T.Heal(LcfgClamp((Flags[0] ? int64_t{P} : int64_t{T.GetMaxHp()} * P / 100) - 1, INT32_MIN, INT32_MAX));
  } else {
    if (!T.IsAlive()) return;
    ClearMessageLines();
    const bool Absorb = Skill.Absorbs();
    bool Died = false;
    // Once the target dies from the drain or the damage, the later effects are skipped.
    if (Flags[0] && Absorb) {
      Any |= AbsorbHp(U, T, R, P);
      Died = T.Hp == 0;
    }
    if (!Died && Flags[1] && Absorb) Any |= AbsorbSp(U, T, R, P);
    if (!Died && Flags[0] && !Absorb) {
      Any |= DamageHp(T, P, Skill.AttackInfluence, R);
      Died = T.Hp == 0;
    }
    if (!Died && Flags[1] && !Absorb) Any |= LowerParameter(T, 1, R, P);
    // The other parameters, conditions and attribute ranks apply only when the HP or SP effect
    // took hold, or when the skill has neither; a damage skill that misses inflicts no conditions.
    if (!Died && (Any || (!Flags[0] && !Flags[1]))) {
      for (int32_t Type = 2; Type <= 5; ++Type)
        if (Flags[size_t(Type)]) Any |= LowerParameter(T, Type, R, P);
      for (int32_t Id = 1; Id <= Conditions; ++Id)
        if (Skill.ConditionFlag(Id)) Any |= InflictCondition(T, Id, R);
      if (T.Hp > 0 && Skill.ChangesAttributeRanks)
        for (int32_t Id = 1; Id <= Attributes; ++Id)
          if (Skill.AttributeFlag(Id)) Any |= AttributeRankDown(T, Id, R);
    }
  }
  // Any effect that took hold has already shown its own line, so the failure line appears only
  // when none did.
  if (Any) return;
  ClearMessageLines();
  Wait(4, 4);
  // The four failure lines; the last one is the evasion's, which a missed attack shows too.
  static_assert(SkillFailureWords + battleeffects::SkillFailureEvaded == PrimeMissWord);
  // Out-of-range failure kinds take the nearest end of 0..SkillFailureEvaded.
  const int32_t Failure = std::clamp(Skill.FailureKind, 0, battleeffects::SkillFailureEvaded);
  MessageWindow->SetLine(MessageLine, T.GetName() + Term(SkillFailureWords + Failure));
  if (Failure == battleeffects::SkillFailureEvaded) Sound(TSystemSound::Evasion);
  Wait(20, 60);
}

// ---- using an item

void TLcfBattleScene::UseItem(TLcfgUnitItem& U) {
  TLcfgUnitActItem& A = U.Action;
  const TLcfItemItem& Item = *LcfItem->ItemById(A.SecondId);
  // The item is used up before any of its effects are carried out.
  LcfgPartyInfo->UseItem(Item.Id());
  const bool SkillItem = Item.Type() == TItemType::SkillItem;
  if (!(SkillItem && Item.UsesSkillMessages != 0)) {
    MessageWindow->SetLine(0, U.GetName() + "  " + Item.Name + Term(ItemUsedWord));
    MessageLine = 1;
  }
  if (SkillItem) {
    // Writing the skill into the action lets UseSkill and PlaySkill read it; since the action's
    // kind stays Item, UseSkill charges no SP.
    A.SkillId = Item.SkillId;
    if (Item.UsesSkillMessages != 0)
      UseSkill(U);
    else
      PlaySkill(U);
  } else if (Item.Type() == TItemType::Medicine) {
    Sound(TSystemSound::ItemUse);
    Wait(20, 60);
    // Medicine takes effect only when the action aims at actors.
    if (AimsAtActors(A.TargetKind.Get()))
      for (TLcfgUnitItem* T : TargetsOf(U)) ApplyMedicine(Item, *T);
  } else if (Item.Type() == TItemType::Switch) {
    Sound(TSystemSound::ItemUse);
    LcfgSystem->SetSwitch(Item.SwitchId, 1);
    Wait(20, 60);
  }
}

void TLcfBattleScene::ApplyMedicine(const TLcfItemItem& Item, TLcfgUnitItem& T) {
  // Each target's lines are cleared from MessageLine down, even for a target that is then skipped.
  ClearMessageLines();
  // Items that only revive skip living targets.
  if (Item.DeadOnly && T.IsAlive()) return;
  if (!Item.ActorMayUse(T.Id())) return;
  const bool WasDead = T.Hp == 0;
  // Recovery 0 and 1 are HP as a percentage of max and a fixed amount, while 2 and 3 are the same
  // for SP: max HP 400 at 25 percent plus 50 gives 150.
  const int64_t Hp = int64_t{T.GetMaxHp()} * Item.Recovery[0] / 100 + Item.Recovery[1];
  if (Item.Recovery[0] > 0 || Item.Recovery[1] > 0) RecoverHp(T, LcfgClamp(Hp, INT32_MIN, INT32_MAX), 100);
  if (Item.Recovery[2] > 0 || Item.Recovery[3] > 0)
    RaiseParameter(
        T, 1, 100,
        LcfgClamp(int64_t{T.GetMaxSp()} * Item.Recovery[2] / 100 + Item.Recovery[3], INT32_MIN, INT32_MAX));
  const int32_t Conditions = LcfStatus->Count();
  for (int32_t Id = 1; Id <= Conditions; ++Id)
    if (Item.ConditionFlag(Id)) CureCondition(T, Id, 100);
  // A target revived by the item gets the HP amount less 1 on top, never negative.
  if (WasDead && T.Hp > 0) T.Heal(LcfgClamp(Hp - 1, 0, INT32_MAX));
}

// ---- the effects actions are made of, each with its line in the message window

bool TLcfBattleScene::DamageHp(TLcfgUnitItem& T, int32_t Amount, int32_t Release, int32_t Chance) {
  // A failed roll shows nothing and returns false; once the roll succeeds the result is true, even
  // when the target is unhurt.
  if (!Roll(Chance)) return false;
  const int32_t D = battleeffects::HpDamage(T, Amount, MaxHpChange);
  if (T.IsEnemy()) {
    // The line shows the amount before the HP changes, so the message leads the change by the
    // wait.
    ShowMessage(D < 1 ? T.GetName() + Term(EnemyUnhurtWord)
                      : AmountLine(T.GetName(), D, Term(EnemyDamagedWord)));
    Sound(TSystemSound::EnemyDamaged);
    AsEnemy(T)->StartHitBlink(20);
  } else {
    ShowMessage(D < 1 ? T.GetName() + Term(ActorUnhurtWord)
                      : AmountLine(T.GetName(), D, Term(ActorDamagedWord)));
    Sound(TSystemSound::ActorDamaged);
    // Only real damage to an actor shakes the screen.
    if (D > 0) LcfgScreen->StartShake(3, 5, 8, TLcfgScreen::ShakeTimed);
  }
  Wait(20, 40);
  T.Damage(D, true);
  if (T.Hp == 0)
    DeathMessage(T, MessageLine + 1);
  else if (Random(10) < Release)
    ReleaseByDamage(T, MessageLine + 1);
  Wait(0, 20);
  return true;
}

void TLcfBattleScene::DeathMessage(TLcfgUnitItem& B, int Line) {
  const TLcfStatusItem& Death = Status(1);
  // Death messages 0 and 1 are for an actor and an enemy falling; the other helpers use message 2
  // for a condition already held, 3 for one that goes on, and 4 for its release.
  MessageWindow->SetLine(Line, B.GetName() + Death.Messages[B.IsEnemy() ? 1 : 0]);
  if (TLcfgMonsterItem* E = AsEnemy(B)) {
    Sound(TSystemSound::EnemyDefeated);
    E->StartCollapse();
  }
  Wait(36, 40);
}

void TLcfBattleScene::ReleaseByDamage(TLcfgUnitItem& B, int Line) {
  const int32_t Count = LcfStatus->Count();
  for (int32_t Id = 1; Id <= Count; ++Id) {
    // Each held condition is rolled separately; later releases overwrite the same line in turn.
    if (!B.HasState(Id) || !Roll(Status(Id).DamageReleaseChance)) continue;
    B.RemoveState(Id);
    for (int L = std::max(Line, 0); L < TLcfBattleMessageWindow::LineCount; ++L)
      MessageWindow->SetLine(L, "");
    Wait(4, 4);
    MessageWindow->SetLine(Line, B.GetName() + Status(Id).Messages[4]);
    Wait(20, 40);
  }
}

void TLcfBattleScene::MissMessage(TLcfgUnitItem& T) {
  ShowMessage(T.GetName() + Term(PrimeMissWord));
  Sound(TSystemSound::Evasion);
  Wait(20, 60);
}

bool TLcfBattleScene::RecoverHp(TLcfgUnitItem& T, int32_t Amount, int32_t Chance) {
  if (!Roll(Chance)) return false;
  const int32_t C = battleeffects::HpRecovery(T, Amount, MaxHpChange);
  // A recovery that works out to 0 shows no line and counts as failed.
  if (C == 0) return false;
  const int32_t H = T.Heal(C);
  // The line shows what Heal reports as applied, not the amount asked for.
  ShowMessage(ParameterLine(T.GetName(), Term(HpWord), H, Term(RecoveredWord)));
  Wait(20, 60);
  return true;
}

bool TLcfBattleScene::LowerParameter(TLcfgUnitItem& T, int32_t Type, int32_t Chance, int32_t Amount) {
  if (!Roll(Chance)) return false;
  // Lowering is capped at 999 a use; a change of 0 shows nothing and counts as failed.
  const int32_t C = std::min(999, Amount);
  const int32_t Change = Type == 1 ? T.LoseSp(C) : T.ReduceBuff(Type, C);
  if (Change == 0) return false;
  ShowMessage(ParameterLine(T.GetName(), Term(ParameterWord(Type)), Change, Term(ParameterLoweredWord)));
  Wait(20, 60);
  return true;
}

bool TLcfBattleScene::RaiseParameter(TLcfgUnitItem& T, int32_t Type, int32_t Chance, int32_t Amount) {
  if (!Roll(Chance)) return false;
  const int32_t C = std::min(999, Amount);
  int32_t Change = 0;
  if (Type == 1) {
    const int32_t Before = T.Sp;
    T.GainSp(C);
    // The SP gain is measured from the battler's SP before and after, so a gain of 0 still shows a
    // line and counts as taking effect.
    Change = T.Sp - Before;
  } else {
    Change = T.ChangeBuff(Type, C);
    if (Change == 0) return false;
  }
  ShowMessage(ParameterLine(T.GetName(), Term(ParameterWord(Type)), Change,
                            Term(Type == 1 ? RecoveredWord : ParameterRaisedWord)));
  Wait(20, 60);
  return true;
}

bool TLcfBattleScene::AbsorbHp(TLcfgUnitItem& U, TLcfgUnitItem& T, int32_t Chance, int32_t Amount) {
  if (!Roll(Chance)) return false;
  // The same drained amount leaves the target and heals the user; 0 or less counts as failed.
  const int32_t D = battleeffects::HpDrain(T, Amount, MaxHpChange);
  if (D <= 0) return false;
  ShowMessage(AbsorbLine(T.GetName(), Term(HpWord), D,
                         Term(T.IsEnemy() ? AbsorbedFromEnemyWord : AbsorbedFromActorWord)));
  Wait(20, 40);
  T.Damage(D, true);
  U.Heal(D);
  if (T.Hp == 0) DeathMessage(T, MessageLine + 1);
  Wait(0, 20);
  return true;
}

bool TLcfBattleScene::AbsorbSp(TLcfgUnitItem& U, TLcfgUnitItem& T, int32_t Chance, int32_t Amount) {
  if (!Roll(Chance)) return false;
  // Capped by the target's SP and by 999: SP 30 against an amount of 50 drains 30.
  const int32_t D = std::min(T.Sp, std::min(999, Amount));
  if (D <= 0) return false;
  T.LoseSp(D);
  U.GainSp(D);
  ShowMessage(AbsorbLine(T.GetName(), Term(SpWord), D,
                         Term(T.IsEnemy() ? AbsorbedFromEnemyWord : AbsorbedFromActorWord)));
  Wait(20, 60);
  return true;
}

bool TLcfBattleScene::InflictCondition(TLcfgUnitItem& T, int32_t Id, int32_t Chance) {
  const TLcfStatusItem& S = Status(Id);
  // A condition already held counts as taking effect without a roll, repeating message 2 when it
  // has one.
  if (T.HasState(Id)) {
    if (!S.Messages[2].empty()) {
      ShowMessage(T.GetName() + S.Messages[2]);
      Wait(20, 60);
    }
    return true;
  }
  // Chance 80 at a rank chance of 50 gives 40, and armour resistance of 25 percent takes that to
  // 40 * 75 / 100 = 30.
  const int64_t Scaled = int64_t{Chance} * S.ChanceByRank(T.GetStateRank(Id)) / 100;
  if (!(Random(100) < Scaled * (100 - T.ArmourStateResistance(Id)) / 100)) return false;
  T.AddState(Id);
  // AddState may leave the condition off, and then nothing is shown.
  if (!T.HasState(Id)) return false;
  ClearMessageLines();
  // A condition that brings the battler to 0 HP shows the death line in place of its own message.
  if (T.Hp == 0) DeathMessage(T, MessageLine);
  Wait(4, 4);
  if (T.Hp > 0) {
    MessageWindow->SetLine(MessageLine, T.GetName() + S.Messages[T.IsEnemy() ? 1 : 0]);
    Wait(20, 60);
  }
  return true;
}

bool TLcfBattleScene::CureCondition(TLcfgUnitItem& T, int32_t Id, int32_t Chance) {
  // The chance is rolled before checking whether the condition is held.
  if (!Roll(Chance) || !T.HasState(Id)) return false;
  T.RemoveState(Id);
  ShowMessage(T.GetName() + Status(Id).Messages[4]);
  Wait(20, 60);
  return true;
}

bool TLcfBattleScene::AttributeRankDown(TLcfgUnitItem& T, int32_t Attribute, int32_t Chance) {
  // Fails without a line when the roll fails or the rank cannot go lower.
  if (!Roll(Chance) || !T.LowerAttributeRank(Attribute)) return false;
  ShowMessage(T.GetName() + "--" + LcfAttrib->ItemById(Attribute)->Name + Term(ResistanceLoweredWord));
  Wait(20, 60);
  return true;
}

bool TLcfBattleScene::AttributeRankUp(TLcfgUnitItem& T, int32_t Attribute, int32_t Chance) {
  // Fails without a line when the roll fails or the rank cannot go higher.
  if (!Roll(Chance) || !T.RaiseAttributeRank(Attribute)) return false;
  ShowMessage(T.GetName() + "--" + LcfAttrib->ItemById(Attribute)->Name + Term(ResistanceRaisedWord));
  Wait(20, 60);
  return true;
}

}  // namespace prime
