// The menu scene's items and skills: who uses them, on whom, what they do and what they cost.
#include <algorithm>
#include <cstdio>

#include "data/LD_Animation.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "data/LD_System.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "scenes/GameMenuScene.h"

namespace {

// As in the menu flow, an id of zero or below gives null.
const TLcfItemItem* ItemRecord(int32_t Id) { return Id > 0 ? LcfItem->Find(Id) : nullptr; }
const TLcfSkillItem* SkillRecord(int32_t Id) { return Id > 0 ? LcfSkill->Find(Id) : nullptr; }

// Removes a condition the member holds; true only when it is gone (armour may keep it).
bool Cure(TLcfgPlayerItem& M, int32_t Condition) {
  // A member who does not hold the condition counts as no effect.
  if (!M.HasState(Condition)) return false;
  M.RemoveState(Condition);
  return !M.HasState(Condition);
}

bool Healed(TLcfgPlayerItem& M, int64_t N) {
  // The amount is clamped to the int32 range, and success means HP actually rose; healing a member
  // already at full HP fails.
  const int32_t Old = M.Hp;
  M.Heal(LcfgClamp(N, INT32_MIN, INT32_MAX));
  return M.Hp > Old;
}

bool GainedSp(TLcfgPlayerItem& M, int64_t N) {
  const int32_t Old = M.Sp;
  M.GainSp(LcfgClamp(N, INT32_MIN, INT32_MAX));
  return M.Sp > Old;
}

// Every member the function succeeds on, the whole party walked even after a success.
template <class F>
bool OnEveryMember(F&& Fn) {
  // Fn is called before Any is read, so a success never short-circuits the members still to come.
  bool Any = false;
  for (int I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
    if (TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(I)) Any = Fn(*M) || Any;
  return Any;
}

}  // namespace

bool TLcfMenuScene::MayUse(const TLcfItemItem& Item, const TLcfgPlayerItem& Member) {
  // A nonzero EquipByClass checks the member's class; otherwise the actor's id is checked.
  if (LcfSystem->EquipByClass != 0) return Item.ClassMayUse(Member.GetClassId());
  return Item.ActorMayUse(Member.Id());
}

bool TLcfMenuScene::ApplyMedicine(const TLcfItemItem& Item, TLcfgPlayerItem& Member) {
  if (!MayUse(Item, Member)) return false;
  if (Item.DeadOnly && Member.Hp > 0) return false;
  const bool WasDead = Member.Hp == 0;
  // The amount is max HP times the percentage over 100, plus the flat part, worked in 64 bits. For
  // example, 500 max HP at 30% plus 20 gives 170.
  const int64_t HpAmount = int64_t{Member.GetMaxHp()} * Item.Recovery[0] / 100 + Item.Recovery[1];
  bool Success = false;
  if (Item.Recovery[0] > 0 || Item.Recovery[1] > 0) Success = Healed(Member, HpAmount) || Success;
  if (Item.Recovery[2] > 0 || Item.Recovery[3] > 0)
    Success =
        GainedSp(Member, int64_t{Member.GetMaxSp()} * Item.Recovery[2] / 100 + Item.Recovery[3]) || Success;
  for (int32_t C = 1; C <= LcfgStatusCount(); ++C)
    if (Item.ConditionFlag(C)) Success = Cure(Member, C) || Success;
  // A member who had 0 HP and now has some gets HpAmount − 1 more, but never less than 0; with 170
  // that adds 169.
  if (WasDead && Member.Hp > 0) Member.Heal(LcfgClamp(std::max<int64_t>(0, HpAmount - 1), 0, INT32_MAX));
  return Success;
}

bool TLcfMenuScene::SkillOnTarget(int32_t SkillId, TLcfgPlayerItem& User, TLcfgPlayerItem& Target) {
  const TLcfSkillItem* Skill = SkillRecord(SkillId);
  if (!Skill) return false;
  // One amount A, from the user against the target, drives both the HP and the SP effects.
  const int32_t A = User.SkillEffect(SkillId, Target);
  const bool WasDead = Target.Hp == 0;
  bool Success = false;
  if (Skill->EffectFlags[0]) Success = Healed(Target, A) || Success;
  if (Skill->EffectFlags[1]) Success = GainedSp(Target, A) || Success;
  for (int32_t C = 1; C <= LcfgStatusCount(); ++C) {
    if (!Skill->ConditionFlag(C)) continue;
    // Mode 0 cures the flagged conditions the target holds. Mode 1 adds the flagged conditions the
    // target lacks.
    if (Skill->InvertsConditions == 0) {
      if (!Target.HasState(C)) continue;
      Success = Cure(Target, C) || Success;
    } else if (Skill->InvertsConditions == 1 && !Target.HasState(C) && !PrimeRules()) {
      // The older menu never inflicts a condition.
      Target.AddState(C);
      Success = true;
    }
  }
  // A revival heals once, however many conditions went.
  if (WasDead && Target.Hp > 0)
    Target.Heal(LcfgClamp(Skill->EffectFlags[0] ? int64_t{A} - 1 : int64_t{A} * Target.GetMaxHp() / 100 - 1,
                          INT32_MIN, INT32_MAX));
  // For example, a revival with no HP flag and A = 30 on 200 max HP adds 30 * 200 / 100 − 1 = 59.
  return Success;
}

int TLcfMenuScene::ItemSkillUser(const TLcfItemItem& Item) {
  int Best = -1, BestLevel = 0;
  for (int I = 0; I < LcfgPartyInfo->MemberCount(); ++I) {
    const TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(I);
    if (!M || !MayUse(Item, *M) || !M->CanAct()) continue;
    // Because the comparison is strict, the first member in party order wins a tie; the Best < 0
    // test takes the first eligible member whatever their level.
    if (Best < 0 || M->GetLevel() > BestLevel) Best = I, BestLevel = M->GetLevel();
  }
  return Best;
}

std::string TLcfMenuScene::CostText(int32_t SkillId, const TLcfgPlayerItem& Actor, int& X) {
  const TLcfSkillItem* Skill = SkillRecord(SkillId);
  X = 110;
  if (!Skill) return std::string();
  char Text[16];
  // The number is SP, so no sign follows. A halving actor's odd flat cost shows rounded down in
  // the newer header though PayCost takes it rounded up; the older header shows what is paid.
  const bool FlatHalved = Skill->CostByPercent == 0 && Actor.HalvesSpCost() && !PrimeRules();
  const int Cost = FlatHalved ? int(Skill->Cost / 2) : int(Actor.SkillCost(*Skill));
  // A percentage cost of 100 or more gets three digits and moves left to x 104. Smaller
  // percentages print in two digits, and flat costs in three.
  if (Skill->CostByPercent != 0 && Skill->CostPercent > 99) {
    X = 104;
    std::snprintf(Text, sizeof Text, "%3d", Cost);
  } else {
    std::snprintf(Text, sizeof Text, Skill->CostByPercent != 0 ? "%2d" : "%3d", Cost);
  }
  return Text;
}

void TLcfMenuScene::DrawItemTargetHeader() {
  // This runs again after each use, so the possession count under the item's name stays current.
  FTargetWindow.Refresh();
  TLcfWindow& Name = FTargetWindow.NameHeader();
  TLcfWindow& Count = FTargetWindow.CountHeader();
  const TLcfItemItem* Item = ItemRecord(FChosenItem);
  Name.Refresh();
  if (Item) Name.DrawText(8, 8, true, 0, Item->Name);
  Count.Refresh();
  Count.DrawText(8, 8, true, 1, MenuTerm(PossessionWord));
  char Text[16];
  std::snprintf(Text, sizeof Text, "%2d", int(LcfgPartyInfo->ItemCount(FChosenItem)));
  Count.DrawText(116, 8, true, 0, Text);
  FTargetWindow.SetActive(true);
}

void TLcfMenuScene::DrawSkillTargetHeader() {
  FTargetWindow.Refresh();
  TLcfWindow& Name = FTargetWindow.NameHeader();
  TLcfWindow& Count = FTargetWindow.CountHeader();
  const TLcfSkillItem* Skill = SkillRecord(FChosenSkill);
  Name.Refresh();
  if (Skill) Name.DrawText(8, 8, true, 0, Skill->Name);
  Count.Refresh();
  Count.DrawText(8, 8, true, 1, MenuTerm(SpCostWord));
  // With no actor in the skill's slot, only the cost word is drawn.
  if (const TLcfgPlayerItem* A = SkillActor()) {
    int X = 110;
    const std::string Cost = CostText(FChosenSkill, *A, X);
    Count.DrawText(X, 8, true, 0, Cost);
  }
  FTargetWindow.SetActive(true);
}

void TLcfMenuScene::PayCost() {
  // The item path consumes one of the chosen item. The skill path takes the actor's own SkillCost
  // in SP, so halving applies here.
  if (FChosenItem != 0) {
    LcfgPartyInfo->UseItem(FChosenItem);
    return;
  }
  TLcfgPlayerItem* A = SkillActor();
  const TLcfSkillItem* Skill = SkillRecord(FChosenSkill);
  if (A && Skill) A->LoseSp(A->SkillCost(*Skill));
}

bool TLcfMenuScene::ItemOnMember(const TLcfItemItem& Item, TLcfgPlayerItem& Member) {
  switch (Item.Type()) {
    case TItemType::Medicine:
      return ApplyMedicine(Item, Member);
    case TItemType::Book:
      // A book fails on a member with 0 HP or one who already knows the skill.
      if (!MayUse(Item, Member) || Member.Hp <= 0 || Member.HasSkill(Item.SkillId)) return false;
      Member.LearnSkill(Item.SkillId);
      return true;
    case TItemType::Seed:
      if (!MayUse(Item, Member) || Member.Hp <= 0) return false;
      // A seed applies all six parameter gains in order and always counts as a success once the
      // member qualifies.
      for (int32_t K = 0; K < 6; ++K) Member.ChangeParameter(K, Item.ParamGains[size_t(K)]);
      return true;
    default:
      return false;
  }
}

void TLcfMenuScene::UseItem() {
  const TLcfItemItem* Item = ItemRecord(FChosenItem);
  if (!Item || !LcfgPartyInfo->HasItem(FChosenItem)) return PlaySystemSound(TSystemSound::Buzzer);
  // Skill items go to UseSkill, which consumes the item itself.
  if (Item->Type() == TItemType::SkillItem || Item->InvokesSkill) return UseSkill();
  bool Success = false;
  if (Item->Type() == TItemType::Medicine && Item->PartyWide == 1) {
    Success = OnEveryMember([Item](TLcfgPlayerItem& M) { return ApplyMedicine(*Item, M); });
  } else if (TLcfgPlayerItem* Target = LcfgPartyInfo->GetMember(FTargetWindow.CursorIndex)) {
    Success = ItemOnMember(*Item, *Target);
  }
  // On failure, nothing is consumed. On success, one item is used and the header is redrawn with
  // the new count.
  if (!Success) return PlaySystemSound(TSystemSound::Buzzer);
  PlaySystemSound(TSystemSound::ItemUse);
  LcfgPartyInfo->UseItem(FChosenItem);
  DrawItemTargetHeader();
}

void TLcfMenuScene::PlaySkillSound(int32_t SkillId) {
  const TLcfSkillItem* Skill = SkillRecord(SkillId);
  const TLcfAnimationItem* Animation = Skill ? LcfAnimation->Find(Skill->Animation) : nullptr;
  if (!Animation) return;

  // Only the first timing whose sound is not "(OFF)" is played; an animation without such a sound
  // stays silent.
  for (int32_t K = 0; K < Animation->Timings.Count(); ++K) {
    const TLcfSound& Sound = Animation->Timings.Items(K)->Sound;
    if (Sound.FileName == "(OFF)") continue;
    LcfgSystem->PlaySound(Sound);
    return;
  }
}

void TLcfMenuScene::UseSkill() {
  const TLcfSkillItem* Skill = SkillRecord(FChosenSkill);
  TLcfgPlayerItem* User = nullptr;
  // On the item path, the user is the best eligible member. On the skill path, the actor must
  // still be able to use the skill, since repeated casts may have drained their SP.
  if (FChosenItem != 0) {
    const TLcfItemItem* Item = ItemRecord(FChosenItem);
    const int Index = Item ? ItemSkillUser(*Item) : -1;
    User = Index >= 0 ? LcfgPartyInfo->GetMember(Index) : nullptr;
  } else {
    User = SkillActor();
    if (User && !User->CanUseSkill(FChosenSkill)) User = nullptr;
  }
  if (!User || !Skill) return PlaySystemSound(TSystemSound::Buzzer);
  bool Success = false;
  // Self hits the user, Ally hits the member under the cursor, and Allies hits every member. Any
  // other scope fails and buzzes.
  switch (Skill->ScopeKind()) {
    case TSkillScope::Self:
      Success = SkillOnTarget(FChosenSkill, *User, *User);
      break;
    case TSkillScope::Ally:
      if (TLcfgPlayerItem* Target = LcfgPartyInfo->GetMember(FTargetWindow.CursorIndex))
        Success = SkillOnTarget(FChosenSkill, *User, *Target);
      break;
    case TSkillScope::Allies:
      Success =
          OnEveryMember([this, User](TLcfgPlayerItem& M) { return SkillOnTarget(FChosenSkill, *User, M); });
      break;
    default:
      break;
  }
  // Nothing is paid on failure. On success, the item is consumed or the SP is paid, and the header
  // is redrawn with the new count or cost.
  if (!Success) return PlaySystemSound(TSystemSound::Buzzer);
  PlaySkillSound(FChosenSkill);
  if (FChosenItem != 0) {
    LcfgPartyInfo->UseItem(FChosenItem);
    DrawItemTargetHeader();
  } else {
    PayCost();
    DrawSkillTargetHeader();
  }
}
