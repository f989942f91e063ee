/*
 * Defines the attribute chunk table and rank lookup; AttribCount reports TLcfByteArray::Unlimited
 * while no database is present.
 */
#include "data/LD_Attrib.h"

#include "data/LD_ByteArray.h"
#include "data/LD_DataBase.h"

using namespace lcffield;

TObjectView<TLcfAttrib> LcfAttrib;

int32_t AttribCount() { return DataBasePresent() ? LcfAttrib->Count() : TLcfByteArray::Unlimited; }

const TFieldTable<TLcfAttribItem>& TLcfAttribItem::Fields() {
  using R = TLcfAttribItem;
  // Chunks 11 to 15 give ranks 0 to 4, defaulting to 300, 200, 100, 50 and 0 percent.
  static const TFieldTable<R> Table = {
      StrField(1, &R::Name, TEmpty::Skip), FixedField(2, &R::Kind, uint8_t{0}), IntAt(11, &R::Rates, 0, 300),
      IntAt(12, &R::Rates, 1, 200),        IntAt(13, &R::Rates, 2, 100),        IntAt(14, &R::Rates, 3, 50),
      IntAt(15, &R::Rates, 4, 0),
  };
  return Table;
}

int32_t TLcfAttribItem::RateByRank(int32_t Rank) const {
  return Rank >= 0 && Rank < 5 ? Rates[static_cast<size_t>(Rank)] : 0;
}
