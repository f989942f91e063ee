// The amounts of the battle's HP effects, one rule for both battle scenes. Each scene passes its
// own cap on a single hit and shows the result in its own way.
#pragma once
#include <algorithm>
#include <cstdint>

#include "data/Random.h"
#include "game/LGD_Unit.h"

namespace battleeffects {

// A skill's failure message kind that means the target evaded: the skill's hit chance is then
// weighed against the target's agility, and its failure sounds as an evasion.
constexpr int32_t SkillFailureEvaded = 3;

// A hit's damage D varied by up to 40 percent, half of it either way: v := max(1, D x 4 div 10),
// then D + Random(v + 1) - v div 2. Damage comes from rates the data does not bound, so the
// rule is worked in 64 bits and the result held inside the 32-bit range.
inline int32_t VariedDamage(int64_t D) {
  const int64_t V = std::max<int64_t>(1, D * 4 / 10);
  const int64_t Roll = Random(static_cast<int>(std::min<int64_t>(V + 1, INT32_MAX)));
  return LcfgClamp(D + Roll - V / 2, INT32_MIN, INT32_MAX);
}

// A battler that defends takes half, and half again with strong defence.
inline int32_t DefendHalved(const TLcfgUnitItem& T, int32_t Amount) {
  if (T.Action.Kind != TActionKind::Basic || T.Action.SubKind != TBasicAction::Defend) return Amount;
  Amount /= 2;
  if (T.HasStrongDefence()) Amount /= 2;
  return Amount;
}

// The HP damage T takes from a hit of Amount: halved by defence, at most Cap.
inline int32_t HpDamage(const TLcfgUnitItem& T, int32_t Amount, int32_t Cap) {
  return std::min(Cap, DefendHalved(T, Amount));
}

// The HP a recovery of Amount gives T, at most Cap; 0 for a fallen battler, who stays down.
inline int32_t HpRecovery(const TLcfgUnitItem& T, int32_t Amount, int32_t Cap) {
  return T.Hp == 0 ? 0 : std::min(Cap, Amount);
}

// The HP drained from T by a hit of Amount: the damage it would take, and never more than it has.
inline int32_t HpDrain(const TLcfgUnitItem& T, int32_t Amount, int32_t Cap) {
  return std::min(T.Hp, HpDamage(T, Amount, Cap));
}

}  // namespace battleeffects
