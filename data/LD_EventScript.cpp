#include "data/LD_EventScript.h"

TLcfEventScriptLine& TLcfEventScriptList::Add() { return FLines.emplace_back(); }

void TLcfEventScriptList::Decode(TByteReader& Stream) {
  Clear();
  try {
    while (!Stream.AtEnd()) {
      TLcfEventScriptLine& Line = FLines.emplace_back();
      Line.Code = static_cast<int32_t>(ReadVarInt(Stream));
      Line.Indent = static_cast<int32_t>(ReadVarInt(Stream));
      ReadVarString(Stream, Line.Text);
      // Every argument takes at least one byte, so a count beyond the bytes left is false.
      const uint32_t N = ReadVarInt(Stream);
      Stream.Need(N);
      Line.SetArgCount(static_cast<int32_t>(N));
      for (uint32_t I = 0; I < N; ++I)
        Line.SetArgs(static_cast<int32_t>(I), static_cast<int32_t>(ReadVarInt(Stream)));
    }
  } catch (...) {
    Clear();
    throw;
  }
}

void TLcfEventScriptList::Encode(TByteWriter& Stream) const {
  for (const TLcfEventScriptLine& Line : FLines) {
    WriteVarInt(Stream, static_cast<uint32_t>(Line.Code));
    WriteVarInt(Stream, static_cast<uint32_t>(Line.Indent));
    WriteVarString(Stream, Line.Text);
    WriteVarInt(Stream, static_cast<uint32_t>(Line.ArgCount()));
    for (int32_t I = 0; I < Line.ArgCount(); ++I) WriteVarInt(Stream, static_cast<uint32_t>(Line.Args(I)));
  }
}

void TLcfEventScriptList::Assign(const TLcfEventScriptList& Other) {
  if (&Other == this) return;
  TByteWriter W;
  Other.Encode(W);
  TByteReader R(W.Bytes());
  Decode(R);
}

void TLcfBaseEventPageItem::DefineField(int32_t Id, TCatalogVarData& D, bool Reading) {
  if (Id == FLengthChunk)
    D.SetInteger(&ScriptLength, 4);
  else if (Id == FBlockChunk)
    D.SetSizedBlock(&ScriptBlock);
  else
    TCatalogItem::DefineField(Id, D, Reading);
}

void TLcfBaseEventPageItem::Clear() {
  TCatalogItem::Clear();
  ScriptBlock.assign(4, 0);
  ScriptLength = 4;
  DecodeBlock();
}

void TLcfBaseEventPageItem::DecodeBlock() {
  TByteReader R(ScriptBlock);
  Script.Decode(R);
}

void TLcfBaseEventPageItem::LoadFromStream(TByteReader& Stream) {
  TCatalogItem::LoadFromStream(Stream);
  // A length chunk that disagrees with the block is not trusted.
  ScriptLength = static_cast<int32_t>(ScriptBlock.size());
  DecodeBlock();
}

void TLcfBaseEventPageItem::SaveToStream(TByteWriter& Stream) {
  TByteWriter Block;
  Script.Encode(Block);
  ScriptBlock = Block.Take();
  ScriptLength = static_cast<int32_t>(ScriptBlock.size());
  TCatalogItem::SaveToStream(Stream);
}
