/*
 * Keeps a move route both as its raw block and as decoded commands. LoadFromStream, SetRaw and
 * Decode go from block to commands. SaveToStream goes the other way, re-encoding the commands
 * before the table writes the block, so commands added with AddItem reach the file. Only codes 32
 * to 35 carry arguments, and Read and Write handle them in the same order.
 */
#include "data/LD_MoveRoute.h"

void TLcfMoveRouteItem::Read(TByteReader& Stream) {
  *this = TLcfMoveRouteItem();
  Code = static_cast<int32_t>(ReadVarInt(Stream));
  switch (Code) {
    case 32:
    case 33:
      SwitchId = static_cast<int32_t>(ReadVarInt(Stream));
      break;
    case 34:
      ReadVarString(Stream, GraphicName);
      GraphicIndex = static_cast<int32_t>(ReadVarInt(Stream));
      break;
    case 35:
      ReadVarString(Stream, SoundName);
      Volume = static_cast<int32_t>(ReadVarInt(Stream));
      Tempo = static_cast<int32_t>(ReadVarInt(Stream));
      Balance = static_cast<int32_t>(ReadVarInt(Stream));
      break;
    default:
      break;
  }
}

void TLcfMoveRouteItem::Write(TByteWriter& Stream) const {
  WriteVarInt(Stream, static_cast<uint32_t>(Code));
  switch (Code) {
    case 32:
    case 33:
      WriteVarInt(Stream, static_cast<uint32_t>(SwitchId));
      break;
    case 34:
      WriteVarString(Stream, GraphicName);
      WriteVarInt(Stream, static_cast<uint32_t>(GraphicIndex));
      break;
    case 35:
      WriteVarString(Stream, SoundName);
      WriteVarInt(Stream, static_cast<uint32_t>(Volume));
      WriteVarInt(Stream, static_cast<uint32_t>(Tempo));
      WriteVarInt(Stream, static_cast<uint32_t>(Balance));
      break;
    default:
      break;
  }
}

const TFieldTable<TLcfMoveRoute>& TLcfMoveRoute::Fields() {
  using R = TLcfMoveRoute;
  static const TFieldTable<R> Table = {
      IntField(11, &R::RouteLength, 0),
      BlockField(12, &R::RouteBlock),
      BoolField(21, &R::Repeat, true),
      BoolField(22, &R::Skip, false),
  };
  return Table;
}

void TLcfMoveRoute::Clear() {
  TCatalogRecord::Clear();
  FCommands.clear();
}

void TLcfMoveRoute::Decode() {
  FCommands.clear();
  TByteReader R(RouteBlock);
  try {
    while (!R.AtEnd()) FCommands.emplace_back().Read(R);
  } catch (...) {
    FCommands.clear();
    throw;
  }
}

void TLcfMoveRoute::LoadFromStream(TByteReader& Stream) {
  TCatalogRecord::LoadFromStream(Stream);
  // A length chunk that disagrees with the block is not trusted.
  RouteLength = static_cast<int32_t>(RouteBlock.size());
  Decode();
}

void TLcfMoveRoute::SaveToStream(TByteWriter& Stream) {
  TByteWriter Block;
  for (const TLcfMoveRouteItem& C : FCommands) C.Write(Block);
  RouteBlock = Block.Take();
  RouteLength = static_cast<int32_t>(RouteBlock.size());
  TCatalogRecord::SaveToStream(Stream);
}

void TLcfMoveRoute::SetRaw(const uint8_t* Bytes, int32_t Length) {
  // A negative length gives an empty block and therefore no commands.
  RouteBlock.assign(Bytes, Bytes + (Length < 0 ? 0 : Length));
  RouteLength = static_cast<int32_t>(RouteBlock.size());
  Decode();
}

bool TLcfMoveRoute::SameCommands(const TLcfMoveRoute& Other) const {
  if (Count() != Other.Count()) return false;
  for (int32_t I = 0; I < Count(); ++I)
    if (Commands(I).Code != Other.Commands(I).Code) return false;
  return true;
}
