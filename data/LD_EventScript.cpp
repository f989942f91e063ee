#include "data/LD_EventScript.h"

#include <algorithm>
#include <span>

void TLcfEventScriptLine::SetArgCount(int32_t N) {
  N = N < 0 ? 0 : N;
  for (int32_t I = N; I < std::min(FCount, InlineArgs); ++I) FInline[static_cast<size_t>(I)] = 0;
  FMore.resize(static_cast<size_t>(N > InlineArgs ? N - InlineArgs : 0));
  FCount = N;
}

TLcfEventScriptLine& TLcfEventScriptList::Add() { return FLines.emplace_back(); }

namespace {

// Command blocks are the bulk of a database: they are read straight from their bytes, with
// every varint, length and count checked against the end of the block.
class TBlockReader {
 public:
  explicit TBlockReader(std::span<const uint8_t> Bytes)
      : FPos(Bytes.data()), FEnd(Bytes.data() + Bytes.size()) {}
  bool AtEnd() const { return FPos == FEnd; }
  uint32_t VarInt() {
    uint32_t Value = 0;
    for (;;) {
      if (FPos == FEnd) throw EReadError();
      const uint8_t B = *FPos++;
      Value = Value << 7 | (B & 0x7F);
      if (B < 0x80) return Value;
    }
  }
  // N bytes, checked against what is left.
  const char* Take(uint32_t N) {
    if (N > static_cast<size_t>(FEnd - FPos)) throw EReadError();
    const char* P = reinterpret_cast<const char*>(FPos);
    FPos += N;
    return P;
  }
  size_t Left() const { return static_cast<size_t>(FEnd - FPos); }

 private:
  const uint8_t* FPos;
  const uint8_t* FEnd;
};

// The number of lines of a block, checking every length on the way, so that decoding can size
// the list once and a bad block is refused before anything is made.
size_t CountLines(TBlockReader R) {
  size_t Lines = 0;
  while (!R.AtEnd()) {
    R.VarInt();
    R.VarInt();
    R.Take(R.VarInt());
    const uint32_t N = R.VarInt();
    // Every argument takes at least one byte, so a count beyond the bytes left is false.
    if (N > R.Left()) throw EReadError();
    for (uint32_t I = 0; I < N; ++I) R.VarInt();
    ++Lines;
  }
  return Lines;
}

}  // namespace

void TLcfEventScriptList::Decode(TByteReader& Stream) {
  Clear();
  TBlockReader R(Stream.ReadSpan(Stream.Remaining()));
  FLines.reserve(CountLines(R));
  while (!R.AtEnd()) {
    TLcfEventScriptLine& Line = FLines.emplace_back();
    Line.Code = static_cast<int32_t>(R.VarInt());
    Line.Indent = static_cast<int32_t>(R.VarInt());
    const uint32_t Length = R.VarInt();
    Line.Text.assign(R.Take(Length), Length);
    const uint32_t N = R.VarInt();
    Line.SetArgCount(static_cast<int32_t>(N));
    for (uint32_t I = 0; I < N; ++I) Line.SetArgs(static_cast<int32_t>(I), static_cast<int32_t>(R.VarInt()));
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
