// The battle interpreter of the older turn-based battle: its page finder and its run.
#include "data/LD_MonGroup.h"
#include "game/LGD_BattleScripter.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"

namespace {

// Enemy values are unclamped: a maximum of 0 gives 0 percent, and the product takes 64 bits.
int64_t HpPercent(const TLcfgUnitItem& U) {
  const int64_t Max = U.GetMaxHp();
  return Max == 0 ? 0 : int64_t{U.Hp} * 100 / Max;
}

bool InRange(int64_t V, int32_t Low, int32_t High) { return V >= Low && V <= High; }

}  // namespace

bool TLcfgBattleScripter::PrimeHolds(const TLcfBattleEventTrigger& T) const {
  if (!BothEditionsHold(T)) return false;
  if (T.Flags & EnemyHp) {
    const TLcfgMonsterItem* E = LcfgMonster->FindMember(T.EnemyIndex);
    if (!E || !InRange(HpPercent(*E), T.EnemyHpMin, T.EnemyHpMax)) return false;
  }
  if (T.Flags & ActorHp) {
    // Any actor of the database, in the party or not.
    const TLcfgPlayerItem* A = LcfgPlayer->Find(T.ActorId);
    if (!A || !InRange(HpPercent(*A), T.ActorHpMin, T.ActorHpMax)) return false;
  }
  return true;
}

bool TLcfgBattleScripter::FindPage(int32_t TroopId) {
  const TLcfMonGroupItem* Troop = LcfMonGroup->Find(TroopId);
  if (!Troop) return false;
  // One run flag for every page, however many the troop has.
  if (FPageRun.size() < size_t(Troop->Pages.Count())) FPageRun.resize(size_t(Troop->Pages.Count()), 0);
  for (int32_t I = 0; I < Troop->Pages.Count(); ++I) {
    const TLcfBattleEventPageItem& Page = *Troop->Pages.Items(I);
    if (FPageRun[size_t(I)] || Page.Trigger.Flags == 0 || !PrimeHolds(Page.Trigger)) continue;
    PushFrame(0, Page.Script);
    FPageRun[size_t(I)] = 1;
    return true;
  }
  return false;
}

void TLcfgBattleScripter::UpdatePrimeBattle() {
  for (int32_t Pass = 0; Pass < MaxCommandsPerFrame && IsRunning(); ++Pass) {
    if (CountWaitFrame()) return;
    if (WaitingForMessage && LcfgHost().MessageVisible()) return;
    WaitingForMessage = 0;
    if (!Step()) return;
  }
}
