#include "data/LD_Switch.h"

TLcfSwitch* LcfSwitch = nullptr;

const TFieldTable<TLcfSwitchItem>& TLcfSwitchItem::Fields() {
  static const TFieldTable<TLcfSwitchItem> Table = {StrField(1, &TLcfSwitchItem::Name, TEmpty::Skip)};
  return Table;
}
