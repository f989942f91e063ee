#include "data/LD_CBAData.h"

const TFieldTable<TLcfCBADataItem>& TLcfCBADataItem::Fields() {
  using R = TLcfCBADataItem;
  static const TFieldTable<R> Table = {
      IntField(2, &R::Setting2, 0),   IntField(3, &R::Setting3, 0),   IntField(4, &R::Setting4, 0),
      IntField(5, &R::Setting5, 0),   IntField(6, &R::Setting6, 0),   IntField(7, &R::Setting7, 0),
      BoolField(8, &R::Flag8, false), IntField(9, &R::Setting9, 0),   IntField(12, &R::Setting12, 0),
      IntField(13, &R::Setting13, 1), IntField(14, &R::Setting14, 3),
  };
  return Table;
}
