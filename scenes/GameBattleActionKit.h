// What the battle's action files share: the numbering of the battlers' action states, and short
// ways to the database records they read.
#pragma once
#include <cstdint>
#include <string>

#include "data/LD_Item.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"

namespace battleactions {

// A battler's acted flag: idle, queued, acting.
constexpr int32_t ActedIdle = 0, ActedQueued = 1, ActedActing = 2;
// The popup counter damage starts from: not drawn for the first frame.
constexpr int32_t PopupDamage = 128;
// An enemy blinks this many frames after damage.
constexpr int32_t HitBlinkFrames = 20;

inline bool AnimationRunning() { return LcfgPlayer->AnimationRunning || LcfgMonster->AnimationRunning; }

inline void PlaySound(TSystemSound Slot) { LcfgSystem->PlaySystemSound(Slot); }

inline std::string Vocabulary(int32_t Term) { return LcfVocabulary->Term(Term); }

inline bool IsWeaponItem(int32_t Id) {
  const TLcfItemItem* Item = Id != 0 ? LcfItem->Find(Id) : nullptr;
  return Item && Item->IsWeapon();
}

// The party holds the item, in its inventory or worn.
inline bool PartyHolds(int32_t ItemId) { return LcfgPartyInfo->HasItem(ItemId); }

}  // namespace battleactions
