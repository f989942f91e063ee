/*
 * Records kept as raw bytes: Load copies each chunk's id, length and payload into one buffer until
 * the end of the record, Save writes the buffer back followed by the closing 0, and Assign copies
 * the bytes between two raw records of the same class.
 */
#include "data/LD_RawRecord.h"

void TRawChunks::Load(TByteReader& Stream) {
  Bytes.clear();
  TByteWriter Out;
  // The same walk as the record reader, so the record ends exactly where a real one would.
  for (;;) {
    if (Stream.AtEnd() && Stream.EndClosesRecord()) break;
    const uint32_t Id = ReadVarInt(Stream);
    // The closing id 0 is not stored; Save writes it again.
    if (Id == 0) break;
    const uint32_t Length = ReadVarInt(Stream);
    const auto Payload = Stream.ReadSpan(Length);
    WriteVarInt(Out, Id);
    WriteVarInt(Out, Length);
    Out.WriteBytes(Payload);
  }
  Bytes = Out.Take();
}

void TRawChunks::Save(TByteWriter& Stream) const {
  Stream.WriteBytes(Bytes.data(), Bytes.size());
  WriteVarInt(Stream, 0);
}

void TRawRecord::Assign(const TCatalogBaseItem& Source) {
  if (const auto* Raw = dynamic_cast<const TRawRecord*>(&Source))
    Chunks = Raw->Chunks;
  else
    TCatalogBaseItem::Assign(Source);
}

void TRawCatalogItem::Assign(const TCatalogBaseItem& Source) {
  if (const auto* Raw = dynamic_cast<const TRawCatalogItem*>(&Source))
    Chunks = Raw->Chunks;
  else
    TCatalogBaseItem::Assign(Source);
}
