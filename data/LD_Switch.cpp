/*
 * The switch table's view, and the field table giving each switch only its name as chunk 1.
 */
#include "data/LD_Switch.h"

TObjectView<TLcfSwitch> LcfSwitch;

const TFieldTable<TLcfSwitchItem>& TLcfSwitchItem::Fields() {
  static const TFieldTable<TLcfSwitchItem> Table = {StrField(1, &TLcfSwitchItem::Name, TEmpty::Skip)};
  return Table;
}
