// The battle the scene tests fight: the game in the battle scene with the scene's context
// installed, actors 1 and 2 in the party against two of enemy 1.
#pragma once

#include <cstdint>

#include "game/LGD_BattleContext.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "scenes/GameBattle.h"

namespace battletest {

inline void JoinBattle(TLcfgSystem& System, TLcfBattleScene& Scene) {
  System.SetScene(TSceneId::Battle);
  Scene.Context.Listener = &Scene;
  LcfgBattleContext = &Scene.Context;
  LcfgPlayer->ResetAll();
  LcfgPartyInfo->AddMember(1);
  LcfgPartyInfo->AddMember(2);
  for (int32_t K : {1, 2}) LcfgMonster->FindOrCreate(K)->Setup(1);
}

// Before the scene goes: nothing may reach it any longer.
inline void LeaveBattle() {
  LcfgBattleContext = nullptr;
  LcfBattleScene = nullptr;
}

}  // namespace battletest
