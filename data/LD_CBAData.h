// Battle data of a skill or an item: one entry per battler animation set.
#pragma once
#include <cstdint>

#include "data/LD_Table.h"

class TLcfCBADataItem : public TCatalogRecord<TLcfCBADataItem> {
 public:
  using TCatalogRecord::TCatalogRecord;
  int32_t Setting2, Setting3, Setting4, Setting5, Setting6, Setting7;
  bool Flag8;
  int32_t Setting9, Setting12, Setting13, Setting14;
  static const TFieldTable<TLcfCBADataItem>& Fields();
};

using TLcfCBAData = TLcfTable<TLcfCBADataItem, &TTableMessages::CBAData>;
