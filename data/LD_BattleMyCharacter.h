// Battler animation sets: the poses of a battler and its weapon animations.
#pragma once
#include <cstdint>
#include <string>

#include "data/LD_Table.h"
#include "data/ObjectView.h"

class TLcfBattleMyCharacterItem : public TCatalogRecord<TLcfBattleMyCharacterItem> {
 public:
  using TClearedWhole = TLcfBattleMyCharacterItem;
  using TCatalogRecord::TCatalogRecord;
  std::string Name;
  std::string SheetName;  // folder "BattleCharSet"
  int32_t Index;
  // 0 by default, where every pose is a cell of its sheet; non-zero shows a battle animation.
  int32_t ShowsAnimation;
  // The one pose field defaulting to 1, the id of the first battle animation (ids count from 1).
  int32_t BattleAnimationId;
  static const TFieldTable<TLcfBattleMyCharacterItem>& Fields();
};

using TLcfBattleMyCharacter = TLcfTable<TLcfBattleMyCharacterItem, &TTableMessages::BattleMyCharacter>;

class TLcfCBAWeaponItem : public TCatalogRecord<TLcfCBAWeaponItem> {
 public:
  using TClearedWhole = TLcfCBAWeaponItem;
  using TCatalogRecord::TCatalogRecord;
  std::string Name;
  std::string SheetName;  // folder "BattleWeapon"
  int32_t Index;
  static const TFieldTable<TLcfCBAWeaponItem>& Fields();
};

using TLcfCBAWeapon = TLcfTable<TLcfCBAWeaponItem, &TTableMessages::CBAWeapon>;

class TLcfAnimation2Item : public TCatalogRecord<TLcfAnimation2Item> {
 public:
  using TClearedWhole = TLcfAnimation2Item;
  static constexpr int32_t PoseCount = 32;
  static constexpr int32_t WeaponCount = 32;

  using TCatalogRecord::TCatalogRecord;
  std::string Name;
  int32_t Speed;
  TLcfBattleMyCharacter Poses;
  TLcfCBAWeapon Weapons;

  // 32 poses, the first twelve named, and 32 weapon animations.
  void Clear() override;
  static const TFieldTable<TLcfAnimation2Item>& Fields();
};

using TLcfAnimation2 = TLcfTable<TLcfAnimation2Item, &TTableMessages::Animation2>;

extern TObjectView<TLcfAnimation2> LcfAnimation2;
