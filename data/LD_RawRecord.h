// Records kept as their chunks' bytes, for data that a map file carries but whose classes live
// in the database units: they read and write back unchanged until the real class is wired in
// (LD_MapSeam.h).
#pragma once
#include <cstdint>
#include <vector>

#include "data/Catalog.h"

// The chunks of one record, id, length and payload, in file order, without the closing 0.
struct TRawChunks {
  std::vector<uint8_t> Bytes;
  void Load(TByteReader& Stream);
  void Save(TByteWriter& Stream) const;
};

class TRawRecord : public TCatalogBaseItem {
 public:
  TRawChunks Chunks;
  void DefineField(int32_t, TCatalogVarData&, bool) override {}
  void Clear() override { Chunks.Bytes.clear(); }
  void Assign(const TCatalogBaseItem& Source) override;
  void LoadFromStream(TByteReader& Stream) override { Chunks.Load(Stream); }
  void SaveToStream(TByteWriter& Stream) override { Chunks.Save(Stream); }
};

class TRawCatalogItem : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  TRawChunks Chunks;
  void DefineField(int32_t, TCatalogVarData&, bool) override {}
  void Clear() override { Chunks.Bytes.clear(); }
  void Assign(const TCatalogBaseItem& Source) override;
  void LoadFromStream(TByteReader& Stream) override { Chunks.Load(Stream); }
  void SaveToStream(TByteWriter& Stream) override { Chunks.Save(Stream); }
};
