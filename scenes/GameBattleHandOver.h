// What the map, the battle command and the battle test hand to a battle scene of either edition.
// The older program block puts its own turn-based scene in slot 2 (EditionBattleScene); that scene
// takes the hand-over through this interface, while the newer scene keeps its own fields.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/LGD_Host.h"
#include "game/LGD_ScriptData.h"
#include "scenes/GameScenes.h"

// What a battle of either edition ends in; the byte the battle command's branch reads.
enum class TBattleResult : uint8_t { Victory, Escape, Defeat, Abort };

class TLcfBattleHandOver {
 public:
  virtual ~TLcfBattleHandOver() = default;
  // The troop, backdrop and flags of the battle to come; no result target yet.
  virtual void PrepareBattle(const TLcfgEncounterBattle& Battle) = 0;
  // Where the battle's result goes (the battle command's branch byte).
  virtual void SetResultTarget(const TLcfgBranchResult& Result) = 0;
  // The map handed over on a black screen: the map is not shown again afterwards.
  virtual void MarkScreenHidden() = 0;
  // ---- what the battle interpreter asks of the running battle
  // Ends it as aborted; leaves through the scene's own end exception.
  virtual void AbortBattle() = 0;
  // Another backdrop, loaded at once.
  virtual void ChangeBackdrop(const std::string& Name) = 0;
};

// Makes the running edition's battle scene when it is not the newer one; empty otherwise. Set by
// the older program block before the main form makes its scenes.
extern std::function<std::unique_ptr<TLcfScene>()> EditionBattleScene;
// The hand-over side of the scene in slot 2, when it has one; null otherwise.
extern TLcfBattleHandOver* LcfBattleHandOver;
