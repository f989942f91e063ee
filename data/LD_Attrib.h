// Attributes: damage rates by the rank an actor, class or enemy holds for the attribute.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "data/LD_Table.h"
#include "data/ObjectView.h"

// What an attribute is: physical ones come with weapons, magical ones with skills alone.
enum class TAttribKind : uint8_t { Physical, Magical };

class TLcfAttribItem : public TCatalogRecord<TLcfAttribItem> {
 public:
  using TClearedWhole = TLcfAttribItem;
  using TCatalogRecord::TCatalogRecord;
  std::string Name;
  uint8_t Kind;                  // a TAttribKind
  std::array<int32_t, 5> Rates;  // percent for ranks 0..4

  bool IsPhysical() const { return Kind == uint8_t(TAttribKind::Physical); }
  bool IsMagical() const { return Kind == uint8_t(TAttribKind::Magical); }

  // The rate of rank 0..4; 0 for any other rank.
  int32_t RateByRank(int32_t Rank) const;
  static const TFieldTable<TLcfAttribItem>& Fields();
};

using TLcfAttrib = TLcfTable<TLcfAttribItem, &TTableMessages::Attrib>;

extern TObjectView<TLcfAttrib> LcfAttrib;
// Number of attributes of the database; unlimited while there is none.
int32_t AttribCount();
