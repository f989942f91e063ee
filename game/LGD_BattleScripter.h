// The battle interpreter: runs the troop's battle event pages while the battle scene lets
// events run. The battle scene asks FindPage for the next page whose conditions hold; each page
// runs at most once a battle (its run flag).
#pragma once
#include <cstdint>
#include <vector>

#include "data/ObjectView.h"
#include "game/LGD_Scripter.h"

class TLcfBattleEventTrigger;
class TLcfgUnitItem;

class TLcfgBattleScripter : public TLcfgBaseScripter {
 public:
  // Pages considered by FindPage: by turn-like conditions, by state-like conditions, or all.
  static constexpr int32_t TurnPages = 1, StatePages = 2;
  // A battle page's conditions, bits of its trigger's flags. The older battle knows only those
  // up to ActorHp.
  enum TriggerFlag : uint16_t {
    SwitchA = 0x1,
    SwitchB = 0x2,
    VariableAtLeast = 0x4,
    Turn = 0x8,
    Exhaustion = 0x10,
    EnemyHp = 0x20,
    ActorHp = 0x40,
    EnemyTurn = 0x80,
    ActorTurn = 0x100,
    ActorCommand = 0x200,
  };

  TLcfgBattleScripter() { ClearPageFlags(); }
  // The base's clear, then every page's run flag.
  void Clear() override;
  void ClearPageFlags() { FPageRun.clear(); }
  // The base's end, then two input snapshots so no key press carries over.
  void EndOfList() override;
  // The battle scene's run, up to 10000 commands.
  void UpdateBattle();
  // The older battle's run: waits and the message window only, no pool, no enemy check.
  void UpdatePrimeBattle();
  // Pushes the first page of the troop that may run now and sets its run flag; false when none
  // may. Battler: the one whose turn it is, or null.
  bool FindPage(int32_t TroopId, int32_t Mode, const TLcfgUnitItem* Battler);
  // The older battle's finder: no mode and no battler; its conditions are flags 0x01 to 0x40.
  bool FindPage(int32_t TroopId);
  // Whether page Id (from 1) has run in this battle.
  bool PageRan(int32_t Id) const {
    return Id >= 1 && size_t(Id) <= FPageRun.size() && FPageRun[size_t(Id - 1)];
  }

 private:
  // The conditions both editions read alike: switches, variable, turn and exhaustion.
  bool BothEditionsHold(const TLcfBattleEventTrigger& T) const;
  bool Holds(const TLcfBattleEventTrigger& T, const TLcfgUnitItem* Battler) const;
  bool PrimeHolds(const TLcfBattleEventTrigger& T) const;
  // One flag per page of the troop, however many pages it has.
  std::vector<uint8_t> FPageRun;
};

// The one battle interpreter, owned by the save data; an idle interpreter before it is made.
extern TObjectView<TLcfgBattleScripter> LcfgBattleScripter;
