#include "game/LGD_BattleContext.h"

#include "game/LGD_Hooks.h"

TLcfgBattleContext* LcfgBattleContext = nullptr;

int32_t LcfgBattleCondition() {
  return LcfgBattleContext ? LcfgBattleContext->Condition : LcfgHooks.Condition();
}
