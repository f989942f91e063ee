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

class TLcfItemItem : public TCatalogRecord<TLcfItemItem> {
 public:
  using TCatalogRecord::TCatalogRecord;
  std::string Name;
  std::string Description;
  // 1 weapon, 2..5 the armour slots, 6 medicine, 7 skill book, 8 seed, 9 skill item.
  uint8_t ItemType;
  int32_t Price;
  int32_t Uses;                    // at the limit one item is consumed
  std::array<int32_t, 4> Bonuses;  // attack, defence, spirit, agility
  uint8_t WeaponSetting;           // 1: the special weapon kind
  int32_t AttackSpCost;
  int32_t HitRate;  // percent
  int32_t Setting18;
  int32_t Animation;            // battle animation of a weapon
  std::array<bool, 9> Flags21;  // chunks 21..29
  uint8_t Setting31;
  std::array<int32_t, 4> Settings32;  // chunks 32..35
  bool Flag37, Flag38;
  std::array<int32_t, 6> Settings41;  // chunks 41..46
  uint8_t Setting51;
  int32_t Setting53, Setting55;
  bool Flag57, Flag58;
  // By actor and by class id: may use or equip the item; by condition and attribute id: the
  // item carries it. The condition and attribute flags are written trimmed to the tables.
  TLcfByteArray ActorFlags{1, false};
  TLcfByteArray ConditionFlags{0, true};
  TLcfByteArray AttributeFlags{0, true};
  int32_t ConditionChance;  // percent with which the conditions are inflicted or resisted
  int32_t Setting68;
  int32_t Setting69;
  TLcfCBAData BattleData;
  bool Flag71;
  TLcfByteArray ClassFlags{1, false};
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
  int32_t EquipSlot() const { return ItemType >= 1 && ItemType <= 5 ? ItemType - 1 : -1; }
  bool IsWeapon() const { return ItemType == 1; }
  bool IsArmor() const { return ItemType >= 2 && ItemType <= 5; }
  bool IsSpecialWeapon() const { return IsWeapon() && WeaponSetting == 1; }
  static const TFieldTable<TLcfItemItem>& Fields();
  // Chunks the older edition does not know.
  static std::span<const TChunkIdRun> PrimeLacks();
};

using TLcfItem = TLcfTable<TLcfItemItem, &TTableMessages::Item>;

extern TObjectView<TLcfItem> LcfItem;
