// The names of the switches; their number is the number of switches the debug scene shows.
#pragma once
#include <string>

#include "data/LD_Table.h"
#include "data/ObjectView.h"

class TLcfSwitchItem : public TCatalogRecord<TLcfSwitchItem> {
 public:
  using TClearedWhole = TLcfSwitchItem;
  using TCatalogRecord::TCatalogRecord;
  std::string Name;
  static const TFieldTable<TLcfSwitchItem>& Fields();
};

using TLcfSwitch = TLcfTable<TLcfSwitchItem, &TTableMessages::Switch>;

extern TObjectView<TLcfSwitch> LcfSwitch;
