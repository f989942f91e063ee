#include "data/LD_Status.h"

#include "data/LD_ByteArray.h"
#include "data/LD_DataBase.h"

using namespace lcffield;

TObjectView<TLcfStatus> LcfStatus;

int32_t StatusCount() { return DataBasePresent() ? LcfStatus->Count() : TLcfByteArray::Unlimited; }

const TFieldTable<TLcfStatusItem>& TLcfStatusItem::Fields() {
  using R = TLcfStatusItem;
  static const TFieldTable<R> Table = {
      StrField(1, &R::Name, TEmpty::Skip),
      FixedField(2, &R::Setting2, uint8_t{0}),
      IntField(3, &R::Color, 6),
      IntField(4, &R::Priority, 50),
      FixedField(5, &R::Setting5, uint8_t{0}),
      IntAt(11, &R::Chances, 0, 100),
      IntAt(12, &R::Chances, 1, 80),
      IntAt(13, &R::Chances, 2, 60),
      IntAt(14, &R::Chances, 3, 30),
      IntAt(15, &R::Chances, 4, 0),
      IntField(21, &R::Setting21, 0),
      IntField(22, &R::Setting22, 0),
      IntField(23, &R::Setting23, 0),
      IntField(30, &R::Setting30, 0),
      BoolAt(31, &R::Flags31, 0, false),
      BoolAt(32, &R::Flags31, 1, false),
      BoolAt(33, &R::Flags31, 2, false),
      BoolAt(34, &R::Flags31, 3, false),
      IntField(35, &R::HitRate, 100),
      BoolAt(36, &R::Flags36, 0, false),
      BoolAt(37, &R::Flags36, 1, false),
      BoolAt(38, &R::Flags36, 2, false),
      IntField(39, &R::Setting39, 6),
      BoolField(41, &R::Flag41, false),
      IntField(42, &R::Setting42, 0),
      BoolField(43, &R::Flag43, false),
      IntField(44, &R::Setting44, 0),
      IntField(45, &R::Setting45, 0),
      IntField(46, &R::Setting46, 0),
      StrAt(51, &R::Messages, 0, TEmpty::Skip),
      StrAt(52, &R::Messages, 1, TEmpty::Skip),
      StrAt(53, &R::Messages, 2, TEmpty::Skip),
      StrAt(54, &R::Messages, 3, TEmpty::Skip),
      StrAt(55, &R::Messages, 4, TEmpty::Skip),
      IntAt(61, &R::Settings61, 0, 0),
      IntAt(62, &R::Settings61, 1, 0),
      IntAt(63, &R::Settings61, 2, 0),
      IntAt(64, &R::Settings61, 3, 0),
      IntAt(65, &R::Settings61, 4, 0),
      IntAt(66, &R::Settings61, 5, 0),
      IntAt(67, &R::Settings61, 6, 0),
      IntAt(68, &R::Settings61, 7, 0),
  };
  return Table;
}

void TLcfStatusItem::Clear() {
  TCatalogRecord::Clear();
  if (Id() != 1) return;
  Setting2 = 1;
  Color = 5;
  Priority = 100;
  Setting5 = 1;
}

void TLcfStatusItem::LoadFromStream(TByteReader& Stream) {
  TCatalogRecord::LoadFromStream(Stream);
  if (Id() != 1) return;
  Messages[2].clear();
  Messages[3].clear();
}

std::span<const TChunkIdRun> TLcfStatusItem::PrimeLacks() {
  static constexpr TChunkIdRun Runs[] = {{30, 30}, {36, 39}, {45, 46}};
  return Runs;
}
