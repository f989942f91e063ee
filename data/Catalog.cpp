#include "data/Catalog.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// An integer chunk whose varint does not end inside the chunk keeps the field's default: the
// bytes after the chunk belong to other fields.
bool ReadChunkVarInt(TByteReader& Payload, uint32_t& Value) {
  Value = 0;
  while (!Payload.AtEnd()) {
    const uint8_t B = Payload.ReadU8();
    Value = Value << 7 | (B & 0x7F);
    if (B < 0x80) return true;
  }
  return false;
}

void LoadField(const TCatalogVarData& F, TByteReader& Payload) {
  const size_t Length = Payload.Size();
  switch (F.Kind) {
    case TFieldKind::Integer: {
      uint32_t V;
      if (ReadChunkVarInt(Payload, V)) *static_cast<int32_t*>(F.Data) = static_cast<int32_t>(V);
      break;
    }
    case TFieldKind::FixedBlock:
      if (F.Size >= 0 && Length == static_cast<size_t>(F.Size)) Payload.ReadBytes(F.Data, Length);
      break;
    case TFieldKind::SizedBlock: {
      // Trailing bytes short of a whole element are dropped.
      const size_t Count = Length / F.Block.Width;
      F.Block.Resize(F.Block.Vector, Count);
      if (Count > 0) Payload.ReadBytes(F.Block.Bytes(F.Block.Vector).data(), Count * F.Block.Width);
      break;
    }
    case TFieldKind::String:
      *static_cast<std::string*>(F.Data) = Payload.ReadString(Length);
      break;
    case TFieldKind::List:
      F.ListData->LoadFromStream(Payload);
      break;
    case TFieldKind::Record:
      Payload.SetEndClosesRecord(true);
      F.RecordData->LoadFromStream(Payload);
      break;
    case TFieldKind::Boolean:
      if (Length == 1) *static_cast<bool*>(F.Data) = Payload.ReadU8() != 0;
      break;
    case TFieldKind::Real:
      if (Length == 8) *static_cast<double*>(F.Data) = Payload.ReadDoubleLE();
      break;
    case TFieldKind::None:
      break;
  }
}

void WriteChunk(TByteWriter& Stream, int32_t Id, std::span<const uint8_t> Payload) {
  WriteVarInt(Stream, static_cast<uint32_t>(Id));
  WriteVarInt(Stream, static_cast<uint32_t>(Payload.size()));
  Stream.WriteBytes(Payload);
}

void SaveField(int32_t Id, const TCatalogVarData& F, TByteWriter& Stream, TByteWriter& Scratch) {
  switch (F.Kind) {
    case TFieldKind::Integer: {
      const int32_t V = *static_cast<const int32_t*>(F.Data);
      if (V == F.IntegerDefault) return;
      WriteVarInt(Stream, static_cast<uint32_t>(Id));
      WriteVarInt(Stream, static_cast<uint32_t>(V), true);
      return;
    }
    case TFieldKind::FixedBlock:
      WriteChunk(Stream, Id, {static_cast<const uint8_t*>(F.Data), static_cast<size_t>(std::max(F.Size, 0))});
      return;
    case TFieldKind::SizedBlock:
      WriteChunk(Stream, Id, F.Block.Bytes(F.Block.Vector));
      return;
    case TFieldKind::String: {
      const auto& S = *static_cast<const std::string*>(F.Data);
      if (S.empty() && F.SkipWhenEmpty) return;
      WriteVarInt(Stream, static_cast<uint32_t>(Id));
      WriteVarString(Stream, S);
      return;
    }
    case TFieldKind::List:
      Scratch.Clear();
      F.ListData->SaveToStream(Scratch);
      WriteChunk(Stream, Id, Scratch.Bytes());
      return;
    case TFieldKind::Record:
      Scratch.Clear();
      F.RecordData->SaveToStream(Scratch);
      WriteChunk(Stream, Id, Scratch.Bytes());
      return;
    case TFieldKind::Boolean: {
      const bool V = *static_cast<const bool*>(F.Data);
      if (V == F.BooleanDefault) return;
      const uint8_t B = V ? 1 : 0;
      WriteChunk(Stream, Id, {&B, 1});
      return;
    }
    case TFieldKind::Real: {
      const double V = *static_cast<const double*>(F.Data);
      if (V == F.RealDefault) return;
      uint8_t B[8];
      std::memcpy(B, &V, 8);
      WriteChunk(Stream, Id, B);
      return;
    }
    case TFieldKind::None:
      return;
  }
}

}  // namespace

// ---- TCatalogVarData

void TCatalogVarData::SetField(TFieldKind K, void* D, int32_t S) {
  Kind = K;
  Size = S;
  IntegerDefault = std::numeric_limits<int32_t>::max();
  switch (K) {
    case TFieldKind::SizedBlock:
      Block = TSizedBlockRef::Of(static_cast<std::vector<uint8_t>*>(D));
      break;
    case TFieldKind::List:
      ListData = static_cast<TCatalog*>(D);
      break;
    case TFieldKind::Record:
      RecordData = static_cast<TCatalogBaseItem*>(D);
      break;
    default:
      Data = D;
      break;
  }
}

void TCatalogVarData::SetInteger(int32_t* D, int32_t Default) {
  Kind = TFieldKind::Integer;
  Data = D;
  Size = 0;
  IntegerDefault = Default;
}

void TCatalogVarData::SetBoolean(bool* D, bool Default) {
  Kind = TFieldKind::Boolean;
  Data = D;
  Size = 1;
  BooleanDefault = Default;
}

void TCatalogVarData::SetDouble(double* D, double Default) {
  Kind = TFieldKind::Real;
  Data = D;
  Size = 8;
  RealDefault = Default;
}

void TCatalogVarData::SetString(std::string* D, bool Skip) {
  Kind = TFieldKind::String;
  Data = D;
  Size = 0;
  SkipWhenEmpty = Skip;
}

void TCatalogVarData::SetList(TCatalog* D) {
  Kind = TFieldKind::List;
  ListData = D;
}

void TCatalogVarData::SetRecord(TCatalogBaseItem* D) {
  Kind = TFieldKind::Record;
  RecordData = D;
}

// ---- TCatalogBaseItem

void TCatalogBaseItem::DefineField(int32_t, TCatalogVarData&, bool) {}

void TCatalogBaseItem::Clear() {}

void TCatalogBaseItem::Assign(const TCatalogBaseItem& Source) {
  // Saved first, so that assigning a record to itself keeps it.
  TByteWriter Copy;
  const_cast<TCatalogBaseItem&>(Source).SaveToStream(Copy);
  TByteReader Reader(Copy.Bytes());
  LoadFromStream(Reader);
}

void TCatalogBaseItem::LoadFromStream(TByteReader& Stream) {
  Clear();
  TCatalogVarData Field;
  for (;;) {
    // A nested record that lacks its closing 0 stops at its chunk's end.
    if (Stream.AtEnd() && Stream.EndClosesRecord()) return;
    const uint32_t Id = ReadVarInt(Stream);
    if (Id == 0) return;
    const uint32_t Length = ReadVarInt(Stream);
    TByteReader Payload = Stream.Sub(Length);
    if (Lacks(static_cast<int32_t>(std::min<uint32_t>(Id, std::numeric_limits<int32_t>::max())))) continue;
    Field.Reset();
    DefineField(static_cast<int32_t>(std::min<uint32_t>(Id, std::numeric_limits<int32_t>::max())), Field,
                true);
    LoadField(Field, Payload);
  }
}

std::span<const int32_t> TCatalogBaseItem::EveryFieldId() {
  static const std::vector<int32_t> Every = [] {
    std::vector<int32_t> Ids;
    for (int32_t Id = 1; Id <= MaxFieldId; ++Id) Ids.push_back(Id);
    return Ids;
  }();
  return Every;
}

void TCatalogBaseItem::SaveToStream(TByteWriter& Stream) { SaveFields(Stream, FieldIds()); }

std::vector<int32_t> MergeFieldIds(std::initializer_list<std::span<const int32_t>> Sources) {
  std::vector<int32_t> Ids;
  for (const auto& Source : Sources) Ids.insert(Ids.end(), Source.begin(), Source.end());
  std::sort(Ids.begin(), Ids.end());
  Ids.erase(std::unique(Ids.begin(), Ids.end()), Ids.end());
  return Ids;
}

void TCatalogBaseItem::SaveFields(TByteWriter& Stream, std::span<const int32_t> Ids) {
  TCatalogVarData Field;
  TByteWriter Scratch;
  for (const int32_t Id : Ids) {
    if (Lacks(Id)) continue;
    Field.Reset();
    DefineField(Id, Field, false);
    SaveField(Id, Field, Stream, Scratch);
  }
  WriteVarInt(Stream, 0);
}

// ---- TCatalog

TCatalogItem* TCatalog::Items(int32_t Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FItems[static_cast<size_t>(Index)].get();
}

// The items are in ascending id order, so the first item whose id is Id or more is found by
// halving; loading a list with gaps stays linear in its size.
size_t TCatalog::LowerBound(int32_t Id) const {
  auto It =
      std::lower_bound(FItems.begin(), FItems.end(), Id,
                       [](const std::unique_ptr<TCatalogItem>& Item, int32_t V) { return Item->Id() < V; });
  return static_cast<size_t>(It - FItems.begin());
}

TCatalogItem* TCatalog::Find(int32_t Id) const {
  if (!FItems.empty() && Id > FItems.back()->Id()) return nullptr;
  if (Id >= 1 && Id <= Count() && FItems[static_cast<size_t>(Id - 1)]->Id() == Id)
    return FItems[static_cast<size_t>(Id - 1)].get();
  const size_t I = LowerBound(Id);
  return I < FItems.size() && FItems[I]->Id() == Id ? FItems[I].get() : nullptr;
}

size_t TCatalog::IndexOfOrCreate(int32_t Id) {
  if (Id >= 1 && Id <= Count() && FItems[static_cast<size_t>(Id - 1)]->Id() == Id)
    return static_cast<size_t>(Id - 1);
  const size_t I = LowerBound(Id);
  if (I < FItems.size() && FItems[I]->Id() == Id) return I;
  FItems.insert(FItems.begin() + static_cast<ptrdiff_t>(I), FItemClass(Id));
  return I;
}

TCatalogItem* TCatalog::FindOrCreate(int32_t Id) { return FItems[IndexOfOrCreate(Id)].get(); }

TCatalogItem* TCatalog::Add() {
  // Unsigned, so that a list ending at the largest id wraps instead of overflowing.
  const int32_t Id =
      FItems.empty() ? 1 : static_cast<int32_t>(static_cast<uint32_t>(FItems.back()->Id()) + 1);
  FItems.push_back(FItemClass(Id));
  return FItems.back().get();
}

void TCatalog::Delete(int32_t Id) {
  const size_t I = LowerBound(Id);
  if (I >= FItems.size() || FItems[I]->Id() != Id) return;
  FItems.erase(FItems.begin() + static_cast<ptrdiff_t>(I));
  for (size_t J = I; J < FItems.size(); ++J) FItems[J]->SetId(FItems[J]->Id() - 1);
}

void TCatalog::Remove(int32_t Id) {
  for (auto It = FItems.begin(); It != FItems.end(); ++It)
    if ((*It)->Id() == Id) {
      FItems.erase(It);
      return;
    }
}

void TCatalog::Clear() {
  if (FKeepsCleared && !FItems.empty()) {
    // A record clears its nested lists before every load: the items wait for it instead of
    // being freed and made again.
    FKept.clear();
    std::swap(FItems, FKept);
  }
  FItems.clear();
}

void TCatalog::SetCount(int32_t N) {
  Clear();
  for (int32_t Id = 1; Id <= N; ++Id) FItems.push_back(FItemClass(Id));
}

void TCatalog::LoadItem(int32_t Index, TByteReader& Stream) {
  FItems[static_cast<size_t>(Index)]->LoadFromStream(Stream);
}

void TCatalog::SaveItem(int32_t Index, TByteWriter& Stream) {
  FItems[static_cast<size_t>(Index)]->SaveToStream(Stream);
}

void TCatalog::Assign(const TCatalog& Source) {
  if (&Source == this) return;
  Clear();
  for (const auto& Item : Source.FItems) FindOrCreate(Item->Id())->Assign(*Item);
}

void TCatalog::LoadFromStream(TByteReader& Stream) {
  Clear();
  try {
    // No room is reserved for the count: every item takes at least its id byte, so a false
    // count runs out of bytes instead of memory.
    const uint32_t N = ReadVarInt(Stream);
    for (uint32_t K = 0; K < N; ++K) {
      const int32_t Id = static_cast<int32_t>(ReadVarInt(Stream));
      LoadItem(static_cast<int32_t>(IndexOfOrCreate(Id)), Stream);
    }
  } catch (...) {
    Clear();
    throw;
  }
}

TCatalogSpares::TCatalogSpares(std::vector<std::unique_ptr<TCatalogItem>> Items) : FItems(std::move(Items)) {}

std::unique_ptr<TCatalogItem> TCatalogSpares::Take(int32_t Id) {
  // Lists are dense from 1 as a rule: then the item sits at Id - 1 and no ids need noting.
  const size_t Dense = static_cast<size_t>(Id) - 1;
  if (Id >= 1 && Dense < FItems.size() && FItems[Dense] && FItems[Dense]->Id() == Id)
    return std::move(FItems[Dense]);
  if (FIds.size() != FItems.size()) {
    FIds.clear();
    FIds.reserve(FItems.size());
    // Until now items were only taken where they stood dense, at their id - 1.
    for (size_t I = 0; I < FItems.size(); ++I)
      FIds.push_back(FItems[I] ? FItems[I]->Id() : static_cast<int32_t>(I + 1));
  }
  // Taken items keep their ids here, so the ids stay ascending.
  const auto K = std::lower_bound(FIds.begin(), FIds.end(), Id);
  if (K == FIds.end() || *K != Id) return nullptr;
  return std::move(FItems[static_cast<size_t>(K - FIds.begin())]);
}

std::vector<std::unique_ptr<TCatalogItem>> TCatalogSpares::Leftover() {
  std::erase(FItems, nullptr);
  FIds.clear();
  return std::exchange(FItems, {});
}

TCatalogSpares TCatalog::TakeItems() {
  if (FItems.empty()) std::swap(FItems, FKept);
  TCatalogSpares Taken(std::move(FItems));
  FItems.clear();
  return Taken;
}

size_t TCatalog::IndexOfOrReuse(int32_t Id, TCatalogSpares& Own, TCatalogSpares* Spare) {
  // Ids come in ascending order in every file we write: then the item goes last.
  size_t I = FItems.size();
  if (!FItems.empty() && FItems.back()->Id() >= Id) {
    I = LowerBound(Id);
    if (I < FItems.size() && FItems[I]->Id() == Id) return I;
  }
  std::unique_ptr<TCatalogItem> Item = Own.Take(Id);
  if (!Item && Spare) Item = Spare->Take(Id);
  if (!Item) Item = FItemClass(Id);
  FItems.insert(FItems.begin() + static_cast<ptrdiff_t>(I), std::move(Item));
  return I;
}

void TCatalog::LoadKeepingItems(TByteReader& Stream, TCatalogSpares* Spare) {
  // The items to take back go aside, and the list fills the room of the ones aside until now.
  if (!FItems.empty()) {
    FKept.clear();
    std::swap(FItems, FKept);
  }
  TCatalogSpares Own(std::move(FKept));
  try {
    const uint32_t N = ReadVarInt(Stream);
    for (uint32_t K = 0; K < N; ++K) {
      const auto Id = static_cast<int32_t>(ReadVarInt(Stream));
      LoadItem(static_cast<int32_t>(IndexOfOrReuse(Id, Own, Spare)), Stream);
    }
  } catch (...) {
    FItems.clear();
    throw;
  }
  FKept = Own.Leftover();
  if (!FKeepsCleared) FKept.clear();
}

void TCatalog::SaveToStream(TByteWriter& Stream) {
  WriteVarInt(Stream, static_cast<uint32_t>(Count()));
  for (int32_t I = 0; I < Count(); ++I) {
    WriteVarInt(Stream, static_cast<uint32_t>(FItems[static_cast<size_t>(I)]->Id()));
    SaveItem(I, Stream);
  }
}
