/*
 * The variable table's view, and the field table giving each variable only its name as chunk 1.
 */
#include "data/LD_Variable.h"

TObjectView<TLcfVariable> LcfVariable;

const TFieldTable<TLcfVariableItem>& TLcfVariableItem::Fields() {
  static const TFieldTable<TLcfVariableItem> Table = {StrField(1, &TLcfVariableItem::Name, TEmpty::Skip)};
  return Table;
}
