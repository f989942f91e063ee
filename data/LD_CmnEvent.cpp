/*
 * Publishes the common event table's global view and lists the record's fields: name skipped when
 * empty, trigger defaulting to 5, switch id to 1.
 */
#include "data/LD_CmnEvent.h"

using namespace lcffield;

TObjectView<TLcfCommonEvent> LcfCommonEvent;

const TFieldTable<TLcfCommonEventItem>& TLcfCommonEventItem::Fields() {
  using R = TLcfCommonEventItem;
  static const TFieldTable<R> Table = {
      StrField(1, &R::Name, TEmpty::Skip),
      FixedField(11, &R::Trigger, uint8_t{5}),
      BoolField(12, &R::UseSwitch, false),
      IntField(13, &R::SwitchId, 1),
  };
  return Table;
}
