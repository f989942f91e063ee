#include "data/LD_EventScript.h"

#include <algorithm>
#include <span>

void TLcfEventScriptLine::ResizeArgs(int32_t N) {
  N = N < 0 ? 0 : N;
  for (int32_t I = N; I < std::min(FCount, InlineArgs); ++I) FInline[static_cast<size_t>(I)] = 0;
  FMore.resize(static_cast<size_t>(N > InlineArgs ? N - InlineArgs : 0));
  FCount = N;
}

TLcfEventScriptList::TLcfEventScriptList(const TLcfEventScriptList& Other)
    : FLines(Other.FLines.begin(), Other.FLines.begin() + static_cast<ptrdiff_t>(Other.FCount)),
      FCount(Other.FCount) {}

TLcfEventScriptList& TLcfEventScriptList::operator=(const TLcfEventScriptList& Other) {
  if (&Other == this) return *this;
  FLines.assign(Other.FLines.begin(), Other.FLines.begin() + static_cast<ptrdiff_t>(Other.FCount));
  FCount = Other.FCount;
  return *this;
}

TLcfEventScriptLine& TLcfEventScriptList::Add() {
  if (FCount < FLines.size())
    FLines[FCount].Reset();
  else
    FLines.emplace_back();
  return FLines[FCount++];
}

void TLcfEventScriptList::Decode(TByteReader& Stream) {
  Clear();
  TByteReader R = Stream.Sub(Stream.Remaining());
  try {
    while (!R.AtEnd()) {
      // A kept line is written over whole: code, indent, text and every argument.
      if (FCount == FLines.size()) FLines.emplace_back();
      TLcfEventScriptLine& Line = FLines[FCount++];
      Line.Code = static_cast<int32_t>(ReadVarInt(R));
      Line.Indent = static_cast<int32_t>(ReadVarInt(R));
      const std::span<const uint8_t> Text = R.ReadSpan(ReadVarInt(R));
      // Most lines carry no text: clearing is cheaper than assigning nothing.
      if (Text.empty())
        Line.Text.clear();
      else
        Line.Text.assign(reinterpret_cast<const char*>(Text.data()), Text.size());
      const uint32_t N = ReadVarInt(R);
      // Every argument takes at least one byte, so a count beyond the bytes left is false and
      // is refused before room is made for it.
      R.Need(N);
      Line.SetArgCount(static_cast<int32_t>(N));
      for (uint32_t I = 0; I < N; ++I)
        Line.SetArgs(static_cast<int32_t>(I), static_cast<int32_t>(ReadVarInt(R)));
    }
  } catch (...) {
    Clear();
    throw;
  }
}

void TLcfEventScriptList::Encode(TByteWriter& Stream) const {
  for (size_t K = 0; K < FCount; ++K) {
    const TLcfEventScriptLine& Line = FLines[K];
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
  // The default block, 00 00 00 00: one line of code 0.
  ScriptBlock.assign(4, 0);
  ScriptLength = 4;
  Script.Clear();
  Script.Add();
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
