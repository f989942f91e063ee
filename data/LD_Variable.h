// The names of the variables; their number is the number of variables the debug scene shows.
#pragma once
#include <string>

#include "data/LD_Table.h"
#include "data/ObjectView.h"

class TLcfVariableItem : public TCatalogRecord<TLcfVariableItem> {
 public:
  using TClearedWhole = TLcfVariableItem;
  using TCatalogRecord::TCatalogRecord;
  std::string Name;
  static const TFieldTable<TLcfVariableItem>& Fields();
};

using TLcfVariable = TLcfTable<TLcfVariableItem, &TTableMessages::Variable>;

extern TObjectView<TLcfVariable> LcfVariable;
