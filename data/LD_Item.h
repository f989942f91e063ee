// Items: equipment, medicine, books, seeds and skill items, with who may use them and the
// conditions and attributes they carry.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "data/LD_ByteArray.h"
#include "data/LD_CBAData.h"
#include "data/LD_Table.h"
#include "data/ObjectView.h"

// What an item is: a plain item, one of the five kinds of equipment (in the order of the
// equipment slots), or one of the kinds used from the menu or in battle.
enum class TItemType : uint8_t {
  Common,
  Weapon,
  Shield,
  Armour,
  Helmet,
  Accessory,
  Medicine,
  Book,       // teaches a skill
  Seed,       // raises parameters
  SkillItem,  // uses a skill
  Switch,     // turns a switch on
};

class TLcfItemItem : public TCatalogRecord<TLcfItemItem> {
 public:
  using TClearedWhole = TLcfItemItem;
  using TCatalogRecord::TCatalogRecord;
  std::string Name;
  std::string Description;
  uint8_t ItemType;  // a TItemType
  int32_t Price;
  int32_t Uses;                    // at the limit one item is consumed
  std::array<int32_t, 4> Bonuses;  // attack, defence, spirit, agility
  uint8_t WeaponSetting;           // 1: the special weapon kind
  int32_t AttackSpCost;
  int32_t HitRate;        // percent
  int32_t CriticalBonus;  // percent added to the critical rate of an attack with the weapon
  int32_t Animation;      // battle animation of a weapon
  // Weapons: first strike, hits twice, attacks all enemies, ignores evasion; armour: prevents
  // criticals, raises evasion, halves skill point costs, no terrain damage; then cursed, which
  // locks a two-handed weapon in its hand.
  std::array<bool, 9> Traits;
  uint8_t PartyWide;  // 1: medicine acts on the whole party
  // What medicine restores: HP percent of the maximum, HP fixed, SP percent, SP fixed.
  std::array<int32_t, 4> Recovery;
  bool MenuOnly;  // medicine that cannot be used in battle
  bool DeadOnly;  // medicine only for fallen members
  // What a seed adds: max HP, max SP, attack, defence, spirit, agility.
  std::array<int32_t, 6> ParamGains;
  uint8_t UsesSkillMessages;  // a skill item shows its skill's own messages
  int32_t SkillId;            // of a skill item, a skill book or an item that invokes a skill
  int32_t SwitchId;           // set ON by a switch item
  bool UsableOnMap;           // a switch item may be used on the map
  bool UsableInBattle;        // a switch item may be used in battle
  // By actor and by class id: may use or equip the item; by condition and attribute id: the
  // item carries it. The condition and attribute flags are written trimmed to the tables.
  TLcfByteArray ActorFlags{1, false};
  TLcfByteArray ConditionFlags{0, true};
  TLcfByteArray AttributeFlags{0, true};
  int32_t ConditionChance;  // percent with which the conditions are inflicted or resisted
  // 1: armour keeps the conditions it flags on its wearer; non-zero on a weapon: it cures them.
  int32_t ConditionMode;
  int32_t Setting69;  // kept to be written back; the runtime does not use its meaning
  TLcfCBAData BattleData;
  bool InvokesSkill;  // using the item invokes its skill, also from the equipment
  TLcfByteArray ClassFlags{1, false};
  // Kept to be written back; the runtime does not use their meaning.
  int32_t Setting75, Setting76;

  void DefineField(int32_t Id, TCatalogVarData& D, bool Reading) override;
  // The ids DefineField adds to the table's: the flag arrays with their counts.
  static std::span<const int32_t> OwnFieldIds();
  // Leaves one battle data entry.
  void Clear() override;

  // 1-based; true outside the stored entries.
  bool ActorMayUse(int32_t Actor) const { return ActorFlags.At(Actor) != 0; }
  bool ClassMayUse(int32_t Class) const { return ClassFlags.At(Class) != 0; }
  // 1-based; false outside the stored entries.
  bool ConditionFlag(int32_t N) const { return ConditionFlags.At(N) != 0; }
  bool AttributeFlag(int32_t N) const { return AttributeFlags.At(N) != 0; }
  // Weapon 0, then the four armour slots; -1 for anything else.
  int32_t EquipSlot() const { return IsEquipment() ? ItemType - uint8_t(TItemType::Weapon) : -1; }
  TItemType Type() const { return TItemType(ItemType); }
  bool IsEquipment() const { return Type() >= TItemType::Weapon && Type() <= TItemType::Accessory; }
  bool IsWeapon() const { return Type() == TItemType::Weapon; }
  bool IsArmor() const { return Type() >= TItemType::Shield && Type() <= TItemType::Accessory; }
  bool IsSpecialWeapon() const { return IsWeapon() && WeaponSetting == 1; }
  static const TFieldTable<TLcfItemItem>& Fields();
  // Chunks the older edition does not know.
  static std::span<const TChunkIdRun> PrimeLacks();
};

using TLcfItem = TLcfTable<TLcfItemItem, &TTableMessages::Item>;

extern TObjectView<TLcfItem> LcfItem;
