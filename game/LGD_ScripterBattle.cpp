// The commands that act on the running battle: the troop's enemies, the backdrop, battle
// animations, the battle branch, the abort, the forced escape and an actor's command repeat.
// Outside battle (no troop, no scene) each does nothing.
#include <algorithm>

#include "data/LD_Animation.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"

void TLcfgBaseScripter::OnEnemyHp(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  TLcfgMonsterItem* E = LcfgMonster->FindMember(Line.Args(0));
  if (!E) return;
  int32_t Amount = 0;
  switch (Line.Args(2)) {
    case 0:
      Amount = Line.Args(3);
      break;
    case 1:
      Amount = ValueOf(1, Line.Args(3));
      break;
    case 2:
      Amount = std::max<int32_t>(1, LcfgClamp(int64_t(Line.Args(3)) * E->Hp / 100, INT32_MIN, INT32_MAX));
      break;
    default:
      break;
  }
  const int32_t Before = E->Hp;
  // The older edition has no event damage of its own: the battle's plain damage applies.
  if (Line.Args(1) == 0)
    E->Heal(Amount);
  else if (PrimeRules())
    E->Damage(Amount, Line.Args(4) != 0);
  else
    E->DamageByEvent(Amount, Line.Args(4) != 0);
  if (Before >= 1 && E->Hp == 0) {
    LcfgSystem->PlaySystemSound(TSystemSound::EnemyDefeated);
    E->StartCollapse();
  }
}

void TLcfgBaseScripter::OnEnemySp(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  TLcfgMonsterItem* E = LcfgMonster->FindMember(Line.Args(0));
  if (!E) return;
  const int32_t Amount = ValueOf(Line.Args(2), Line.Args(3));
  if (Line.Args(1) == 0)
    E->GainSp(Amount);
  else
    E->LoseSp(Amount);
}

void TLcfgBaseScripter::OnEnemyCondition(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  TLcfgMonsterItem* E = LcfgMonster->FindMember(Line.Args(0));
  if (!E) return;
  if (Line.Args(1) == 0)
    E->AddState(Line.Args(2));
  else
    E->RemoveState(Line.Args(2));
}

void TLcfgBaseScripter::OnShowHiddenEnemy(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  if (TLcfgMonsterItem* E = LcfgMonster->FindMember(Line.Args(0))) E->Present = 1;
}

void TLcfgBaseScripter::OnBattleBackground(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  if (LcfgInBattle()) LcfgHost().SetBattleBackdrop(Line.Text);
}

void TLcfgBaseScripter::OnBattleAnimation(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  if (!LcfgInBattle()) return;
  const int32_t Animation = Line.Args(0), Target = Line.Args(1);
  // The older edition plays battle animations on enemies only.
  const bool OnActors = !PrimeRules() && Line.ArgCount() >= 5 && Line.Args(3) != 0;
  if (OnActors) {
    int32_t Index = -1;
    if (Target >= 0) {
      for (int32_t I = 0; I < LcfgPartyInfo->MemberCount() && Index < 0; ++I)
        if (LcfgPartyInfo->MemberId(I) == Target) Index = I;
      if (Index < 0) return;
    }
    LcfgPlayer->PlayAnimation(Animation, false, Index);
  } else {
    if (Target >= 0 && !LcfgMonster->FindMember(Target)) return;
    LcfgMonster->PlayAnimation(Animation, false,
                               Target >= 0 ? Target : AnimationTargetCode(TAnimationTarget::All));
  }
  if (Line.Args(2) != 0)
    if (const TLcfAnimationItem* A = LcfAnimation->Find(Animation)) WaitFrames = 2 * A->FrameCount();
}

void TLcfgBaseScripter::OnBattleBranch(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line) {
  if (PrimeRules()) {
    Branch(Frame, Line, PrimeBattleBranchHolds(Frame, Line));
    return;
  }
  TLcfgHost& Host = LcfgHost();
  bool Holds = false;
  switch (Line.Args(0)) {
    case 0:
    case 1:
      Holds = BranchHolds(Frame, Line);
      break;
    case 2: {
      const TLcfgPlayerItem* A = LcfgPlayer->Find(Line.Args(1));
      Holds = A && A->ActsFreely();
      break;
    }
    case 3: {
      const TLcfgMonsterItem* E = LcfgMonster->FindMember(Line.Args(1));
      Holds = E && E->ActsFreely();
      break;
    }
    case 4:
      Holds = Host.LastTargetIsEnemy(Line.Args(1));
      break;
    case 5:
      Holds = Host.CurrentBattleActorId() == Line.Args(1) && Line.Args(1) > 0 &&
              Host.LastBattleCommand(Line.Args(1)) == Line.Args(2);
      break;
    default:
      break;
  }
  Branch(Frame, Line, Holds);
}

// The older battle's branch knows switches, variables and whether a battler can act at all.
bool TLcfgBaseScripter::PrimeBattleBranchHolds(const TLcfgScriptData& Frame,
                                               const TLcfEventScriptLine& Line) {
  switch (Line.Args(0)) {
    case 0:
    case 1:
      return BranchHolds(Frame, Line);
    case 2: {
      const TLcfgPlayerItem* A = LcfgPlayer->Find(Line.Args(1));
      return A && A->CanAct();
    }
    case 3: {
      const TLcfgMonsterItem* E = LcfgMonster->FindMember(Line.Args(1));
      return E && E->CanAct();
    }
    default:
      return false;
  }
}

void TLcfgBaseScripter::OnAbortBattle(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& /*Line*/) {
  if (LcfgInBattle()) LcfgHost().AbortBattle();
}

void TLcfgBaseScripter::OnForceEscape(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  // On the map the scene's flag that lets enemies act would hold every event still: only a
  // battle is fled.
  if (!LcfgInBattle()) return;
  LcfgHost().ForceEscape(TEscapers(Line.Args(0)), Line.Args(1), Line.ArgCount() >= 3 && Line.Args(2) != 0);
}

void TLcfgBaseScripter::OnBattleCommandRepeat(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  const int32_t Id = Line.Args(0);
  if (Id < 1 || Id > LcfgPlayer->Count()) return;
  if (TLcfgPlayerItem* A = LcfgPlayer->Find(Id)) {
    A->Display.BattleCommand = Line.Args(1);
    A->Display.RepeatCount = Line.Args(2);
  }
}
