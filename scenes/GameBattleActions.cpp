// The battle scene's actions: validation, per-turn condition upkeep, the basic actions, skills with
// their animations and reflection, transform, items and the per-target effect primitives.
#include "game/LGD_Monster.h"
#include "game/LGD_Player.h"
#include "game/LGD_Unit.h"
#include "scenes/GameBattle.h"

bool TLcfBattleScene::ExecuteAction(TLcfgUnitItem& /*U*/) { return true; }
void TLcfBattleScene::UpdateConditionsPerTurn(TLcfgUnitItem& /*U*/) {}
bool TLcfBattleScene::CheckTarget(TLcfgUnitItem& /*U*/) { return true; }
void TLcfBattleScene::DoBasicAction(TLcfgUnitItem& /*U*/) {}
void TLcfBattleScene::AttackAction(TLcfgUnitItem& /*U*/) {}
void TLcfBattleScene::SetAttackPose(TLcfgPlayerItem& /*A*/) {}
void TLcfBattleScene::AttackTarget(TLcfgUnitItem& /*U*/, TLcfgUnitItem& /*T*/) {}
void TLcfBattleScene::AttackIfAlive(TLcfgUnitItem& /*U*/, TLcfgUnitItem& /*T*/) {}
void TLcfBattleScene::BasicHit(TLcfgUnitItem& /*U*/, TLcfgUnitItem& /*T*/) {}
void TLcfBattleScene::WeaponHit(TLcfgUnitItem& /*U*/, TLcfgUnitItem& /*T*/) {}
void TLcfBattleScene::SelfDestruct(TLcfgUnitItem& /*U*/) {}
void TLcfBattleScene::DoEscapeAction(TLcfgUnitItem& /*U*/) {}
void TLcfBattleScene::UseSkill(TLcfgUnitItem& /*U*/) {}
void TLcfBattleScene::PlaySkillAnimation(TLcfgUnitItem& /*U*/) {}
void TLcfBattleScene::StartSkillAnimation(TLcfgUnitItem& /*U*/) {}
bool TLcfBattleScene::PlayReflectAnimation(TLcfgUnitItem& /*U*/) { return false; }
void TLcfBattleScene::ApplySkillToTargets(TLcfgUnitItem& /*U*/) {}
void TLcfBattleScene::ApplySkillEffect(TLcfgUnitItem& /*U*/, TLcfgUnitItem& /*T*/) {}
void TLcfBattleScene::Transform(TLcfgUnitItem& /*U*/) {}
void TLcfBattleScene::UseItem(TLcfgUnitItem& /*U*/) {}
void TLcfBattleScene::ApplyMedicine(TLcfgUnitItem& /*U*/, TLcfgUnitItem& /*T*/) {}
bool TLcfBattleScene::ApplyDamage(TLcfgUnitItem& /*T*/, int32_t /*Amount*/, int32_t /*Popup*/,
                                  int32_t /*ReleaseChance*/, int32_t /*Hit*/) {
  return false;
}
bool TLcfBattleScene::Heal(TLcfgUnitItem& /*T*/, int32_t /*Amount*/, int32_t /*Hit*/) { return false; }
bool TLcfBattleScene::LowerStat(TLcfgUnitItem& /*T*/, int32_t /*Kind*/, int32_t /*Hit*/, int32_t /*Amount*/) {
  return false;
}
bool TLcfBattleScene::RaiseStat(TLcfgUnitItem& /*T*/, int32_t /*Kind*/, int32_t /*Hit*/, int32_t /*Amount*/) {
  return false;
}
bool TLcfBattleScene::DrainHp(TLcfgUnitItem& /*U*/, TLcfgUnitItem& /*T*/, int32_t /*Hit*/,
                              int32_t /*Amount*/) {
  return false;
}
bool TLcfBattleScene::DrainSp(TLcfgUnitItem& /*U*/, TLcfgUnitItem& /*T*/, int32_t /*Hit*/,
                              int32_t /*Amount*/) {
  return false;
}
bool TLcfBattleScene::InflictCondition(TLcfgUnitItem& /*T*/, int32_t /*Condition*/, int32_t /*Percent*/) {
  return false;
}
bool TLcfBattleScene::CureCondition(TLcfgUnitItem& /*T*/, int32_t /*Condition*/, int32_t /*Percent*/) {
  return false;
}
bool TLcfBattleScene::LowerAttributeRank(TLcfgUnitItem& /*T*/, int32_t /*Attribute*/, int32_t /*Percent*/) {
  return false;
}
bool TLcfBattleScene::RaiseAttributeRank(TLcfgUnitItem& /*T*/, int32_t /*Attribute*/, int32_t /*Percent*/) {
  return false;
}
bool TLcfBattleScene::Miss(TLcfgUnitItem& /*T*/) { return true; }
bool TLcfBattleScene::Defeated(TLcfgUnitItem& /*T*/) { return true; }
bool TLcfBattleScene::ReleaseByDamage(TLcfgUnitItem& /*T*/) { return false; }
void TLcfBattleScene::BlankLines() {}
void TLcfBattleScene::HitMoment(TLcfgPlayerItem& /*Actor*/, int32_t /*Hit*/) {}
void TLcfBattleScene::ActionDisplayEnded(TLcfgPlayerItem& /*Actor*/) {}
