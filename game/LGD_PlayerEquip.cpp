// Actors: equipment and its traits, the usable-item list, class change and battle commands.
#include <algorithm>
#include <climits>
#include <tuple>

#include "data/Edition.h"
#include "data/LD_Battle.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_System.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_Host.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"

namespace {

// Ids of 0 or less, such as empty slots, never trigger a lookup and give null.
const TLcfItemItem* ItemRecord(int32_t Id) { return Id > 0 ? LcfItem->Find(Id) : nullptr; }

// Armour whose flagged conditions stay on the wearer.
bool KeepsConditions(const TLcfItemItem& I) { return I.IsArmor() && I.ConditionMode == 1; }

}  // namespace

// ---- equipment

int32_t TLcfgPlayerItem::GetEquipment(int32_t Slot) const {
  // A slot out of range reads as empty.
  return Slot >= 0 && Slot < SlotCount ? Equipment[static_cast<size_t>(Slot)] : 0;
}

bool TLcfgPlayerItem::MayUse(const TLcfItemItem& Item) const {
  // The older edition tests the actor. Otherwise EquipByClass switches to the class test, which
  // takes ClassId + 1.
  if (PrimeRules()) return Item.ActorMayUse(Id());
  if (LcfSystem->EquipByClass != 0) return Item.ClassMayUse(ClassId + 1);
  return Item.ActorMayUse(Id());
}

// An actor that carries two weapons holds a second weapon in slot 1, never a shield: the
// candidate lists, EquippableItemAt and CanEquip all go by this one rule.
bool TLcfgPlayerItem::SlotTakes(int32_t Slot, const TLcfItemItem& Item) const {
  if (Slot == 1 && IsTwoWeapon()) return Item.IsWeapon();
  return Item.IsEquipment() && Item.EquipSlot() == Slot;
}

bool TLcfgPlayerItem::CanEquip(int32_t Slot, int32_t ItemId) const {
  // The older edition accepts a slot out of range and the newer one raises an assertion. Id 0,
  // meaning empty, fits any slot.
  if (Slot < 0 || Slot >= SlotCount) {
    if (PrimeRules()) return true;
    throw ELcfgAssertion("LGD_Player", 1842);
  }
  if (ItemId == 0) return true;
  // An id the equipment chunk cannot hold never fits.
  if (ItemId > UINT16_MAX) return false;
  const TLcfItemItem* Item = ItemRecord(ItemId);
  return Item && MayUse(*Item) && SlotTakes(Slot, *Item);
}

void TLcfgPlayerItem::EquipInitial(const TLcfPlayerItem& Db) {
  static_assert(std::tuple_size_v<decltype(Db.InitialEquip)> == SlotCount);
  for (int32_t Slot = 0; Slot < SlotCount; ++Slot) {
    // What CanEquip decides, with the record found once for the conditions too; the stored ids
    // are 16-bit, so none is out of the equipment chunk's reach.
    const int32_t Id = Db.InitialEquip[static_cast<size_t>(Slot)];
    const TLcfItemItem* Item = Id != 0 ? LcfItem->Find(Id) : nullptr;
    const bool Fits = Item && MayUse(*Item) && SlotTakes(Slot, *Item);
    // An item that does not fit is stored as 0, and only fitting armour applies its conditions.
    Equipment[static_cast<size_t>(Slot)] = static_cast<uint16_t>(Fits ? Id : 0);
    if (Fits) ArmourConditionsOf(*Item, true);
  }
}

bool TLcfgPlayerItem::IsEquipped(int32_t Item) const {
  // Id 0 never counts as equipped, even when slots are empty.
  return Item != 0 && std::find(Equipment.begin(), Equipment.end(), Item) != Equipment.end();
}

bool TLcfgPlayerItem::IsTwoHanded(int32_t Id) const {
  const TLcfItemItem* Item = ItemRecord(Id);
  return Item && Item->IsSpecialWeapon();
}

void TLcfgPlayerItem::SetEquipmentRaw(int32_t Slot, int32_t Item) {
  // This write does not touch the inventory or any conditions.
  if (Slot < 0 || Slot >= SlotCount) {
    // The older edition checks nothing here; a slot past the five must not be written.
    if (PrimeRules()) return;
    throw ELcfgAssertion("LGD_Player", 1889);
  }
  // The equipment chunk holds 16-bit ids; another id would come back as a different item.
  if (Item < 0 || Item > UINT16_MAX) return;
  Equipment[static_cast<size_t>(Slot)] = static_cast<uint16_t>(Item);
  // With both hands filled and either one two-handed, the other hand is cleared. For example, a
  // two-handed weapon written to slot 0 next to a shield in slot 1 leaves slot 1 at 0. Slots above
  // 1 stop here.
  if (Slot > 1 || Equipment[0] == 0 || Equipment[1] == 0) return;
  if (IsTwoHanded(Equipment[0]) || IsTwoHanded(Equipment[1])) Equipment[Slot == 0 ? 1 : 0] = 0;
}

void TLcfgPlayerItem::ArmourConditions(int32_t Id, bool Add) {
  // The older item record has no condition mode: no armour holds a condition on its wearer.
  if (PrimeRules()) return;
  if (const TLcfItemItem* Item = ItemRecord(Id)) ArmourConditionsOf(*Item, Add);
}

void TLcfgPlayerItem::ArmourConditionsOf(const TLcfItemItem& Item, bool Add) {
  if (PrimeRules() || !KeepsConditions(Item)) return;
  // On removal, every flagged condition is removed. On adding, a condition that ends with battle
  // is added only during a battle.
  for (int32_t C = 1; C <= LcfgStatusCount(); ++C) {
    if (!Item.ConditionFlag(C)) continue;
    if (!Add) {
      RemoveState(C);
      continue;
    }
    const TLcfStatusItem* S = LcfgStatus(C);
    if (S && (!S->EndsWithBattle() || LcfgInBattle())) AddState(C);
  }
}

bool TLcfgPlayerItem::KeepsStateByEquipment(int32_t Id) const {
  // Only slots 1 onward are asked.
  for (int32_t Slot = 1; Slot < SlotCount; ++Slot) {
    const TLcfItemItem* Item = ItemRecord(Equipment[static_cast<size_t>(Slot)]);
    if (Item && KeepsConditions(*Item) && Item->ConditionFlag(Id)) return true;
  }
  return false;
}

// Back to the inventory, without the checks of Equip: a hand that must make way for a
// two-handed weapon, or a class change, always empties the slot.
void TLcfgPlayerItem::TakeOff(int32_t Slot) {
  // An empty slot does nothing. Otherwise the item goes back to the party stock and its armour
  // conditions are removed.
  const int32_t Old = Equipment[static_cast<size_t>(Slot)];
  if (Old == 0) return;
  Equipment[static_cast<size_t>(Slot)] = 0;
  LcfgPartyInfo->AddItem(Old, 1);
  ArmourConditions(Old, false);
}

bool TLcfgPlayerItem::HandLocked(int32_t Slot) const {
  // A hand is locked when the other hand holds a special weapon carrying trait 8. Slots above 1
  // are never locked this way.
  if (Slot > 1) return false;
  const TLcfItemItem* W = ItemRecord(Equipment[Slot == 0 ? 1 : 0]);
  return W && W->IsSpecialWeapon() && W->Traits[8];
}

bool TLcfgPlayerItem::EquipLocked(int32_t Slot) const {
  if (Slot < 0 || Slot >= SlotCount) return true;
  // The older edition locks the equipment of an actor whose equipment is fixed, and nothing else.
  if (PrimeRules()) return IsFixedEquipment();
  const TLcfItemItem* Held = ItemRecord(GetEquipment(Slot));
  // The newer rules lock a slot when any of four things holds: the actor flag, a held item with
  // trait 8, an equipment-lock state, or a locking two-handed weapon in the other hand.
  return Flags[1] || (Held && Held->Traits[8]) || HasEquipLockState() || HandLocked(Slot);
}

void TLcfgPlayerItem::PreviewEquipment(const std::array<uint16_t, SlotCount>& Saved, int32_t Slot,
                                       int32_t Item) {
  // Restores the saved set before the raw write, so each preview starts from the same equipment
  // and the party stock and conditions stay untouched.
  Equipment = Saved;
  if (Slot >= 0 && Slot < SlotCount) SetEquipmentRaw(Slot, Item);
}

void TLcfgPlayerItem::SetEquipment(int32_t Slot, int32_t Item) {
  // This is the older path. The old item returns to the stock and the new one is taken from it,
  // with no armour conditions and no hand lock.
  if (Slot < 0 || Slot >= SlotCount || !CanEquip(Slot, Item) || Item == GetEquipment(Slot)) return;
  const int32_t Old = GetEquipment(Slot);
  LcfgPartyInfo->AddItem(Old, 1);
  Equipment[static_cast<size_t>(Slot)] = static_cast<uint16_t>(Item);
  LcfgPartyInfo->RemoveItem(Item, 1);
  if (Slot <= 1 && Equipment[0] != 0 && Equipment[1] != 0 &&
      (IsTwoHanded(Equipment[0]) || IsTwoHanded(Equipment[1])))
    TakeOff(Slot == 0 ? 1 : 0);
}

void TLcfgPlayerItem::Equip(int32_t Slot, int32_t Item) {
  if (PrimeRules()) {
    SetEquipment(Slot, Item);
    return;
  }
  if (Slot < 0 || Slot >= SlotCount || !CanEquip(Slot, Item) || Item == GetEquipment(Slot)) return;
  // Old conditions are removed before new ones are added, so a condition both pieces flag is added
  // again.
  if (HandLocked(Slot)) return;
  const int32_t Old = GetEquipment(Slot);
  LcfgPartyInfo->AddItem(Old, 1);
  Equipment[static_cast<size_t>(Slot)] = static_cast<uint16_t>(Item);
  LcfgPartyInfo->RemoveItem(Item, 1);
  ArmourConditions(Old, false);
  ArmourConditions(Item, true);
  // A two-handed weapon takes the other hand off directly: going through Equip could be
  // refused by the lock above and leave both hands filled.
  if (Slot <= 1 && Equipment[0] != 0 && Equipment[1] != 0 &&
      (IsTwoHanded(Equipment[0]) || IsTwoHanded(Equipment[1])))
    TakeOff(Slot == 0 ? 1 : 0);
}

int32_t TLcfgPlayerItem::EquippableCount(int32_t Kind) const {
  int32_t N = 1;
  while (EquippableItemAt(Kind, N - 1) != 0) ++N;
  return N;
}

int32_t TLcfgPlayerItem::EquippableItemAt(int32_t Kind, int32_t N) const {
  if (N < 0) return 0;
  // The N-th inventory entry, in party order, that the slot takes and the actor may use.
  for (int32_t K = 0; K < LcfgPartyInfo->ItemEntryCount(); ++K) {
    const TLcfItemItem* Item = ItemRecord(LcfgPartyInfo->GetItemId(K));
    if (!Item || !SlotTakes(Kind, *Item) || !MayUse(*Item)) continue;
    if (N-- == 0) return Item->Id();
  }
  return 0;
}

void TLcfgPlayerItem::BuildOwnItemList() {
  FOwnItems.clear();
  FOwnCounts.clear();
  const auto Add = [this](int32_t Id, int32_t Count) {
    // Ids stay sorted through lower_bound, and counts are capped at 99. Worn items that invoke a
    // skill add one each: a party stock of 2 of an item, plus one worn, gives 3.
    const auto It = std::lower_bound(FOwnItems.begin(), FOwnItems.end(), Id);
    const size_t At = static_cast<size_t>(It - FOwnItems.begin());
    if (It != FOwnItems.end() && *It == Id) {
      FOwnCounts[At] = static_cast<uint8_t>(std::min(FOwnCounts[At] + Count, 99));
      return;
    }
    FOwnItems.insert(It, static_cast<uint16_t>(Id));
    FOwnCounts.insert(FOwnCounts.begin() + static_cast<ptrdiff_t>(At),
                      static_cast<uint8_t>(std::min(Count, 99)));
  };
  for (int32_t K = 0; K < LcfgPartyInfo->ItemEntryCount(); ++K)
    Add(LcfgPartyInfo->GetItemId(K), LcfgPartyInfo->GetItemCount(K));
  for (uint16_t Id : Equipment)
    if (const TLcfItemItem* Item = ItemRecord(Id); Item && Item->InvokesSkill) Add(Id, 1);
}

int32_t TLcfgPlayerItem::GetOwnItemId(int32_t N) const {
  return N >= 0 && N < OwnItemCount() ? FOwnItems[static_cast<size_t>(N)] : 0;
}

int32_t TLcfgPlayerItem::GetOwnItemCount(int32_t N) const {
  return N >= 0 && N < OwnItemCount() ? FOwnCounts[static_cast<size_t>(N)] : 0;
}

// ---- traits of the equipment

template <class Test>
bool TLcfgPlayerItem::AnyEquipped(bool Weapons, Test&& T) const {
  // Weapon mode looks only at weapons in slots 0–1, and armour mode at armour in any slot. The
  // scan stops at the first match.
  for (int32_t Slot = 0; Slot < SlotCount; ++Slot) {
    const TLcfItemItem* Item = ItemRecord(Equipment[static_cast<size_t>(Slot)]);
    if (!Item) continue;
    const bool Match = Weapons ? Slot <= 1 && Item->IsWeapon() : Item->IsArmor();
    if (Match && T(*Item)) return true;
  }
  return false;
}

int32_t TLcfgPlayerItem::GetAttributeRank(int32_t Attribute) const {
  const TLcfJobItem* Class = ClassRecord();
  int32_t Rank = Class ? Class->AttributeRank(Attribute) : DbActor().AttributeRank(Attribute);
  const bool Armoured =
      AnyEquipped(false, [Attribute](const TLcfItemItem& I) { return I.AttributeFlag(Attribute); });
  // The rank comes from the class or, with none, from the actor, plus 1 when any armour flags the
  // attribute, clamped to 0–4. A rank of 4 with armour stays 4.
  return std::clamp(Rank + (Armoured ? 1 : 0), 0, 4);
}

const TLcfItemItem* TLcfgPlayerItem::HandWeapon() const {
  const TLcfItemItem* Item = ItemRecord(GetEquipment(Hand == 1 ? 1 : 0));
  return Item && Item->IsWeapon() ? Item : nullptr;
}

int32_t TLcfgPlayerItem::GetHandAgility() const {
  // The sum is taken in 64 bits before clamping. Every armour piece's agility bonus counts, but
  // only the current hand's weapon does.
  int64_t V = int64_t{CurveAt(5, Level)} + Modifiers[5];
  for (uint16_t Id : Equipment)
    if (const TLcfItemItem* Item = ItemRecord(Id); Item && Item->IsArmor()) V += Item->Bonuses[3];
  if (const TLcfItemItem* W = HandWeapon()) V += W->Bonuses[3];
  return LcfgClamp(V, 1, 999);
}

bool TLcfgPlayerItem::HasAttackAttribute(int32_t Attribute) const {
  return AnyEquipped(true, [Attribute](const TLcfItemItem& I) { return I.AttributeFlag(Attribute); });
}

int32_t TLcfgPlayerItem::WeaponStateChance(int32_t Condition) const {
  int32_t Best = 0;
  // The test always returns false, so every weapon is visited and the highest chance is kept.
  AnyEquipped(true, [&](const TLcfItemItem& I) {
    if (I.ConditionFlag(Condition)) Best = std::max(Best, I.ConditionChance);
    return false;
  });
  return Best;
}

std::array<const TLcfItemItem*, 2> TLcfgPlayerItem::HandWeapons() const {
  std::array<const TLcfItemItem*, 2> Out{};
  for (size_t Slot = 0; Slot < 2; ++Slot) {
    const TLcfItemItem* Item = ItemRecord(Equipment[Slot]);
    Out[Slot] = Item && Item->IsWeapon() ? Item : nullptr;
  }
  return Out;
}

int32_t TLcfgPlayerItem::ArmourStateResistance(int32_t Condition) const {
  int32_t Best = 0;
  // The older item record has no condition mode: every flagging armour piece resists.
  const bool Prime = PrimeRules();
  // Returning false visits every armour piece. The newer rules let only mode-0 armour resist.
  AnyEquipped(false, [&](const TLcfItemItem& I) {
    if ((Prime || I.ConditionMode == 0) && I.ConditionFlag(Condition))
      Best = std::max(Best, I.ConditionChance);
    return false;
  });
  return Best;
}

double TLcfgPlayerItem::GetCriticalRate() const {
  const TLcfPlayerItem& Db = DbActor();
  // A rate of 1 in 0 (or fewer) chances never strikes.
  double Rate = Db.CriticalHits && Db.CriticalChance >= 1 ? 100.0 / Db.CriticalChance : 0.0;
  if (PrimeRules()) {
    // Both hands count: the larger bonus of the two weapons.
    const auto [First, Second] = HandWeapons();
    if (First || Second)
      Rate += std::max(First ? First->CriticalBonus : INT32_MIN, Second ? Second->CriticalBonus : INT32_MIN);
    return Rate;
  }
  if (const TLcfItemItem* W = HandWeapon()) Rate += W->CriticalBonus;
  return Rate;
}

int32_t TLcfgPlayerItem::GetHitRate() const {
  if (PrimeRules()) {
    const auto [First, Second] = HandWeapons();
    if (!First && !Second) return 90;
    // The larger of the weapons held; an empty hand takes no part.
    const int32_t Best = std::max(First ? First->HitRate : INT32_MIN, Second ? Second->HitRate : INT32_MIN);
    // A best value of -1 falls back to 90: rates of 80 and -1 give 80, and -1 alone gives 90.
    return Best == -1 ? 90 : Best;
  }
  const TLcfItemItem* W = HandWeapon();
  return W && W->HitRate != -1 ? W->HitRate : 90;
}

bool TLcfgPlayerItem::HasFirstStrike() const {
  return AnyEquipped(true, [](const TLcfItemItem& I) { return I.Traits[0]; });
}
// The older edition asks every slot for a weapon that hits twice or ignores evasion, not only
// the two hands.
bool TLcfgPlayerItem::AnyWeaponInAnySlot(size_t Flag) const {
  // Slots past the hands are asked too, under the older rules.
  for (uint16_t Id : Equipment)
    if (const TLcfItemItem* Item = ItemRecord(Id); Item && Item->IsWeapon() && Item->Traits[Flag])
      return true;
  return false;
}

bool TLcfgPlayerItem::HitsTwice() const {
  if (PrimeRules()) return AnyWeaponInAnySlot(1);
  const TLcfItemItem* W = HandWeapon();
  return W && W->Traits[1];
}
bool TLcfgPlayerItem::AttacksAllEnemies() const {
  return AnyEquipped(true, [](const TLcfItemItem& I) { return I.Traits[2]; });
}
bool TLcfgPlayerItem::IgnoresEvasion() const {
  if (PrimeRules()) return AnyWeaponInAnySlot(3);
  const TLcfItemItem* W = HandWeapon();
  return W && W->Traits[3];
}
bool TLcfgPlayerItem::PreventsCriticals() const {
  return AnyEquipped(false, [](const TLcfItemItem& I) { return I.Traits[4]; });
}
bool TLcfgPlayerItem::RaisesEvasion() const {
  return AnyEquipped(false, [](const TLcfItemItem& I) { return I.Traits[5]; });
}
bool TLcfgPlayerItem::HalvesSpCost() const {
  return AnyEquipped(false, [](const TLcfItemItem& I) { return I.Traits[6]; });
}
bool TLcfgPlayerItem::NoTerrainDamage() const {
  return AnyEquipped(false, [](const TLcfItemItem& I) { return I.Traits[7]; });
}
int32_t TLcfgPlayerItem::WeaponSpCost() const {
  if (PrimeRules()) {
    const auto [First, Second] = HandWeapons();
    // The older rules add both hands' costs in 64 bits and clamp the sum.
    return LcfgClamp(int64_t{First ? First->AttackSpCost : 0} + (Second ? Second->AttackSpCost : 0),
                     INT32_MIN, INT32_MAX);
  }
  const TLcfItemItem* W = HandWeapon();
  return W ? W->AttackSpCost : 0;
}

// ---- the hand that attacks

int32_t TLcfgPlayerItem::HandWeaponStateChance(int32_t Condition) const {
  const TLcfItemItem* W = HandWeapon();
  // A negative chance counts as 0.
  return W && W->ConditionFlag(Condition) ? std::max(W->ConditionChance, 0) : 0;
}

int32_t TLcfgPlayerItem::HandAttackDamage(const TLcfgUnitItem& Target) const {
  // Attack power is the curve, the modifier, every armour piece's bonus and this hand's weapon.
  // Only that weapon's attributes go to the damage.
  int64_t Attack = int64_t{CurveAt(2, Level)} + Modifiers[2];
  for (uint16_t Id : Equipment)
    if (const TLcfItemItem* Item = ItemRecord(Id); Item && Item->IsArmor()) Attack += Item->Bonuses[0];
  const TLcfItemItem* W = HandWeapon();
  std::vector<int32_t> Attributes;
  if (W) {
    Attack += W->Bonuses[0];
    for (int32_t Attr = 1; Attr <= LcfgAttribCount(); ++Attr)
      if (W->AttributeFlag(Attr)) Attributes.push_back(Attr);
  }
  return AttackDamageWith(LcfgClamp(Attack, 1, 999), Attributes, Target);
}

int32_t TLcfgPlayerItem::GetWeaponAnimation() const {
  // Uses the first hand's weapon, then a two-weapon actor's second hand, and otherwise the unarmed
  // animation.
  const TLcfItemItem* First = ItemRecord(GetEquipment(0));
  if (First && First->IsWeapon()) return First->Animation;
  const TLcfItemItem* Second = ItemRecord(GetEquipment(1));
  if (IsTwoWeapon() && Second && Second->IsWeapon()) return Second->Animation;
  return DbActor().UnarmedAnimation;
}

int32_t TLcfgPlayerItem::GetSecondWeaponAnimation() const {
  const TLcfItemItem* First = ItemRecord(GetEquipment(0));
  const TLcfItemItem* Second = ItemRecord(GetEquipment(1));
  // The older rules check only that both slots hold items, not that they are weapons.
  if (PrimeRules()) return IsTwoWeapon() && First && Second ? Second->Animation : 0;
  if (!IsTwoWeapon() || !First || !Second || !First->IsWeapon() || !Second->IsWeapon()) return 0;
  return Second->Animation;
}

// ---- class change

void TLcfgPlayerItem::ChangeClass(int32_t Class, bool ToLevelOne, int32_t SkillMode, int32_t ParameterMode,
                                  bool Messages) {
  // The old values are captured before anything changes, for the skill and parameter modes below.
  const int32_t OldClass = ClassId, OldLevel = Level, OldHp = Hp, OldSp = Sp;
  const std::vector<uint16_t> OldSkills = Skills;
  const std::array<int32_t, 6> Old = {GetMaxHp(),   GetMaxSp(),  GetAttack(),
                                      GetDefence(), GetSpirit(), GetAgility()};

  ClassId = Class;
  ClassChanged = Class != OldClass;
  const TLcfJobItem* Job = ClassRecord();
  if (Job) {
    for (size_t K = 0; K < Flags.size(); ++K) Flags[K] = Job->Traits[K] != 0;
    BattlerAnimationSet = Job->BattlerAnimation;
    BattleCommands = Job->BattleCommands;
  } else {
    const TLcfPlayerItem& Db = DbActor();
    Flags = Db.Traits;
    BattlerAnimationSet = Db.BattlerAnimation;
    BattleCommands = Db.BattleCommands;
  }
  CustomCommands = true;

  if (ClassChanged) {
    // A real class change empties every slot back to the stock and forgets every skill.
    for (int32_t Slot = 0; Slot < SlotCount; ++Slot) TakeOff(Slot);
    Skills.clear();
  }
  LevelDown(98);
  // The actor climbs back to its old level. Learning messages are shown only for a real change
  // with a skill mode above 0.
  if (!ToLevelOne) {
    LevelUp(OldLevel - 1, Messages && SkillMode > 0 && ClassChanged);
  } else if (SkillMode > 0 && ClassChanged && Job) {
    for (int32_t K = 0; K < Job->Learning.Count(); ++K) {
      const TLcfJobLearningItem& L = *Job->Learning.ItemAt(K);
      if (L.Level != 1) continue;
      LearnSkill(L.SkillId);
      if (Messages)
        LcfgHost().PoolLine(LcfSkill->ItemById(L.SkillId)->Name + LcfVocabulary->Term(SkillLearnedWord));
    }
  }

  // Skill mode 0 restores the old skills exactly, and mode 2 adds them to the new ones.
  if (SkillMode == 0) {
    Skills = OldSkills;
  } else if (SkillMode == 2) {
    for (uint16_t S : OldSkills) LearnSkill(S);
  }

  const auto Now = [this](size_t K) {
    switch (K) {
      case 0:
        return GetMaxHp();
      case 1:
        return GetMaxSp();
      case 2:
        return GetAttack();
      case 3:
        return GetDefence();
      case 4:
        return GetSpirit();
      default:
        return GetAgility();
    }
  };
  // Mode 0 sets each modifier so the stat equals its old value: old attack 120, now 90 and
  // modifier 5 give 35. Mode 1 aims at half the old value, giving 5 + 60 - 90 = -25. Mode 2 sets
  // curve(1) - curve(Level), and higher modes leave all modifiers at 0.
  if (ParameterMode >= 2) Modifiers = {};
  for (size_t K = 0; K < Modifiers.size(); ++K) {
    int64_t Target = 0;
    if (ParameterMode == 0)
      Target = Old[K];
    else if (ParameterMode == 1)
      Target = Old[K] / 2;
    if (ParameterMode <= 1)
      Modifiers[K] = LcfgClamp(Modifiers[K] + Target - Now(K), INT32_MIN, INT32_MAX);
    else if (ParameterMode == 2)
      Modifiers[K] = CurveAt(static_cast<int32_t>(K), 1) - CurveAt(static_cast<int32_t>(K), Level);
  }

  // HP stays at least 1, and max(..., 1) keeps the range valid when the maximum is 0.
  Hp = std::clamp(OldHp, 1, std::max(GetMaxHp(), 1));
  Sp = std::clamp(OldSp, 0, GetMaxSp());
  ClassChanged = false;
}

// ---- battle commands

int32_t TLcfgPlayerItem::GetBattleCommand(int32_t Slot) const {
  // Slots 0–5 exist, and any other slot gives -1.
  if (Slot < 0 || Slot > 5) return -1;
  return CustomCommands ? BattleCommands[static_cast<size_t>(Slot)] : DbActor().BattleCommand(Slot);
}

void TLcfgPlayerItem::EditBattleCommand(int32_t Command, bool Add) {
  // Command ids past the command count are ignored. The first edit copies the database commands
  // into the actor.
  if (Command > LcfBattle->Commands.Count()) return;
  if (!CustomCommands) {
    BattleCommands = DbActor().BattleCommands;
    CustomCommands = true;
  }
  if (Add) {
    // The first slot below 1 takes the command, and the slot after it becomes 0, the end mark:
    // [1,2,0,-1,-1,-1] plus 5 gives [1,2,5,0,-1,-1]. A command already present, or a full list,
    // changes nothing.
    for (size_t Slot = 0; Slot <= 5; ++Slot) {
      if (BattleCommands[Slot] == Command) return;
      if (BattleCommands[Slot] >= 1) continue;
      BattleCommands[Slot] = Command;
      if (Slot < 5) BattleCommands[Slot + 1] = 0;
      return;
    }
    return;
  }
  // Command 0 clears the list to a lone end mark.
  if (Command == 0) {
    std::fill(BattleCommands.begin(), BattleCommands.begin() + 6, -1);
    BattleCommands[0] = 0;
    return;
  }
  if (Command < 0) return;
  // Later entries shift left over the first match and the last becomes -1: [1,2,5,0,-1,-1] minus 2
  // gives [1,5,0,-1,-1,-1]. With no match, nothing moves.
  const auto First = std::find(BattleCommands.begin(), BattleCommands.begin() + 6, Command);
  for (auto It = First; It < BattleCommands.begin() + 6; ++It)
    *It = It + 1 < BattleCommands.begin() + 6 ? *(It + 1) : -1;
}
